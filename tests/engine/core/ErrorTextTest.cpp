/*
 * Checks how a class's bare name is worked out from its type and turned into the bracketed prefix
 * of error messages. The sample types cover namespaces, templates, nested, unnamed-namespace and
 * function-local classes.
 */
#include <gtest/gtest.h>

#include <map>
#include <string_view>

#include "engine/core/ErrorText.h"

using namespace engine::core;

namespace outer::inner {
struct Service {};
template <class A, class B>
struct Pair {
    struct Slot {};
};
}  // namespace outer::inner

namespace {
struct Hidden {};
}  // namespace

TEST(ErrorText, ThePrefixIsTheClassesOwnNameWithoutNamespacesOrTemplateArguments) {
    struct Local {};
    EXPECT_EQ(ClassName<outer::inner::Service>(), "Service");
    // Template arguments that are themselves qualified or templates must not leak into it.
    EXPECT_EQ((ClassName<outer::inner::Pair<int, std::map<int, outer::inner::Service>>>()), "Pair");
    // The name wanted is that of the innermost class, so the enclosing template disappears along
    // with its arguments.
    EXPECT_EQ((ClassName<outer::inner::Pair<int, char>::Slot>()), "Slot");
    EXPECT_EQ(ClassName<Hidden>(), "Hidden");
    EXPECT_EQ(ClassName<Local>(), "Local");

    EXPECT_EQ(ErrorPrefix<outer::inner::Service>(), "[Service] ");
    EXPECT_EQ(ErrorPrefix<outer::inner::Service>() + "Can't start", "[Service] Can't start");
    EXPECT_EQ(ErrorPrefix("App"), "[App] ");
}

TEST(ErrorText, TheNameIsKnownWhileCompiling) {
    static_assert(ClassName<outer::inner::Service>() == "Service");
    // Qualifiers inside angle brackets must not count: the last separator outside them stands
    // before Inner, and its own arguments are cut off.
    static_assert(detail::LastName("a::Outer<int>::Inner<b::C<d::E>>") == "Inner");
    static_assert(detail::LastName("Plain") == "Plain");
}
