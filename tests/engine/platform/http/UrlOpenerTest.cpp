/*
 * Checks that LoggingUrlOpener reports success and writes one Info line holding the address up to
 * the question mark, so that subjects and tokens in the query do not end up in the log.
 */
#include "engine/platform/http/UrlOpener.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

using engine::core::LogCapture;
using engine::core::LogLevel;

namespace {

TEST(LoggingUrlOpener, RecordsTheAddressWithoutItsQuery) {
    LogCapture log;
    engine::platform::http::LoggingUrlOpener opener;
    EXPECT_TRUE(opener.Open("mailto:team%40example.org?subject=Secret&body=token%3D123"));
    const auto infos = log.Texts(LogLevel::Info);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_NE(infos[0].find("mailto:team%40example.org"), std::string::npos) << infos[0];
    EXPECT_EQ(infos[0].find("Secret"), std::string::npos) << infos[0];
    EXPECT_EQ(infos[0].find("token"), std::string::npos) << infos[0];
}

}  // namespace
