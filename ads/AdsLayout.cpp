/*
 * Turns the text of a layout file into an AdsLayout, and converts the ad enums to and from their
 * names. LoadAdsLayout reads the file and hands its text to ParseAdsLayout, which parses the JSON
 * and walks it against a table of keys, each paired with a reader that checks the value and stores
 * it in the layout being built. A broken rule throws Bad from any depth, carrying a message with
 * the full key path; ParseAdsLayout catches it and returns nothing, so a caller gets a whole
 * layout or none. Keys left out keep the defaults of the structs, while unknown keys are errors.
 */
#include "ads/AdsLayout.h"

#include "engine/core/FileRead.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace game {

// ---- Names.

namespace {
// The enumerator's value is the index into the table, so each table must list its names in enum
// order starting at 0. A value past the end gives "None"; a negative one becomes a huge index in
// the cast and ends there too.
template <class E, std::size_t N> const char* NameIn(const std::array<const char*, N>& names, E e) {
    auto i = static_cast<std::size_t>(e);
    return i < N ? names[i] : "None";
}
// The array sizes are written out: too many names will not compile, but too few leave null
// pointers at the end, which FindIn must not compare. Adding an enumerator therefore means
// changing both the size and the list.
constexpr std::array<const char*, 23> AdTypeNames = {
    "NONE",        "SPIN",      "FREE_COIN",   "SKIP_LEVEL",     "REVIVE",       "CLAIM_X3",
    "UNLOCK_MODE", "CLAIM_CAR", "COMPLETE_X3", "TIME_UP",        "BUY_CAR",      "BUY_CHAR",
    "BUY_HELMET",  "BUY_WHEEL", "LUCKY_BOX",   "CLAIM_CHAR",     "CLAIM_HELMET", "CLAIM_WHEEL",
    "SPIN_CAR",    "SPIN_CHAR", "SPIN_HELMET", "CLAIM_DISCOUNT", "REMOVE_ADS"};
constexpr std::array<const char*, 3> InterNames = {"None", "Inter_Open", "Inter_Default"};
constexpr std::array<const char*, 2> RewardNames = {"None", "Reward_Default"};
constexpr std::array<const char*, 8> MrecNames = {"None",           "Mrec_Open",    "Mrec_Start_Level",
                                                  "Mrec_End_Level", "Mrec_Default", "Mrec_Daily",
                                                  "Mrec_Spin",      "Mrec_Exit"};
constexpr std::array<const char*, 11> NativeNames = {
    "None",         "Native_Language", "Native_Age",     "Native_Banner",      "Native_Daily",
    "Native_Level", "Native_Inter",    "Native_Default", "Native_Start_Level", "Native_End_Level",
    "Native_Exit"};
constexpr std::array<const char*, 10> PositionNames = {
    "None", "Center", "Left", "Right", "Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight"};

// The reverse of NameIn: an exact, case-sensitive search whose index becomes the enumerator, so
// "Left" in PositionNames gives value 2. The name at index 0 is found like the others; callers
// that do not want it must refuse it themselves.
template <class E, std::size_t N>
std::optional<E> FindIn(const std::array<const char*, N>& names, std::string_view s) {
    for (std::size_t i = 0; i < N; ++i)
        if (s == names[i])
            return static_cast<E>(i);
    return std::nullopt;
}
} // namespace

const char* AdTypeName(ADTYPE type) {
    return NameIn(AdTypeNames, type);
}
// "NONE" is found here and gives value 0, but "None", which AdTypeName returns for a value outside
// the table, is not in this table and gives nothing.
std::optional<ADTYPE> AdTypeByName(std::string_view name) {
    return FindIn<ADTYPE>(AdTypeNames, name);
}
const char* Name(InterName n) {
    return NameIn(InterNames, n);
}
const char* Name(RewardName n) {
    return NameIn(RewardNames, n);
}
const char* Name(MrecName n) {
    return NameIn(MrecNames, n);
}
const char* Name(NativeName n) {
    return NameIn(NativeNames, n);
}
const char* Name(RectanglePosition p) {
    return NameIn(PositionNames, p);
}
// Enum<E> calls ByName<E>, so these specializations are what tie an enum in the layout to its name
// table.
template <> std::optional<InterName> ByName<InterName>(std::string_view s) {
    return FindIn<InterName>(InterNames, s);
}
template <> std::optional<RewardName> ByName<RewardName>(std::string_view s) {
    return FindIn<RewardName>(RewardNames, s);
}
template <> std::optional<MrecName> ByName<MrecName>(std::string_view s) {
    return FindIn<MrecName>(MrecNames, s);
}
template <> std::optional<NativeName> ByName<NativeName>(std::string_view s) {
    return FindIn<NativeName>(NativeNames, s);
}
template <> std::optional<RectanglePosition> ByName<RectanglePosition>(std::string_view s) {
    return FindIn<RectanglePosition>(PositionNames, s);
}

// ---- The layout file.

namespace {

using Json = nlohmann::json;
// Not derived from std::exception, so only a handler for Bad itself stops it; the readers must run
// inside ParseAdsLayout's try block.
struct Bad {
    std::string what;
};
[[noreturn]] void Fail(const std::string& what) {
    throw Bad{what};
}

bool Flag(const Json& j, const std::string& key) {
    if (!j.is_boolean())
        Fail(key + " must be true or false");
    return j.get<bool>();
}
// The range is checked on the double before narrowing to float. Both ends are allowed: 0 and 86400
// (one day) pass, -1 and 86401 fail.
float Seconds(const Json& j, const std::string& key) {
    if (!j.is_number())
        Fail(key + " must be a number");
    double v = j.get<double>();
    if (!std::isfinite(v) || v < 0.0 || v > 86400.0)
        Fail(key + " must be within 0 .. 86400");
    return static_cast<float>(v);
}
// An empty list is accepted, and order and duplicates are kept. The 200 limit counts bytes, as
// std::string::size does.
std::vector<std::string> Ids(const Json& j, const std::string& key) {
    if (!j.is_array() || j.size() > 32)
        Fail(key + " must be a list of at most 32 ad-unit ids");
    std::vector<std::string> out;
    for (const Json& e : j) {
        if (!e.is_string() || e.get<std::string>().size() > 200)
            Fail(key + " holds ad-unit ids (texts of at most 200 characters)");
        out.push_back(e.get<std::string>());
    }
    return out;
}
template <class E> E Enum(const Json& j, const std::string& key) {
    if (!j.is_string())
        Fail(key + " must be a name");
    auto e = ByName<E>(j.get<std::string>());
    // Value 0 is refused along with unknown names, so writing "None" in the file is an error;
    // leaving the key out is the way to keep the default.
    if (!e || static_cast<int>(*e) == 0)
        Fail(key + ": unknown name \"" + j.get<std::string>() + "\"");
    return *e;
}
const Json& Object(const Json& j, const std::string& key) {
    if (!j.is_object())
        Fail(key + " must be an object");
    return j;
}
// Calls f once per element with a path for messages: the third unit of "inter" is passed on as
// "inter[2]". An element that is not an object fails before f sees it.
template <class F> void Each(const Json& list, const std::string& key, F&& f) {
    if (!list.is_array() || list.size() > 32)
        Fail(key + " must be a list of at most 32 units");
    for (std::size_t i = 0; i < list.size(); ++i)
        f(Object(list[i], key + "[" + std::to_string(i) + "]"), key + "[" + std::to_string(i) + "]");
}

// What reads one key's value (given the key's full name for its messages).
using FieldReader = std::function<void(const Json& value, const std::string& key)>;
struct Field {
    std::string_view key;
    FieldReader read;
};
// Stores what read(value, key) gives in target.
template <class T, class Read> FieldReader Into(T& target, Read read) {
    // The reader holds a reference to target, so it must run while target is alive. Each field
    // table here is used up before the struct it fills is returned.
    return [&target, read](const Json& value, const std::string& key) { target = read(value, key); };
}
// Reads an object whose keys are all in the list; "at" names the object in messages ("" at the top).
void Fields(const Json& object, const std::string& at, const std::vector<Field>& fields) {
    // The loop runs over the keys present in the file, not over the table, so a missing key is
    // never noticed here; a required one needs its own check afterwards, as the unit readers do
    // for "name".
    for (auto& [key, value] : Object(object, at.empty() ? "the layout" : at).items()) {
        const std::string full = at.empty() ? key : at + "." + key;
        auto field = std::find_if(fields.begin(), fields.end(), [&](const Field& f) { return f.key == key; });
        if (field == fields.end())
            Fail("unknown key " + full);
        field->read(value, full);
    }
}

// An object inside another, read field by field in the same way.
FieldReader Nested(std::vector<Field> fields) {
    // The table is moved into the reader because the braces at the call site are temporary; the
    // targets inside it are still references. The key becomes the prefix, giving paths such as
    // "smallBanner.use".
    return [fields = std::move(fields)](const Json& value, const std::string& key) {
        Fields(value, key, fields);
    };
}

// An interstitial or rewarded unit: the same keys.
template <class D> D FullScreen(const Json& u, const std::string& at) {
    D d;
    Fields(u, at,
           {{"name", Into(d.name, Enum<decltype(d.name)>)},
            {"preload", Into(d.preload, Flag)},
            {"ids", Into(d.ids, Ids)},
            {"cappingFail", Into(d.cappingFail, Flag)},
            {"cappingTime", Into(d.cappingTime, Seconds)}});
    // Enum has already refused "None", so a zero here means the "name" key was absent.
    if (static_cast<int>(d.name) == 0)
        Fail(at + " needs a name");
    return d;
}

MrecUnitDef Mrec(const Json& u, const std::string& at) {
    MrecUnitDef d;
    auto offset = [&d](const Json& v, const std::string& key) {
        // A number with a decimal point, even 12.0, is not an integer to the JSON library and is
        // refused.
        if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer())
            Fail(key + " must be [x, y] whole numbers");
        // A large offset is pulled to the limit instead of failing the file: [5000, -20] gives
        // offsetX 4000 and offsetY -20.
        d.offsetX = std::clamp(v[0].get<int>(), -4000, 4000);
        d.offsetY = std::clamp(v[1].get<int>(), -4000, 4000);
    };
    Fields(u, at,
           {{"name", Into(d.name, Enum<MrecName>)},
            {"position", Into(d.position, Enum<RectanglePosition>)},
            {"offset", offset},
            {"forceLoadOnCall", Into(d.forceLoadOnCall, Flag)},
            {"timeExpire", Into(d.timeExpire, Seconds)},
            {"ids", Into(d.ids, Ids)},
            {"cappingFail", Into(d.cappingFail, Flag)},
            {"cappingTime", Into(d.cappingTime, Seconds)}});
    if (d.name == MrecName::None)
        Fail(at + " needs a name");
    return d;
}

NativeUnitDef Native(const Json& u, const std::string& at) {
    NativeUnitDef d;
    Fields(u, at, {{"name", Into(d.name, Enum<NativeName>)}, {"ids", Into(d.ids, Ids)}});
    if (d.name == NativeName::None)
        Fail(at + " needs a name");
    return d;
}

// Unlike Enum, this accepts "NONE" as a real choice. A value that is not a string matches no entry
// and reaches Fail, which never returns, so no return is needed after it.
AD_MEDIATION Mediation(const Json& v, const std::string&) {
    static const std::pair<const char*, AD_MEDIATION> names[] = {{"NONE", AD_MEDIATION::NONE},
                                                                 {"MAX", AD_MEDIATION::MAX},
                                                                 {"IRON", AD_MEDIATION::IRON},
                                                                 {"ADMOB", AD_MEDIATION::ADMOB}};
    for (auto& [n, m] : names)
        if (v.is_string() && v.get<std::string>() == n)
            return m;
    Fail("mediation must be NONE, MAX, IRON or ADMOB");
}

// A list of units, each read by unit(object, "key[i]").
template <class D, class Read> FieldReader Units(std::vector<D>& target, Read unit) {
    return [&target, unit](const Json& list, const std::string& key) {
        // Units are appended in file order and repeated names are not refused; the controller's
        // lookups by name take the first match.
        Each(list, key, [&](const Json& u, const std::string& at) { target.push_back(unit(u, at)); });
    };
}

} // namespace

std::optional<AdsLayout> ParseAdsLayout(std::string_view text, std::string* error) {
    try {
        Json j = Json::parse(text.begin(), text.end());
        // Filled in place by the readers below. When one throws, this half-filled layout is
        // dropped with the scope. "comment" takes a value of any type and ignores it, but only at
        // the top level; inside a unit or nested object it is an unknown key.
        AdsLayout l;
        Fields(j, "",
               {{"mediation", Into(l.mediation, Mediation)},
                {"disableMediation", Into(l.disableMediation, Flag)},
                {"logDebug", Into(l.logDebug, Flag)},
                {"inter", Units(l.inter, FullScreen<InterUnitDef>)},
                {"reward", Units(l.reward, FullScreen<RewardUnitDef>)},
                {"mrec", Units(l.mrec, Mrec)},
                {"native", Units(l.native, Native)},
                {"smallBanner", Nested({{"use", Into(l.useSmallBanner, Flag)},
                                        {"adaptive", Into(l.adaptiveBanner, Flag)},
                                        {"collapse", Into(l.collapseBanner, Flag)},
                                        {"ids", Into(l.smallBanner, Ids)}})},
                {"appOpen", Nested({{"use", Into(l.useAppOpen, Flag)},
                                    {"preload", Into(l.preloadAdOpen, Flag)},
                                    {"ids", Into(l.openAd, Ids)}})},
                {"useMrecOpen", Into(l.useMrecOpen, Flag)},
                {"comment", [](const Json&, const std::string&) {}}});
        return l;
    } catch (const Bad& b) {
        if (error)
            *error = b.what;
    } catch (const nlohmann::json::exception& e) {
        // Text that does not parse, including empty text, ends here. Exceptions of other kinds,
        // such as a failed allocation, pass on to the caller.
        if (error)
            *error = std::string("not JSON: ") + e.what();
    }
    return std::nullopt;
}

std::optional<AdsLayout> LoadAdsLayout(const std::filesystem::path& file, std::string* error) {
    auto text = engine::ReadFileText(file, 256 * 1024);
    if (!text.Ok()) {
        if (error)
            *error = file.string() + ": " + engine::ToString(text.result.error);
        return std::nullopt;
    }
    std::string why;
    auto layout = ParseAdsLayout(text.value, &why);
    if (!layout && error)
        *error = file.string() + ": " + why;
    return layout;
}

} // namespace game
