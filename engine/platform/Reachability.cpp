/*
 * Decides whether the machine is offline, on a LAN or on a carrier link by reading the routing
 * tables and classifying the interface of the default route. Refresh() stores the answer in an
 * atomic, either on demand or from a worker thread that repeats it, so Current() never reads a
 * file. A process-wide override, set by code or by the environment, takes precedence over what was
 * detected and applies to every instance.
 */
#include "engine/platform/Reachability.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>

namespace engine {

namespace {

constexpr std::size_t MaxRouteFileBytes = 1024 * 1024;
constexpr unsigned long RouteUp = 0x1;
constexpr unsigned long RouteReject = 0x200;

// -1: nothing set, else the NetworkReachability value.
std::atomic<int>& OverrideSlot() {
    static std::atomic<int> slot{-1};
    return slot;
}

// One flag decides who settles the override first. Override() reads the environment through it,
// while SetOverride() and LoadOverrideFromEnvironment() use it up so that a later Override()
// cannot replace their value.
std::once_flag& EnvironmentOnce() {
    static std::once_flag once;
    return once;
}

// Sets the override from CRESTLINE_NETWORK; unset, empty or unknown values clear it.
void ApplyEnvironment() {
    const char* text = std::getenv(Reachability::EnvironmentVariable);
    std::optional<NetworkReachability> parsed;
    if (text != nullptr && *text != '\0') {
        parsed = Reachability::ParseOverride(text);
        if (!parsed)
            Log::Warning(std::string("[Network] Ignoring ") + Reachability::EnvironmentVariable + "=\"" +
                         std::string(text).substr(0, 32) + "\" (expected offline, lan or carrier)");
    }
    OverrideSlot().store(parsed ? static_cast<int>(*parsed) : -1);
}

bool IsCarrierInterface(std::string_view name) {
    // Matching by prefix covers numbered devices such as "wwan0" or "ppp1". Any other name counts
    // as LAN.
    for (std::string_view prefix : {"wwan", "wwp", "rmnet", "ppp", "ccmni"})
        if (name.starts_with(prefix))
            return true;
    return false;
}

bool ParseHex(const std::string& text, unsigned long& out) {
    // Sixteen hex digits are the most a 64-bit unsigned long can hold.
    if (text.empty() || text.size() > 16)
        return false;
    char* end = nullptr;
    out = std::strtoul(text.c_str(), &end, 16);
    // strtoul stops at the first character it cannot use, so the whole text must have been
    // consumed.
    return end == text.c_str() + text.size();
}

// Returns the interface of the first usable default route, or empty.
std::string DefaultRouteV4(const std::string& table) {
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line); // header
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flagsText;
        if (!(fields >> iface >> destination >> gateway >> flagsText))
            continue;
        unsigned long flags = 0;
        // An all-zero destination marks a default route; lines for particular networks are
        // skipped.
        if (destination != "00000000" || !ParseHex(flagsText, flags))
            continue;
        // Flags "0003" pass, since up is set and reject is not; "0203" carries the reject bit and
        // is skipped. The first match in file order wins, and metrics are not compared.
        if ((flags & RouteUp) && !(flags & RouteReject) && iface != "lo")
            return iface;
    }
    return {};
}

// Works like the IPv4 version, but this table has no header line to skip, and its interface name
// comes last.
std::string DefaultRouteV6(const std::string& table) {
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string destination, prefix, source, sourcePrefix, nextHop, metric, refs, use, flagsText, iface;
        if (!(fields >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> refs >> use >>
              flagsText >> iface))
            continue;
        unsigned long flags = 0;
        // Both the 32-digit zero address and prefix length 00 are needed, because a zero address
        // with a longer prefix is not a default route.
        if (destination != std::string(32, '0') || prefix != "00" || !ParseHex(flagsText, flags))
            continue;
        if ((flags & RouteUp) && !(flags & RouteReject) && iface != "lo")
            return iface;
    }
    return {};
}

} // namespace

const char* ToString(NetworkReachability reachability) {
    switch (reachability) {
    case NetworkReachability::NotReachable:
        return "NotReachable";
    case NetworkReachability::ViaLAN:
        return "ViaLAN";
    case NetworkReachability::ViaCarrier:
        return "ViaCarrier";
    }
    return "unknown";
}

// Detects once before returning, so Current() has a real answer even if StartRefreshing() is never
// called.
Reachability::Reachability(ReachabilityDef def) : def(std::move(def)) {
    Refresh();
}

// The worker uses this object's members, so it must be joined before they are destroyed.
Reachability::~Reachability() {
    StopRefreshing();
}

NetworkReachability Reachability::Current() const {
    if (auto forced = Override())
        return *forced;
    // Relaxed order is enough because no other data is published along with this value.
    return detected.load(std::memory_order_relaxed);
}

void Reachability::Refresh() {
    detected.store(Detect(def.routeFile, def.ipv6RouteFile), std::memory_order_relaxed);
}

void Reachability::StartRefreshing() {
    std::lock_guard lock(mutex);
    if (worker.joinable())
        return;
    // Clears the mark left by an earlier StopRefreshing(), so refreshing can be started again.
    stop = false;
    worker = std::thread([this] {
        // The floor of 0.05 seconds keeps a zero or negative setting from turning the loop into a
        // busy spin.
        auto period = std::chrono::duration<double>(def.refreshSeconds > 0.05 ? def.refreshSeconds : 0.05);
        std::unique_lock lock(mutex);
        while (!wake.wait_for(lock, period, [this] { return stop; })) {
            // The files are read without the mutex, so StopRefreshing() need not wait for a read
            // just to set stop.
            lock.unlock();
            Refresh();
            lock.lock();
        }
    });
}

void Reachability::StopRefreshing() {
    std::thread finishing;
    {
        std::lock_guard lock(mutex);
        stop = true;
        // The thread is moved out under the lock but joined outside it, because the worker needs
        // the mutex to wake up and see stop. A second call finds no thread and returns.
        finishing = std::move(worker);
    }
    wake.notify_all();
    if (finishing.joinable())
        finishing.join();
}

Reachability& Reachability::Shared() {
    static Reachability shared;
    static std::once_flag started;
    std::call_once(started, [] { shared.StartRefreshing(); });
    return shared;
}

void Reachability::SetOverride(std::optional<NetworkReachability> value) {
    // An explicit choice beats the environment, so make sure the environment is not read later.
    std::call_once(EnvironmentOnce(), [] {});
    // Passing nullopt brings back the detected value, not the one from the environment.
    OverrideSlot().store(value ? static_cast<int>(*value) : -1);
}

void Reachability::LoadOverrideFromEnvironment() {
    std::call_once(EnvironmentOnce(), [] {});
    // Runs on every call, so a variable changed since the last read is picked up.
    ApplyEnvironment();
}

std::optional<NetworkReachability> Reachability::Override() {
    std::call_once(EnvironmentOnce(), [] { ApplyEnvironment(); });
    int value = OverrideSlot().load();
    if (value < 0)
        return std::nullopt;
    return static_cast<NetworkReachability>(value);
}

// The match is exact and case-sensitive: "lan" is accepted and "LAN" is not.
std::optional<NetworkReachability> Reachability::ParseOverride(std::string_view text) {
    if (text == "offline")
        return NetworkReachability::NotReachable;
    if (text == "lan")
        return NetworkReachability::ViaLAN;
    if (text == "carrier")
        return NetworkReachability::ViaCarrier;
    return std::nullopt;
}

NetworkReachability Reachability::Detect(const std::filesystem::path& routeFile,
                                         const std::filesystem::path& ipv6RouteFile) {
    std::string iface;
    if (auto v4 = Files::ReadText(routeFile, MaxRouteFileBytes); v4.Ok())
        iface = DefaultRouteV4(v4.value);
    // IPv6 is consulted only when IPv4 gave no route, so "wwan0" in the first table wins over
    // "eth0" in the second. A table that cannot be read counts as one without a route.
    if (iface.empty())
        if (auto v6 = Files::ReadText(ipv6RouteFile, MaxRouteFileBytes); v6.Ok())
            iface = DefaultRouteV6(v6.value);
    if (iface.empty())
        return NetworkReachability::NotReachable;
    return IsCarrierInterface(iface) ? NetworkReachability::ViaCarrier : NetworkReachability::ViaLAN;
}

} // namespace engine
