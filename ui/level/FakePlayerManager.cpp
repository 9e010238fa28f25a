/*
 * Supplies made-up opponents with names and flags, and looks up the player's own country over the
 * network. Names come from a JSON list plus generated ones, are built once on first use, and are
 * shuffled together with the flags for each request. The location lookup is a coroutine in two
 * steps: one service reports the public address, a second turns that address into a country. The
 * parsing helpers turn bad input into empty values or skipped entries, so a failure at any step of
 * the lookup still ends in the caller's callback.
 */
#include "ui/level/FakePlayerManager.h"

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Utf8.h"
#include "engine/core/World.h"
#include "engine/platform/WebSystem.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <nlohmann/json.hpp>
#include <utility>

namespace game {

namespace opponents {

namespace {

// The result points into the text passed in and must not outlive it. The casts matter because
// isspace has no defined result for negative char values, which UTF-8 bytes can be.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// Works byte by byte. In the default C locale just A to Z change, so multi-byte UTF-8 characters
// come through whole.
std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// What an answer may show in a log line: short, printable.
std::string ForLog(std::string_view body) {
    // Control characters, line breaks among them, become '?', so a foreign answer cannot spread
    // over several log lines. A body shorter than 200 bytes is taken as it is.
    std::string out;
    for (char c : body.substr(0, 200))
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    return out;
}

// A missing member and one of the wrong type both give an empty string, where a direct get on the
// wrong type would throw.
std::string Text(const nlohmann::json& object, const char* member) {
    auto it = object.find(member);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Gives 0 for a missing or non-numeric member, so a caller for whom 0 is a real value cannot tell
// the two apart.
double Number(const nlohmann::json& object, const char* member) {
    auto it = object.find(member);
    return it != object.end() && it->is_number() ? it->get<double>() : 0.0;
}

} // namespace

std::optional<std::string> ParseIpAnswer(std::string_view body) {
    const std::string_view address = Trim(body);
    // 45 characters is the longest text form of an IPv6 address, so anything longer is refused
    // before it is copied.
    if (address.empty() || address.size() > 45)
        return std::nullopt;
    // inet_pton needs text that ends in a zero byte, which a string_view does not promise. The
    // 16-byte buffer fits the larger, IPv6 result.
    const std::string text(address);
    unsigned char buffer[16];
    if (inet_pton(AF_INET, text.c_str(), buffer) == 1 || inet_pton(AF_INET6, text.c_str(), buffer) == 1)
        return text;
    return std::nullopt;
}

// Accepts lower case only: "de" passes and "DE" does not, so callers run Lower first.
bool IsCountryCode(std::string_view code) {
    return code.size() == 2 &&
           std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// Fails just when the body is not a JSON object. Missing members come back empty or 0, and the
// caller decides whether what is left is usable.
std::optional<GeoData> ParseGeoAnswer(std::string_view body) {
    // The last argument turns exceptions off; broken text then gives a discarded value, which the
    // next test catches.
    nlohmann::json root = nlohmann::json::parse(body, nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return std::nullopt;
    GeoData geo;
    geo.status = Text(root, "status");
    geo.country = Text(root, "country");
    geo.countryCode = Text(root, "countryCode");
    geo.region = Text(root, "region");
    geo.regionName = Text(root, "regionName");
    geo.city = Text(root, "city");
    geo.zip = Text(root, "zip");
    geo.lat = Number(root, "lat");
    geo.lon = Number(root, "lon");
    geo.timezone = Text(root, "timezone");
    geo.isp = Text(root, "isp");
    geo.org = Text(root, "org");
    geo.query = Text(root, "query");
    return geo;
}

// Reads an object with an "items" array and keeps the usable entries in their order. A bad name
// drops its entry, while a bad country, code or address is cleared and the entry stays.
std::vector<FakePlayerData> ParseNameList(std::string_view text) {
    std::vector<FakePlayerData> names;
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("items") || !root["items"].is_array()) {
        engine::Log::Warning("[FakePlayer] the name list is not an object with an items list");
        return names;
    }
    const nlohmann::json& items = root["items"];
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Counts accepted names, so rejected entries before this point do not use up the limit.
        if (names.size() >= MaxNames) {
            engine::Log::Warning("[FakePlayer] the name list stops at " + std::to_string(MaxNames) +
                                 " names");
            break;
        }
        const nlohmann::json& item = items[i];
        const std::string where = "[FakePlayer] name list /items/" + std::to_string(i) + ": ";
        if (!item.is_object()) {
            engine::Log::Warning(where + "not an object");
            continue;
        }
        FakePlayerData data;
        // Trim returns a view into the temporary made by Text. Building the string in the same
        // statement copies it before that temporary goes away.
        data.name = std::string(Trim(Text(item, "name")));
        data.country = Text(item, "country");
        data.countryCode = Lower(Text(item, "countryCode"));
        data.ipAddress = Text(item, "ipAddress");
        // The limit is in bytes, not characters, so a name with accented letters reaches it
        // sooner. The length is tested after trimming, so a name of nothing but spaces counts as
        // empty.
        if (data.name.empty() || data.name.size() > MaxNameBytes || !engine::IsValidUtf8(data.name) ||
            std::any_of(data.name.begin(), data.name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
            engine::Log::Warning(where + "the name must be 1 to " + std::to_string(MaxNameBytes) +
                                 " bytes of printable text");
            continue;
        }
        // Runs on the lowered code: "DE" has become "de" and stays, while "deu" is cleared. An
        // empty code is allowed and draws no warning.
        if (!data.countryCode.empty() && !IsCountryCode(data.countryCode)) {
            engine::Log::Warning(where + "countryCode must be two letters; the entry keeps no flag");
            data.countryCode.clear();
        }
        if (data.country.size() > 64 || !engine::IsValidUtf8(data.country))
            data.country.clear();
        if (!data.ipAddress.empty() && !ParseIpAnswer(data.ipAddress))
            data.ipAddress.clear();
        names.push_back(std::move(data));
    }
    return names;
}

// Both addresses stay at their defaults when the file is missing, unreadable or not an object. A
// missing file is accepted without a warning.
OpponentServices LoadServices() {
    OpponentServices services;
    std::optional<std::filesystem::path> path = engine::Resources::Resolve("opponents/services.json");
    if (!path)
        return services;
    engine::FileValue<std::string> file = engine::ReadFileText(*path, 64 * 1024);
    if (!file.Ok()) {
        engine::Log::Warning("[FakePlayer] opponents/services.json: " + file.result.message);
        return services;
    }
    nlohmann::json root = nlohmann::json::parse(file.value, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        engine::Log::Warning("[FakePlayer] opponents/services.json: not a JSON object; no services");
        return services;
    }
    services.ipEchoUrl = Text(root, "ipEchoUrl");
    services.geoIpUrl = Text(root, "geoIpUrl");
    const double timeout = Number(root, "geoTimeoutSeconds");
    // A value outside the range, including the 0 that Number gives for a missing member, leaves
    // the default in place: 60 is taken, 90 is not.
    if (timeout > 0.0 && timeout <= 60.0)
        services.geoTimeoutSeconds = timeout;
    return services;
}

} // namespace opponents

namespace {

using engine::Vec4;

// Turns 0 to 255 into 0 to 1 with full opacity. The float divisor matters, as whole-number
// division would give 0 for all values below 255.
constexpr Vec4 Rgb(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}

// The name is the key GetFlagCountry compares letter for letter, so a country's flag needs its
// lower-case code. Stripes stand side by side when vertical is true, as for France, and lie on top
// of each other when false, as for Germany.
FlagPicture Flag(std::string name, Vec4 a, Vec4 b, Vec4 c, bool vertical) {
    return {std::move(name), {a, b, c}, vertical};
}

// Flags drawn as three stripes; the names in the shipped name list use these codes.
std::vector<FlagPicture> BuiltInFlags() {
    const Vec4 white = Rgb(245, 245, 245), red = Rgb(206, 17, 38), blue = Rgb(0, 57, 166);
    return {
        Flag("de", Rgb(20, 20, 20), Rgb(221, 0, 0), Rgb(255, 206, 0), false),
        Flag("fr", Rgb(0, 35, 149), white, Rgb(237, 41, 57), true),
        Flag("it", Rgb(0, 146, 70), white, Rgb(206, 43, 55), true),
        Flag("nl", Rgb(174, 28, 40), white, Rgb(33, 70, 139), false),
        Flag("ru", white, blue, Rgb(213, 43, 30), false),
        Flag("ie", Rgb(22, 155, 98), white, Rgb(255, 136, 62), true),
        Flag("be", Rgb(20, 20, 20), Rgb(253, 218, 36), Rgb(239, 51, 64), true),
        Flag("at", red, white, red, false),
        Flag("hu", Rgb(206, 41, 57), white, Rgb(71, 112, 80), false),
        Flag("ee", Rgb(0, 114, 206), Rgb(20, 20, 20), white, false),
        Flag("ng", Rgb(0, 135, 81), white, Rgb(0, 135, 81), true),
        Flag("ro", Rgb(0, 43, 127), Rgb(252, 209, 22), Rgb(206, 17, 38), true),
    };
}

std::vector<FlagPicture> DefaultFlags() {
    return {Flag("default-blue", Rgb(52, 97, 168), Rgb(230, 236, 245), Rgb(52, 97, 168), false),
            Flag("default-grey", Rgb(96, 104, 118), Rgb(200, 204, 212), Rgb(96, 104, 118), true)};
}

// Works for types without an order of their own, since only the keys are compared. Keys 9, 2, 5
// drawn for A, B, C give the order B, C, A; equal keys keep their earlier order.
template <class T> void Shuffle(std::vector<T>& items, engine::Random& random) {
    // A fresh random key per entry, then ordered by the keys.
    std::vector<std::pair<std::uint32_t, T>> keyed;
    keyed.reserve(items.size());
    for (T& item : items)
        keyed.emplace_back(random.NextUInt(), std::move(item));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    items.clear();
    for (auto& [key, item] : keyed)
        items.push_back(std::move(item));
}

} // namespace

// One draw from the shared generator seeds a private one, so later draws here do not disturb the
// shared sequence. The service settings are read once, at this point.
FakePlayerManager::FakePlayerManager()
    : flagDefaults(DefaultFlags()), flags(BuiltInFlags()), services(opponents::LoadServices()),
      random(engine::Random::Shared().NextUInt()) {}

void FakePlayerManager::Awake() {
    if (!ClaimInstance())
        return;
}

void FakePlayerManager::OnDestroy() {
    ReleaseInstance();
}

// Returns the existing manager or makes one on an object that survives a change of world content.
// It counts on Awake having claimed the instance by the time AddComponent returns; if that did not
// happen, it warns and still hands back a usable reference.
FakePlayerManager& FakePlayerManager::Ensure(engine::World& world) {
    if (FakePlayerManager* manager = Instance())
        return *manager;
    engine::Object* object = world.CreateObject(TemplateName);
    world.DontDestroyOnLoad(object);
    auto* manager = object->AddComponent<FakePlayerManager>();
    if (Instance() != manager)
        engine::Log::Warning("[FakePlayer] the new manager did not take over");
    return Instance() ? *Instance() : *manager;
}

const std::vector<FakePlayerData>& FakePlayerManager::NameDatas() {
    if (namesBuilt)
        return nameDatas;
    // Set before the file is read, so a missing or broken list is tried once and not again on each
    // call.
    namesBuilt = true;
    std::optional<std::filesystem::path> path = engine::Resources::Resolve(NicknamePath);
    if (path) {
        engine::FileValue<std::string> file = engine::ReadFileText(*path, 256 * 1024);
        if (!file.Ok())
            engine::Log::Warning(std::string("[FakePlayer] ") + NicknamePath + ": " + file.result.message);
        else if (!file.value.empty())
            nameDatas = opponents::ParseNameList(file.value);
    }
    // These 19 names are added whether or not the file could be read, so the list is not empty.
    // They carry no country code, which makes GetFakeUserData pick a flag for them.
    for (int i = 1001; i <= 1019; ++i) {
        FakePlayerData generated;
        // The second part grows with i: a draw of 50000 at i = 1002 adds 1002 * 2 and gives
        // "Player 52004". High draws can pass 99999 and have six digits.
        generated.name = "Player " + std::to_string(random.Range(10000, 99999) + i * (i - 1000));
        nameDatas.push_back(std::move(generated));
    }
    return nameDatas;
}

// An unknown or empty code gets a random default flag, so two calls with the same unknown code may
// differ. The reference points into this manager's own vectors and is valid while they stay
// unchanged.
const FlagPicture& FakePlayerManager::GetFlagCountry(std::string_view code) {
    for (const FlagPicture& flag : flags)
        if (flag.name == code)
            return flag;
    if (flagDefaults.empty())
        flagDefaults = DefaultFlags();
    return flagDefaults[static_cast<std::size_t>(random.Range(0, static_cast<int>(flagDefaults.size())))];
}

// Gives up to take opponents, each from a different entry of the shuffled name list. Their avatar
// pointers refer to flags owned by this manager, so it must outlive the results.
std::vector<FakePlayerBase> FakePlayerManager::GetFakeUserData(int take) {
    std::vector<FakePlayerBase> fakes;
    if (take <= 0)
        return fakes;
    // A copy, so the shuffle leaves the cached list in its order.
    std::vector<FakePlayerData> names = NameDatas();
    Shuffle(names, random);
    std::vector<const FlagPicture*> shuffledFlags;
    // Pointers are shuffled instead of the flags themselves, which keeps the avatar pointers
    // handed out earlier on the right pictures.
    for (const FlagPicture& flag : flags)
        shuffledFlags.push_back(&flag);
    Shuffle(shuffledFlags, random);
    for (int i = 0; i < take; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (index >= names.size()) {
            engine::Log::Warning("[FakePlayer] GetFakeUserData: no name left for entry " + std::to_string(i));
            // Running out of names shortens the result instead of repeating one: with 19 names and
            // take at 21 the caller gets 19 entries and two warnings are logged.
            continue;
        }
        FakePlayerBase fake;
        fake.name = names[index].name;
        fake.countryCode = names[index].countryCode;
        fake.country = names[index].country;
        // A known country decides the flag. Other entries take the shuffled flag at their own
        // position, so with the 12 built-in flags an entry without a code at index 12 or later
        // falls through to a default one.
        if (!fake.countryCode.empty())
            fake.avatar = &GetFlagCountry(fake.countryCode);
        else if (index < shuffledFlags.size())
            fake.avatar = shuffledFlags[index];
        else
            fake.avatar = &GetFlagCountry({}); // more entries than flags: a stand-in flag
        fakes.push_back(std::move(fake));
    }
    return fakes;
}

// Each way out calls finish once, with whatever is known by then: nothing, the address alone, or
// the address and country. The callback is a by-value parameter and so lives in the coroutine's
// frame, which lets finish refer to it across the waits.
engine::Routine FakePlayerManager::DOGetPlayerLocation(std::function<void(const FakePlayerData&)> onDone,
                                                       float timeOut) {
    FakePlayerData data;
    auto finish = [&onDone](const FakePlayerData& result) {
        if (onDone)
            onDone(result);
    };
    engine::WebSystem* web = GetWorld().GetSystem<engine::WebSystem>();
    std::string failure;
    // The web system is tested last, but any of the three failures ends the routine below, so web
    // can be used without a check from there on.
    if (services.ipEchoUrl.empty())
        failure = "no IP-echo service configured";
    else if (!engine::IsServiceUrlAllowed(services.ipEchoUrl))
        failure = "the IP-echo service address is refused (https only, or http to this machine)";
    else if (!web)
        failure = "no web service";
    if (!failure.empty()) {
        engine::Log::Warning("ipToGeoLocation: Error: " + failure);
        finish(data);
        co_return;
    }

    engine::WebRequestDef echo;
    echo.url = services.ipEchoUrl;
    // The caller's timeOut governs this first request; the second one uses the configured
    // geoTimeoutSeconds.
    echo.connectTimeoutSeconds = timeOut;
    echo.timeoutSeconds = timeOut;
    echo.maxResponseBytes = opponents::MaxIpAnswerBytes;
    std::shared_ptr<engine::WebOperation> ipOperation = web->Start(std::move(echo));
    // The wait holds a bare pointer, which stays valid because ipOperation keeps the operation
    // alive in the coroutine's frame.
    co_await engine::WaitUntil([op = ipOperation.get()] { return op->done; });
    if (!ipOperation->response.Ok()) {
        engine::Log::Warning("ipToGeoLocation: Error: " + ipOperation->response.error);
        finish(data);
        co_return;
    }
    std::optional<std::string> address = opponents::ParseIpAnswer(ipOperation->response.body);
    if (!address) {
        // An empty or malformed answer ends the lookup as a failure does: nothing goes to the
        // geo service that is not a plain address.
        engine::Log::Warning("ipToGeoLocation: Error: the answer is not an IP address");
        finish(data);
        co_return;
    }
    // Stored before the second step, so the caller still receives the address if the country
    // lookup fails.
    data.ipAddress = *address;

    if (services.geoIpUrl.empty() || !engine::IsServiceUrlAllowed(services.geoIpUrl)) {
        engine::Log::Warning(services.geoIpUrl.empty()
                                 ? "GeoData: Error: no geo-IP service configured"
                                 : "GeoData: Error: the geo-IP service address is refused");
        finish(data);
        co_return;
    }
    engine::WebRequestDef geo;
    geo.url = services.geoIpUrl;
    // Trailing slashes are removed so that the path added next does not begin with a double one.
    while (!geo.url.empty() && geo.url.back() == '/')
        geo.url.pop_back();
    geo.url += "/json/" + data.ipAddress;
    geo.connectTimeoutSeconds = services.geoTimeoutSeconds;
    geo.timeoutSeconds = services.geoTimeoutSeconds;
    geo.maxResponseBytes = opponents::MaxGeoAnswerBytes;
    std::shared_ptr<engine::WebOperation> geoOperation = web->Start(std::move(geo));
    co_await engine::WaitUntil([op = geoOperation.get()] { return op->done; });
    // Refers into geoOperation, which lives until the routine ends.
    const engine::WebResponse& answer = geoOperation->response;
    if (!answer.Ok()) {
        engine::Log::Warning("GeoData: Error: " + answer.error);
    } else if (std::optional<GeoData> parsed = opponents::ParseGeoAnswer(answer.body);
               parsed && !parsed->country.empty() && parsed->country.size() <= 64 &&
               engine::IsValidUtf8(parsed->country)) {
        // Stored in lower case, so "Germany" becomes "germany". The country is kept even if the
        // code below turns out unusable; the result then has a country but no code.
        data.country = opponents::Lower(parsed->country);
        const std::string code = opponents::Lower(parsed->countryCode);
        if (opponents::IsCountryCode(code))
            data.countryCode = code;
        else
            engine::Log::Warning("GeoData: the country code is not two letters; no flag for it");
    } else {
        // Reached for an answer that is not a JSON object as well as for one whose country is
        // empty, too long or not valid UTF-8. The body is logged through ForLog because its
        // content is foreign.
        engine::Log::Warning("Unsuccessful GeoData request: " + opponents::ForLog(answer.body));
    }
    finish(data);
}

// Starts the lookup as a routine on this manager. The result is delivered through onDone, which
// may be empty, and not as a return value.
void FakePlayerManager::GetPlayerLocation(std::function<void(const FakePlayerData&)> onDone, float timeOut) {
    StartRoutine(DOGetPlayerLocation(std::move(onDone), timeOut));
}

} // namespace game
