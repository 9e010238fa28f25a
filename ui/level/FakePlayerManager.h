#pragma once

// Generated opponents for races against ghosts: names with country flags, and the player's own
// location from an IP-echo service followed by a geo-IP service. Both services are configuration
// (content/opponents/services.json, none by default); without them the location lookup fails at
// once, is logged, and the opponents come from the local names alone.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/platform/Random.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace game {

struct FakePlayerData {
    std::string name;
    std::string country;
    std::string countryCode; // lower case, two letters, or empty
    std::string ipAddress;
};

// A flag drawn in code: three stripes, across or down.
struct FlagPicture {
    std::string name; // the lower-case country code, or "default-..." for the stand-ins
    std::array<engine::Vec4, 3> stripes{};
    bool vertical = false;
};

struct FakePlayerBase : FakePlayerData {
    bool isPlayer = false;
    int order = -1;
    const FlagPicture* avatar = nullptr; // owned by the manager
    FakePlayerBase Clone() const { return *this; }
};

// The geo-IP answer's members, by these names.
struct GeoData {
    static constexpr const char* SuccessResult = "success";
    std::string status, country, countryCode, region, regionName, city, zip;
    double lat = 0.0, lon = 0.0;
    std::string timezone, isp, org, query;
};

// Where the two lookups go; both empty by default.
struct OpponentServices {
    std::string ipEchoUrl; // GET answers the caller's address as plain text
    std::string geoIpUrl;  // GET <geoIpUrl>/json/<address> answers a GeoData object
    double geoTimeoutSeconds = 5.0;
};

// Strict readers for the outside inputs, public so they can be checked on their own.
namespace opponents {
inline constexpr std::size_t MaxIpAnswerBytes = 256;
inline constexpr std::size_t MaxGeoAnswerBytes = 16 * 1024;
inline constexpr std::size_t MaxNames = 500;
inline constexpr std::size_t MaxNameBytes = 48;
// The address inside an IP-echo answer (blanks around it trimmed): an IPv4 or IPv6 literal of at
// most 45 characters, else nothing.
std::optional<std::string> ParseIpAnswer(std::string_view body);
// Two lower-case letters a..z.
bool IsCountryCode(std::string_view code);
// The geo-IP answer, or nothing when it is not a JSON object.
std::optional<GeoData> ParseGeoAnswer(std::string_view body);
// The name list resource ({"items": [{name, country, countryCode, ipAddress}]}); entries that
// break the rules are logged and skipped, a file that is not such an object gives nothing.
std::vector<FakePlayerData> ParseNameList(std::string_view text);
// content/opponents/services.json; missing or unreadable: no services (logged).
OpponentServices LoadServices();
} // namespace opponents

class FakePlayerManager : public engine::Behaviour, public engine::Singleton<FakePlayerManager> {
public:
    // The template the manager is made from when asked for before one exists.
    static constexpr const char* TemplateName = "FakePlayerDataManager";

    std::vector<FlagPicture> flagDefaults;
    std::vector<FlagPicture> flags; // each named by its lower-case country code
    OpponentServices services;
    engine::Random random;

    FakePlayerManager();
    void Awake() override;
    void OnDestroy() override;

    // The manager of the world, made (surviving scene changes) when there is none yet.
    static FakePlayerManager& Ensure(engine::World& world);

    // The names: the "nickname" resource's entries, then 19 generated "Player N" names. Built once,
    // on first use, for the life of the manager (the run).
    const std::vector<FakePlayerData>& NameDatas();
    // The flag of a country code, or one of the stand-ins when none matches.
    const FlagPicture& GetFlagCountry(std::string_view code);
    // take opponents with shuffled names; an entry past the end of the names is logged and
    // skipped. Each call hands out its own list.
    std::vector<FakePlayerBase> GetFakeUserData(int take);

    // Looks the player's location up (IP-echo, then geo-IP) and calls onDone exactly once with what
    // was found (empty members when a step failed), on the main thread. timeOut: seconds for each
    // request.
    engine::Routine DOGetPlayerLocation(std::function<void(const FakePlayerData&)> onDone, float timeOut);
    // Starts DOGetPlayerLocation on the manager.
    void GetPlayerLocation(std::function<void(const FakePlayerData&)> onDone, float timeOut = 5.0f);

    // Where the name list is read from (a content path).
    static constexpr const char* NicknamePath = "opponents/nickname.json";

private:
    std::vector<FakePlayerData> nameDatas;
    bool namesBuilt = false;
};

} // namespace game
