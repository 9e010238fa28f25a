/*
 * Tests how the kind of network connection is worked out from the Linux IPv4 and IPv6 routing
 * tables. Detect reads two given files, a monitor caches that answer until it is refreshed, and a
 * process-wide override takes precedence over both. The tests feed in hand-written tables in place
 * of the kernel's, and those that set the override clear it again.
 */
#include "engine/platform/Reachability.h"

#include "engine/core/Log.h"
#include "tests/engine/platform/TempFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>

using engine::NetworkReachability;
using engine::Reachability;

namespace {

// The heading line of the kernel's IPv4 route table. It is a plain pointer, so the cases wrap it
// in std::string before they append a row.
const char* V4Header =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

} // namespace

TEST(Reachability, DetectsFromTheDefaultRoute) {
    struct Case {
        const char* name;
        std::string v4;
        std::string v6;
        NetworkReachability expected;
    };
    // This loopback row has the all-zero destination of a default route but leads nowhere outside
    // the machine, so it must not count as a connection.
    const std::string v6Lo = "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                             "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200 lo\n";
    // A default route has an all-zero destination and mask. The first two rows differ only in the
    // interface name, so eth0 against wwan0 decides between LAN and carrier. The row that is down
    // differs from the first in its flags, 0002 instead of 0003: the lowest bit marks a route as
    // up. In the IPv6 case the wlan0 row must be found although the loopback row stands beside it.
    const Case cases[] = {
        {"wired default route",
         std::string(V4Header) + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n", "",
         NetworkReachability::ViaLAN},
        {"mobile broadband",
         std::string(V4Header) + "wwan0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n", "",
         NetworkReachability::ViaCarrier},
        {"only a local subnet",
         std::string(V4Header) + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", v6Lo,
         NetworkReachability::NotReachable},
        {"default route that is down",
         std::string(V4Header) + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n", "",
         NetworkReachability::NotReachable},
        {"IPv6 only", V4Header,
         "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
         "fd000000000000000000000000000001 00000400 00000002 00000000 00000003 wlan0\n" +
             v6Lo,
         NetworkReachability::ViaLAN},
        {"garbage tables", "\x01\x02 not a table\n\n\t\t", "zz zz", NetworkReachability::NotReachable},
    };
    for (const auto& c : cases) {
        test::TempFolder dir;
        test::WriteRaw(dir / "route", c.v4);
        test::WriteRaw(dir / "ipv6_route", c.v6);
        EXPECT_EQ(Reachability::Detect(dir / "route", dir / "ipv6_route"), c.expected) << c.name;
    }
    // Neither file exists in this folder; absent tables mean no connection rather than an error.
    test::TempFolder empty;
    EXPECT_EQ(Reachability::Detect(empty / "none", empty / "none6"), NetworkReachability::NotReachable)
        << "missing tables";
}

TEST(Reachability, OverrideReplacesDetectionAndRefreshPicksUpChanges) {
    // The override is shared by every monitor, so one left over from elsewhere would hide what is
    // detected here.
    Reachability::SetOverride(std::nullopt);
    test::TempFolder dir;
    engine::ReachabilityDef def;
    def.routeFile = dir / "route";
    def.ipv6RouteFile = dir / "ipv6_route";
    // A heading without rows, so the monitor starts out with no route.
    test::WriteRaw(def.routeFile, V4Header);
    Reachability monitor(def);
    EXPECT_EQ(monitor.Current(), NetworkReachability::NotReachable);

    test::WriteRaw(def.routeFile,
                   std::string(V4Header) + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n");
    // Current answers from the cache, so the new row in the file has no effect until Refresh reads
    // it.
    EXPECT_EQ(monitor.Current(), NetworkReachability::NotReachable) << "cached until refreshed";
    monitor.Refresh();
    EXPECT_EQ(monitor.Current(), NetworkReachability::ViaLAN);

    // Unlike a changed file, an override takes effect at once, without a Refresh.
    Reachability::SetOverride(NetworkReachability::NotReachable);
    EXPECT_EQ(monitor.Current(), NetworkReachability::NotReachable);
    Reachability::SetOverride(NetworkReachability::ViaCarrier);
    EXPECT_EQ(monitor.Current(), NetworkReachability::ViaCarrier);
    Reachability::SetOverride(std::nullopt);
    // Overrides do not touch the cached answer, so clearing one brings back the ViaLAN found by
    // the last Refresh.
    EXPECT_EQ(monitor.Current(), NetworkReachability::ViaLAN);
}

TEST(Reachability, OverrideTexts) {
    EXPECT_EQ(Reachability::ParseOverride("offline"), NetworkReachability::NotReachable);
    EXPECT_EQ(Reachability::ParseOverride("lan"), NetworkReachability::ViaLAN);
    EXPECT_EQ(Reachability::ParseOverride("carrier"), NetworkReachability::ViaCarrier);
    // The match is exact, including case; any other text gives no override rather than a default.
    EXPECT_EQ(Reachability::ParseOverride("Offline"), std::nullopt);
    EXPECT_EQ(Reachability::ParseOverride(""), std::nullopt);
}

TEST(Reachability, OverrideFromTheEnvironment) {
    // Must exist before the loads below, since it collects the warning that is counted at the end.
    engine::LogCapture log;
    struct Case {
        const char* value;
        std::optional<NetworkReachability> expected;
    };
    // The order matters: "sometimes" follows "carrier", so a rejected value must clear the earlier
    // override and not leave it standing. The null entry comes last and also leaves the variable
    // unset for later tests.
    const Case cases[] = {
        {"offline", NetworkReachability::NotReachable},
        {"lan", NetworkReachability::ViaLAN},
        {"carrier", NetworkReachability::ViaCarrier},
        {"sometimes", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        if (c.value)
            ::setenv(Reachability::EnvironmentVariable, c.value, 1);
        else
            ::unsetenv(Reachability::EnvironmentVariable);
        Reachability::LoadOverrideFromEnvironment();
        EXPECT_EQ(Reachability::Override(), c.expected) << (c.value ? c.value : "unset");
    }
    EXPECT_EQ(log.Count("[Network] Ignoring CRESTLINE_NETWORK=\"sometimes\""), 1);
    Reachability::SetOverride(std::nullopt);
}

TEST(Reachability, BackgroundRefreshStopsCleanly) {
    test::TempFolder dir;
    engine::ReachabilityDef def;
    def.routeFile = dir / "route";
    def.ipv6RouteFile = dir / "ipv6_route";
    // An hour between refreshes means that a stop which waited for the pause to end would visibly
    // hang the test.
    def.refreshSeconds = 3600;
    Reachability monitor(def);
    // A second start while already running must do no harm, and starting again after a stop must
    // work.
    monitor.StartRefreshing();
    monitor.StartRefreshing();
    monitor.StopRefreshing();
    monitor.StartRefreshing();
    // The destructor stops the worker without waiting out the hour.
}
