/*
 * Runs the JSON web requester, the connection checker, the geolocation service and its settings
 * reader, the first three over real HTTP to a local server that the fixture fills with canned
 * routes. Requests complete asynchronously: a test issues one, Drain polls the client until
 * nothing is outstanding, and only then are the values captured by the callbacks checked. The
 * geolocation tests add in-memory preferences and a hand-moved clock, so record age and stored
 * text are under the test's control. Failures are observed through captured Error log entries and
 * through callbacks that did not run.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Log.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/utils/services/ServicesFixtures.h"
#include "utils/prefs/InMemoryPrefsManager.h"
#include "utils/services/GeoLocationService.h"
#include "utils/services/NetworkConnectionChecker.h"
#include "utils/services/WebRequester.h"
#include "utils/services/WebServiceSettings.h"

using namespace utils::services;
using namespace utils::services::Impl;
using ballast::testing::Drain;
using ballast::testing::FakeDateTime;
using ballast::testing::LocalHttpServer;
using engine::core::LogCapture;
using engine::core::LogLevel;
using engine::platform::http::HttpClient;

namespace {

struct Score {
    int Points = 0;
    std::string Name;
};
// nlohmann finds this by argument-dependent lookup when it converts a document to Score. Points
// comes first on purpose for /wrong-shape: converting "many" to int raises a type error before the
// absent name could raise an out-of-range one.
void from_json(const nlohmann::json& j, Score& s) {
    j.at("points").get_to(s.Points);
    j.at("name").get_to(s.Name);
}

// Mixes the shapes a field may arrive in: latitude is a string, longitude a number, areaCode null,
// and geo_extra is a member the record does not keep. The tests expect these to read back as
// "38.7", "-9.1" and an empty string.
const char* GEO_REPLY = R"({"geo_request":"203.0.113.7","geo_status":200,"geo_city":"Lisbon",
  "geo_region":"Lisboa","geo_countryCode":"PT","geo_inEU":1,"geo_latitude":"38.7",
  "geo_longitude":-9.1,"geo_timezone":"Europe/Lisbon","geo_areaCode":null,"geo_extra":"x"})";

class WebServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Builds a handler that returns a fixed reply. The inner lambda copies the two pointers
        // and the status, which stay valid after SetUp returns because the arguments are string
        // literals.
        auto text = [](const char* body, const char* type, int status = 200) {
            return [=](const httplib::Request&, httplib::Response& res) {
                res.status = status;
                res.set_content(body, type);
            };
        };
        server.Server.Get("/score", text(R"({"points":12,"name":"ann"})", "application/json"));
        server.Server.Get("/empty", text("", "application/json"));
        server.Server.Get("/broken", text("{\"points\": 1,", "application/json"));
        server.Server.Get("/wrong-shape", text(R"({"points":"many"})", "application/json"));
        server.Server.Get("/missing", text("gone", "text/plain", 404));
        server.Server.Get("/no-content", text("", "text/plain", 204));
        server.Server.Get("/ip", text("203.0.113.7", "text/plain"));
        // Reads geoReply at the time of the request, so a test can change the body after SetUp.
        // Handlers run on the server's threads, which is why the counter is atomic.
        server.Server.Get("/geo", [this](const httplib::Request&, httplib::Response& res) {
            ++geoRequests;
            res.set_content(geoReply, "application/json");
        });
        server.Server.Get("/geo-fail", [this](const httplib::Request&, httplib::Response& res) {
            ++geoRequests;
            res.status = 503;
        });
        server.Start();
    }

    // Passing the path lets a test point the service at /geo or /geo-fail while the prefix and the
    // echo address stay the same.
    WebServiceSettings Settings(const std::string& geoPath) const {
        WebServiceSettings s;
        s.GeoLocationUrl = server.Url(geoPath);
        s.GeoLocationMemberPrefix = "geo";
        s.IpEchoUrl = server.Url("/ip");
        return s;
    }

    // The routes read these two, so they outlive the server.
    std::atomic<int> geoRequests{0};
    std::string geoReply = GEO_REPLY;
    LocalHttpServer server;
    // Declared after the server, so it is destroyed before it.
    HttpClient client;
};

TEST_F(WebServicesTest, WebRequesterBuildsResponsesForEveryOutcome) {
    WebRequester<Score> requester(client);
    std::vector<WebResponse<Score>> got;
    auto keep = [&](const WebResponse<Score>& r) { got.push_back(r); };
    // Each request is drained before the next is issued, which fixes the order of got: index 0 is
    // /score, 1 is /empty, 2 is /missing and 3 is the refused connection.
    requester.Get(server.Url("/score"), keep);
    Drain(client);
    requester.Get(server.Url("/empty"), keep);
    Drain(client);
    requester.Get(server.Url("/missing"), keep);
    Drain(client);
    requester.Get(LocalHttpServer::RefusedUrl("/score"), keep);
    Drain(client);
    ASSERT_EQ(got.size(), 4u);

    EXPECT_TRUE(got[0].IsSuccess());
    EXPECT_EQ(got[0].ResponseCode, 200);
    EXPECT_EQ(got[0].Value.Points, 12);
    EXPECT_EQ(got[0].Value.Name, "ann");

    EXPECT_TRUE(got[1].IsSuccess()) << "an empty body leaves the value default";
    EXPECT_EQ(got[1].Value.Points, 0);

    EXPECT_FALSE(got[2].IsSuccess());
    EXPECT_EQ(got[2].ResponseCode, 404);
    EXPECT_EQ(got[2].Error, "HTTP 404");

    // Without a connection there is no HTTP status, so the code stays 0 and only the error text
    // tells what happened. The wording is left open because it does not come from the service.
    EXPECT_FALSE(got[3].IsSuccess());
    EXPECT_EQ(got[3].ResponseCode, 0);
    EXPECT_FALSE(got[3].Error.empty());
}

// A reply that arrives with status 200 but cannot become a Score gives the caller no callback at
// all, neither success nor failure. The only trace is one Error entry per request: the first from
// parsing the text, the second from converting its members.
TEST_F(WebServicesTest, InvalidJsonRaisesInsideTheCompletionAndSkipsTheCallback) {
    LogCapture log;
    WebRequester<Score> requester(client);
    int calls = 0;
    requester.Get(server.Url("/broken"), [&](const WebResponse<Score>&) { ++calls; });
    Drain(client);
    requester.Get(server.Url("/wrong-shape"), [&](const WebResponse<Score>&) { ++calls; });
    Drain(client);
    EXPECT_EQ(calls, 0);
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("parse"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("type"), std::string::npos) << errors[1];
}

TEST_F(WebServicesTest, StringFormCarriesTheBodyText) {
    WebRequester<Score> requester(client);
    std::optional<WebResponse<std::string>> got, failed;
    // The body is handed over unparsed, so the same truncated JSON that fails in Get is a success
    // here. Both requests are outstanding together, hence a separate result for each instead of
    // one list whose order could vary.
    requester.GetString(server.Url("/broken"), [&](const WebResponse<std::string>& r) { got = r; });
    requester.GetString(server.Url("/missing"),
                        [&](const WebResponse<std::string>& r) { failed = r; });
    Drain(client);
    ASSERT_TRUE(got && failed);
    EXPECT_EQ(got->Value, "{\"points\": 1,");
    EXPECT_TRUE(got->IsSuccess());
    EXPECT_EQ(failed->ResponseCode, 404);
    EXPECT_FALSE(failed->IsSuccess());
    requester.Get(server.Url("/score"), nullptr);  // no callback: nothing to call
    Drain(client);
}

// Success means exactly 200: even 204, which HTTP counts as successful, goes to the failure
// callback. Counting both callbacks also proves that one of them runs, once, and the other does
// not.
TEST_F(WebServicesTest, NetworkCheckerSucceedsOnlyOnStatus200) {
    struct Case {
        std::string url;
        bool success;
    };
    const Case cases[] = {{server.Url("/ip"), true},
                          {server.Url("/missing"), false},
                          {server.Url("/no-content"), false},
                          {LocalHttpServer::RefusedUrl("/ip"), false}};
    for (const Case& c : cases) {
        int ok = 0, fail = 0;
        NetworkConnectionChecker::Check(
            client, c.url, [&] { ++ok; }, [&] { ++fail; });
        Drain(client);
        EXPECT_EQ(ok, c.success ? 1 : 0) << c.url;
        EXPECT_EQ(fail, c.success ? 0 : 1) << c.url;
    }
    // Both callbacks may be null; getting through Drain is the whole check.
    NetworkConnectionChecker::Check(client, server.Url("/ip"), nullptr, nullptr);
    Drain(client);
}

class GeoLocationTest : public WebServicesTest {
protected:
    // Base members are constructed before this runs, so client and server exist, but SetUp has not
    // been called yet: the server must be able to give its URL before Start.
    GeoLocationTest() : requesterOwner(MakeLocationWebRequester(client, Settings("/geo"))) {}

    // Writes a record under the same key and member prefix the service uses, with a chosen
    // timestamp, so a test can make it any age relative to the clock.
    void Store(std::int64_t ts, const std::string& city) {
        LocationVo v;
        v.City = city;
        v.TimestampSec = ts;
        prefs.SetValue<std::string>("GeoLoc", v.ToJson("geo").dump());
    }
    // Returns empty when the callback did not run, which is how the tests recognise a failed
    // lookup. Drain must come before the return because the callback writes to a local by
    // reference.
    std::optional<LocationVo> Retrieve(GeoLocationService& service) {
        std::optional<LocationVo> got;
        service.RetrieveLocation([&](const LocationVo& v) { got = v; });
        Drain(client);
        return got;
    }

    utils::prefs::InMemoryPrefsManager prefs;
    FakeDateTime clock;
    std::unique_ptr<WebRequester<LocationVo>> requesterOwner;
    // Must stay below requesterOwner: members initialise in declaration order, and this
    // dereferences the pointer.
    WebRequester<LocationVo>& requester = *requesterOwner;
};

// The interval is in hours and its end is inclusive. With 2 hours, a record 7200 seconds old is
// reused and no request is made, while one 7201 seconds old is fetched again.
TEST_F(GeoLocationTest, AStoredRecordExactlyAtTheIntervalIsReusedWithoutARequest) {
    GeoLocationService service(2, prefs, requester, clock, Settings("/geo"));
    Store(clock.UnixSeconds() - 2 * 3600, "Cached");
    auto got = Retrieve(service);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->City, "Cached");
    EXPECT_EQ(geoRequests.load(), 0);

    Store(clock.UnixSeconds() - 2 * 3600 - 1, "Stale");
    got = Retrieve(service);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->City, "Lisbon");
    EXPECT_EQ(geoRequests.load(), 1);
}

TEST_F(GeoLocationTest, AFetchedRecordIsStoredWithItsTimestamp) {
    GeoLocationService service(1, prefs, requester, clock, Settings("/geo"));
    auto got = Retrieve(service);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->Ip, "203.0.113.7");
    EXPECT_EQ(got->Status, 200);
    EXPECT_EQ(got->InEu, 1);
    EXPECT_EQ(got->Latitude, "38.7");
    EXPECT_EQ(got->Longitude, "-9.1");
    EXPECT_EQ(got->AreaCode, "");
    EXPECT_EQ(got->TimestampSec, clock.UnixSeconds());

    auto stored = nlohmann::json::parse(prefs.GetValue<std::string>("GeoLoc"));
    EXPECT_EQ(stored["ts"], clock.UnixSeconds());
    EXPECT_EQ(stored["geo_city"], "Lisbon");
    // The count includes ts, which is stored without the prefix, and shows that geo_extra was
    // dropped. Adding a stored field to the record means raising this number.
    EXPECT_EQ(stored.size(), 18u) << stored.dump();
    EXPECT_EQ(LocationVo::FromJson(stored, "geo"), *got);

    // 30 minutes is inside the 1-hour interval, so the second lookup is served from the stored
    // text and equals the first, timestamp included.
    clock.Time += std::chrono::minutes(30);
    auto again = Retrieve(service);
    EXPECT_EQ(geoRequests.load(), 1);
    EXPECT_EQ(again, got);
}

// The stored record is 10 hours old against a 1-hour interval, so a request is made. When it
// fails, the old record is neither handed to the caller nor overwritten.
TEST_F(GeoLocationTest, AFailedRequestIsLoggedAndKeepsTheStoredRecord) {
    LogCapture log;
    GeoLocationService service(1, prefs, requester, clock, Settings("/geo-fail"));
    Store(clock.UnixSeconds() - 10 * 3600, "Old");
    const std::string before = prefs.GetValue<std::string>("GeoLoc");
    EXPECT_FALSE(Retrieve(service));
    EXPECT_EQ(prefs.GetValue<std::string>("GeoLoc"), before);
    // Compares the complete list of errors, so it has to run before the refused request below can
    // add to it.
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"[GeoLocationService] Retrieve location: HTTP 503"});

    GeoLocationService refused(1, prefs, requester, clock, [&] {
        auto s = Settings("/geo");
        s.GeoLocationUrl = LocalHttpServer::RefusedUrl("/geo");
        return s;
    }());
    EXPECT_FALSE(Retrieve(refused));
    EXPECT_EQ(prefs.GetValue<std::string>("GeoLoc"), before);
}

TEST_F(GeoLocationTest, InvalidJsonFromTheEndpointStoresNothing) {
    LogCapture log;
    geoReply = "<html>not json</html>";
    GeoLocationService service(1, prefs, requester, clock, Settings("/geo"));
    EXPECT_FALSE(Retrieve(service));
    EXPECT_FALSE(prefs.HasKey("GeoLoc"));
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);

    // Valid JSON this time, but the city is an object, so the failure comes from reading the
    // member and the log has to name it. Changing the reply here is fine because the previous
    // request has been drained.
    geoReply = R"({"geo_city": {"name": "x"}})";
    EXPECT_FALSE(Retrieve(service));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "geo_city"));
    EXPECT_FALSE(prefs.HasKey("GeoLoc"));
}

TEST_F(GeoLocationTest, AnUnreadableStoredRecordIsReportedAndReplacedByAFreshOne) {
    LogCapture log;
    prefs.SetValue<std::string>("GeoLoc", "{truncated");
    GeoLocationService service(1, prefs, requester, clock, Settings("/geo"));
    auto got = Retrieve(service);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->City, "Lisbon");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GeoLoc"));
    // The stored text parses again, so the fetched record has replaced the truncated one.
    EXPECT_NO_THROW(LocationVo::Parse(prefs.GetValue<std::string>("GeoLoc"), "geo"));
}

TEST(LocationVo, EqualityHashAndText) {
    LocationVo a;
    a.Ip = "1.2.3.4";
    a.City = "Porto";
    a.Status = 200;
    LocationVo b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.Hash(), b.Hash());
    b.Timezone = "UTC";
    EXPECT_NE(a, b);
    EXPECT_NE(a.Hash(), b.Hash());
    LocationVo swapped;  // same texts in other fields must not collide by construction
    swapped.City = "1.2.3.4";
    swapped.Ip = "Porto";
    swapped.Status = 200;
    EXPECT_NE(a.Hash(), swapped.Hash());
    const std::string text = a.ToString();
    // rfind with position 0 matches only at the start, making this a prefix test. Empty fields are
    // still printed with their names.
    EXPECT_EQ(text.rfind("Ip: 1.2.3.4, Status: 200, City: Porto, Region: , ", 0), 0u) << text;
    EXPECT_NE(text.find(", Timezone: , TimestampSec: 0"), std::string::npos) << text;
}

TEST(WebServiceSettings, LoadsAndNamesWhatIsWrong) {
    auto s = WebServiceSettings::Parse(
        R"({"geoLocationUrl":"http://a/geo","geoLocationMemberPrefix":"p","ipEchoUrl":"http://a/ip"})",
        "web.json");
    EXPECT_EQ(s.GeoLocationUrl, "http://a/geo");
    EXPECT_EQ(s.GeoLocationMemberPrefix, "p");
    EXPECT_EQ(s.IpEchoUrl, "http://a/ip");
    // The timeout is absent from the text above, so this is the default.
    EXPECT_DOUBLE_EQ(s.TimeoutSeconds, 10.0);
    struct Case {
        const char* json;
        const char* fragment;
    };
    // Each case breaks one thing: the syntax, the root type, a missing member, a member of the
    // wrong type, a negative timeout. The message must name both the file and the culprit.
    for (Case c : {Case{"{", "not valid JSON"}, Case{"[]", "JSON object"},
                   Case{R"({"geoLocationMemberPrefix":"p","ipEchoUrl":"x"})", "geoLocationUrl"},
                   Case{R"({"geoLocationUrl":"x","geoLocationMemberPrefix":3,"ipEchoUrl":"x"})",
                        "geoLocationMemberPrefix"},
                   Case{R"({"geoLocationUrl":"x","geoLocationMemberPrefix":"p","ipEchoUrl":"x",
                           "timeoutSeconds":-1})",
                        "timeoutSeconds"}}) {
        try {
            WebServiceSettings::Parse(c.json, "web.json");
            ADD_FAILURE() << c.json;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("web.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(WebServiceSettings::Load("/nonexistent/web.json"), std::runtime_error);
}

}  // namespace
