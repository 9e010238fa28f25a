/*
 * Checks the invented opponents and the lookup of the player's own location. The name tests take
 * the manager from Ensure and read the lists it hands out, while the parser tests feed text
 * straight to the functions in opponents. The location tests point the manager's services at a
 * small HTTP server on this machine and step the world until the callback has stored its result. A
 * lookup first asks for the IP address, checks it, then puts it in the path of the geo request, so
 * a bad first answer ends it before the second request.
 */
#include "ui/level/FakePlayerManager.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/WebSystem.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <httplib.h>
#include <thread>

namespace {

using game::FakePlayerData;
using game::FakePlayerManager;
namespace opponents = game::opponents;

TEST(FakePlayerNames, TheNameListHoldsTheShippedNamesThenNineteenGeneratedOnes) {
    engine::World world;
    FakePlayerManager& manager = FakePlayerManager::Ensure(world);
    EXPECT_EQ(&FakePlayerManager::Ensure(world), &manager);
    const std::vector<FakePlayerData>& names = manager.NameDatas();
    // At least 50 entries, which leaves 31 or more shipped names in front of the 19 generated
    // ones.
    ASSERT_GT(names.size(), 19u + 30u);
    const std::size_t shipped = names.size() - 19;
    for (std::size_t k = 0; k < 19; ++k) {
        const int i = 1001 + static_cast<int>(k);
        const std::string& name = names[shipped + k].name;
        // Must hold before the number is read: the prefix is seven characters long, and std::stoi
        // throws when no digits follow.
        ASSERT_EQ(name.rfind("Player ", 0), 0u) << name;
        const int number = std::stoi(name.substr(7));
        // The offset i * (i - 1000) grows with each name. For i = 1001 it is 1001, so the number
        // lies from 11001 to 100999; for i = 1019 it is 19361, giving 29361 to 119359.
        EXPECT_GE(number, 10000 + i * (i - 1000)) << name;
        EXPECT_LT(number, 99999 + i * (i - 1000)) << name;
    }
    // Every shipped name has a flag of its own or none at all.
    for (std::size_t k = 0; k < shipped; ++k) {
        if (!names[k].countryCode.empty()) {
            EXPECT_EQ(manager.GetFlagCountry(names[k].countryCode).name, names[k].countryCode)
                << names[k].name;
        }
    }
    // Built once: the same list however often asked.
    EXPECT_EQ(&manager.NameDatas(), &names);
    EXPECT_EQ(manager.NameDatas().size(), names.size());
}

TEST(FakePlayerNames, WithoutTheNameResourceOnlyTheGeneratedNamesAreThere) {
    // The content root is shared by the whole process, so it is kept here and put back at the end
    // for the tests that follow.
    const std::filesystem::path shipped = engine::Resources::ContentRoot();
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "crestline-no-names";
    std::filesystem::create_directories(empty);
    engine::Resources::SetContentRoot(empty);
    {
        engine::World world;
        FakePlayerManager& manager = FakePlayerManager::Ensure(world);
        EXPECT_EQ(manager.NameDatas().size(), 19u);
        // More opponents than names: one per name, the rest logged and skipped.
        engine::LogCapture log;
        // Entries 0 to 18 use up the 19 names, so entry 19 is the first to go without and is the
        // one named in the log.
        std::vector<game::FakePlayerBase> fakes = manager.GetFakeUserData(25);
        EXPECT_EQ(fakes.size(), 19u);
        EXPECT_TRUE(log.Contains("no name left for entry 19"));
        for (const game::FakePlayerBase& fake : fakes)
            EXPECT_NE(fake.avatar, nullptr) << fake.name;
    }
    engine::Resources::SetContentRoot(shipped);
}

TEST(FakePlayerNames, EachCallHandsOutItsOwnOpponentList) {
    engine::World world;
    FakePlayerManager& manager = FakePlayerManager::Ensure(world);
    std::vector<game::FakePlayerBase> first = manager.GetFakeUserData(5);
    ASSERT_EQ(first.size(), 5u);
    // A copy, not a reference, so a change to the first list by the second call would be noticed.
    const std::string kept = first[0].name;
    std::vector<game::FakePlayerBase> second = manager.GetFakeUserData(3);
    EXPECT_EQ(second.size(), 3u);
    EXPECT_EQ(first.size(), 5u);
    EXPECT_EQ(first[0].name, kept);
    second[0].name = "changed";
    EXPECT_EQ(first[0].name, kept);
    EXPECT_TRUE(manager.GetFakeUserData(0).empty());
    EXPECT_TRUE(manager.GetFakeUserData(-2).empty());
}

TEST(FakePlayerNames, TheNameListFileIsReadStrictly) {
    engine::LogCapture log;
    const std::string longName(60, 'x');
    // Of six items three remain. The empty name, the 60-character name and the bare number are
    // dropped whole. A bad detail costs only itself: Bo loses the code "d3" and Cy loses an
    // address with a part above 255, but both names stay.
    std::vector<FakePlayerData> names = opponents::ParseNameList(
        R"({"items":[{"name":"Ana","countryCode":"DE"},{"name":""},{"name":")" + longName +
        R"("},7,{"name":"Bo","countryCode":"d3"},{"name":"Cy","ipAddress":"10.0.0.300"}]})");
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0].countryCode, "de");
    EXPECT_EQ(names[1].name, "Bo");
    EXPECT_EQ(names[1].countryCode, "");
    EXPECT_EQ(names[2].ipAddress, "");
    // Empty text, a wrong top-level type, items that are no array and plain non-JSON all give an
    // empty list.
    for (const char* bad : {"", "[]", "{\"items\":3}", "not json"})
        EXPECT_TRUE(opponents::ParseNameList(bad).empty()) << bad;
}

TEST(FakePlayerLookup, AnswersAreCheckedBeforeUse) {
    struct IpCase {
        const char* body;
        const char* address; // null: refused
    } ips[] = {{"203.0.113.9", "203.0.113.9"},
               {"  198.51.100.7\r\n", "198.51.100.7"},
               {"2001:db8::1\n", "2001:db8::1"},
               {"", nullptr},
               {"   ", nullptr},
               {"1.2.3.4/../../admin", nullptr},
               {"1.2.3.4?x=1", nullptr},
               {"<html>captive portal</html>", nullptr},
               {"300.1.1.1", nullptr},
               {"1111:2222:3333:4444:5555:6666:7777:8888:9999:0000", nullptr}};
    // Whitespace around an address is trimmed, but anything beside it refuses the whole answer, as
    // the text goes into the path of the next request. Also refused are a part of 300, above the
    // 255 limit, and ten IPv6 groups where eight are the most.
    for (const IpCase& c : ips) {
        std::optional<std::string> got = opponents::ParseIpAnswer(c.body);
        if (c.address)
            EXPECT_EQ(got, std::string(c.address)) << c.body;
        else
            EXPECT_FALSE(got) << c.body;
    }
    // Only the form counts, two lower-case letters, so "zz" passes without being looked up as a
    // country. Upper case is refused here, although ParseNameList accepts "DE" by lowering it
    // first.
    for (const char* code : {"de", "fr", "zz"})
        EXPECT_TRUE(opponents::IsCountryCode(code)) << code;
    for (const char* code : {"", "d", "DE", "d3", "deu", "../", "d\n"})
        EXPECT_FALSE(opponents::IsCountryCode(code)) << code;
}

// An IP-echo and a geo-IP service on this machine.
class LookupServer {
public:
    std::string ipAnswer = "203.0.113.9\n";
    std::string geoAnswer =
        R"({"status":"success","country":"Germany","countryCode":"DE","city":"Berlin","lat":52.5,"lon":13.4})";
    bool hangEcho = false;
    // Stays empty until the geo service is asked, so it also tells whether a lookup got that far.
    std::string lastGeoPath;

    LookupServer() {
        server.Get("/ip", [this](const httplib::Request&, httplib::Response& res) {
            // Holds the answer back for up to 500 waits of 10 ms, about five seconds, and gives up
            // early once the destructor sets release.
            for (int i = 0; hangEcho && i < 500 && !release; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content(ipAnswer, "text/plain");
        });
        server.Get(R"(/json/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            lastGeoPath = req.path;
            res.set_content(geoAnswer, "application/json");
        });
        // The system picks a free port, so tests running side by side do not collide. Binding
        // comes before the thread starts, so Base() already knows the port.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Waits until the server accepts requests. This also matters for the destructor, since
        // stop() only acts on a running server.
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LookupServer() {
        // Set first so a held-back handler leaves its loop; otherwise the shutdown would wait for
        // it. The join must follow, because destroying a joinable std::thread ends the program.
        release = true;
        server.stop();
        thread.join();
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port); }

private:
    httplib::Server server;
    int port = 0;
    std::thread thread;
    // Atomic because the test's thread writes it while a handler thread reads it.
    std::atomic<bool> release{false};
};

class FakePlayerLocation : public testing::Test {
protected:
    void SetUp() override {
        // Clears an override that another test in the process may have left, before any request is
        // made.
        engine::Reachability::SetOverride(std::nullopt);
        world.AddSystem<engine::WebSystem>();
        manager = &FakePlayerManager::Ensure(world);
    }
    // Runs the lookup to its end; false when onDone was not called exactly once in time.
    bool Lookup(float timeOut = 3.0f) {
        calls = 0;
        manager->GetPlayerLocation(
            [this](const FakePlayerData& data) {
                // Copied, so the tests can read the result after the callback has returned.
                found = data;
                ++calls;
            },
            timeOut);
        // Measured on the real clock, since the server answers in real time however fast the world
        // is stepped. It keeps a lookup that never calls back from hanging the test.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (calls == 0 && std::chrono::steady_clock::now() < deadline) {
            world.Step(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A few more steps give a wrongly repeated callback the chance to arrive; calls would then
        // be 2 and the result false.
        for (int i = 0; i < 5; ++i)
            world.Step(1.0 / 60);
        return calls == 1;
    }

    engine::World world;
    FakePlayerManager* manager = nullptr;
    FakePlayerData found;
    int calls = 0;
};

TEST_F(FakePlayerLocation, WithoutServicesTheLookupFailsAtOnceAndSaysSo) {
    manager->services = {};
    engine::LogCapture log;
    ASSERT_TRUE(Lookup());
    EXPECT_TRUE(found.ipAddress.empty());
    EXPECT_TRUE(found.country.empty());
    EXPECT_TRUE(log.Contains("ipToGeoLocation: Error: no IP-echo service configured"));
}

TEST_F(FakePlayerLocation, AGoodAnswerGivesTheCountryInLowerCase) {
    LookupServer server;
    manager->services.ipEchoUrl = server.Base() + "/ip";
    // Ends in a slash here and has none in the other tests. The path checked below has a single
    // slash either way, so both forms must join correctly.
    manager->services.geoIpUrl = server.Base() + "/";
    ASSERT_TRUE(Lookup());
    EXPECT_EQ(found.ipAddress, "203.0.113.9");
    EXPECT_EQ(found.country, "germany");
    EXPECT_EQ(found.countryCode, "de");
    EXPECT_EQ(server.lastGeoPath, "/json/203.0.113.9");
}

TEST_F(FakePlayerLocation, GarbageAnswersEndTheLookupWithWhatWasKnown) {
    LookupServer server;
    manager->services.ipEchoUrl = server.Base() + "/ip";
    manager->services.geoIpUrl = server.Base();
    struct Case {
        const char* ip;
        const char* geo;
        const char* logged;
        // False where the first answer is no IP address: the lookup then ends without a geo
        // request.
        bool geoAsked;
        const char* country;
        const char* code;
    } cases[] = {
        {"", "{}", "ipToGeoLocation: Error: the answer is not an IP address", false, "", ""},
        {"../../etc/passwd", "{}", "ipToGeoLocation: Error: the answer is not an IP address", false, "", ""},
        {"203.0.113.9", "<html>busy</html>", "Unsuccessful GeoData request: <html>busy</html>", true, "", ""},
        {"203.0.113.9", R"({"status":"fail","message":"private range"})",
         "Unsuccessful GeoData request: ", true, "", ""},
        {"203.0.113.9", R"({"country":"Germany","countryCode":"../x"})",
         "the country code is not two letters", true, "germany", ""},
        {"203.0.113.9", R"([1,2,3])", "Unsuccessful GeoData request: ", true, "", ""},
    };
    for (const Case& c : cases) {
        server.ipAnswer = c.ip;
        server.geoAnswer = c.geo;
        // Path and log capture start fresh for each case, so nothing from the one before can
        // satisfy a check. The manager stays the same, so a failed lookup must not block the next.
        server.lastGeoPath.clear();
        engine::LogCapture log;
        ASSERT_TRUE(Lookup()) << c.ip << " " << c.geo;
        EXPECT_TRUE(log.Contains(c.logged)) << c.ip << " " << c.geo;
        EXPECT_EQ(!server.lastGeoPath.empty(), c.geoAsked) << c.ip;
        EXPECT_EQ(found.country, c.country) << c.geo;
        EXPECT_EQ(found.countryCode, c.code) << c.geo;
    }
}

TEST_F(FakePlayerLocation, AServerThatNeverAnswersTimesOutAndStillCallsBack) {
    LookupServer server;
    server.hangEcho = true;
    manager->services.ipEchoUrl = server.Base() + "/ip";
    manager->services.geoIpUrl = server.Base();
    engine::LogCapture log;
    // The 0.3 second limit runs out long before the held-back answer would come after about five
    // seconds.
    ASSERT_TRUE(Lookup(0.3f));
    EXPECT_TRUE(found.ipAddress.empty());
    EXPECT_TRUE(log.Contains("ipToGeoLocation: Error: "));
}

TEST_F(FakePlayerLocation, AGeoServiceThatIsNotThereIsLoggedAsAnError) {
    LookupServer server;
    manager->services.ipEchoUrl = server.Base() + "/ip";
    // Nothing is expected to listen on port 1, so the second request fails to connect while the
    // first succeeds. The IP address already found must survive that failure.
    manager->services.geoIpUrl = "http://127.0.0.1:1";
    manager->services.geoTimeoutSeconds = 1.0;
    engine::LogCapture log;
    ASSERT_TRUE(Lookup());
    EXPECT_EQ(found.ipAddress, "203.0.113.9");
    EXPECT_TRUE(found.country.empty());
    EXPECT_TRUE(log.Contains("GeoData: Error: "));
}

} // namespace
