#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

namespace engine {

enum class NetworkReachability { NotReachable, ViaLAN, ViaCarrier };

const char* ToString(NetworkReachability reachability);

struct ReachabilityDef {
    std::filesystem::path routeFile = "/proc/net/route";
    std::filesystem::path ipv6RouteFile = "/proc/net/ipv6_route";
    double refreshSeconds = 5.0;
};

// Whether the internet is probably reachable, as a cheap cached flag read every frame. A worker
// refreshes it from the kernel's routing tables (a default route on a non-loopback interface; mobile
// broadband interfaces count as carrier). The override (CRESTLINE_NETWORK=offline|lan|carrier, or
// SetOverride) replaces the detection, for tests and for playing offline.
class Reachability {
public:
    explicit Reachability(ReachabilityDef def = {});
    ~Reachability();
    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;

    // The override when set, else the last detected value.
    NetworkReachability Current() const;
    // Detects now, on the calling thread.
    void Refresh();
    void StartRefreshing();
    void StopRefreshing();

    // The game-wide monitor, refreshing in the background from its first use.
    static Reachability& Shared();
    static NetworkReachability Now() { return Shared().Current(); }

    static void SetOverride(std::optional<NetworkReachability> value);
    // Read from CRESTLINE_NETWORK on first use unless set explicitly.
    static std::optional<NetworkReachability> Override();
    // Reads CRESTLINE_NETWORK again now (unset or unknown values clear the override).
    static void LoadOverrideFromEnvironment();
    static std::optional<NetworkReachability> ParseOverride(std::string_view text);

    static NetworkReachability Detect(const std::filesystem::path& routeFile,
                                      const std::filesystem::path& ipv6RouteFile);

    static constexpr const char* EnvironmentVariable = "CRESTLINE_NETWORK";

private:
    ReachabilityDef def;
    std::atomic<NetworkReachability> detected{NetworkReachability::NotReachable};
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::thread worker;
};

} // namespace engine
