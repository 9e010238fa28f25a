/*
 * Reads the network's configuration from JSON, works out which settings apply to one ad unit, and
 * gives the ad objects held by the game their behaviour. Parsing goes through small checking
 * helpers that throw on the first bad value, and ParseNetworkConfig turns the throw into an empty
 * result with a message. Ads, banner views and native loaders keep a raw pointer to their Network
 * beside a weak life marker, which has to be tested before the pointer is followed. Loads and
 * shows are passed on to the Network; what stays here is flags, ages and banner geometry.
 */
#include "sdk/ads/AdNetwork.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace adsdk {

using namespace engine;

// Returns string literals, so the caller never frees them. The switch has no default label, which
// lets a compiler warn when a new Format lacks a case.
const char* FormatName(Format format) {
    switch (format) {
    case Format::Interstitial:
        return "Interstitial";
    case Format::Rewarded:
        return "Rewarded";
    case Format::AppOpen:
        return "App open";
    case Format::Banner:
        return "Banner";
    case Format::Mrec:
        return "Medium rectangle";
    case Format::Native:
        return "Native";
    }
    // Reached only with a value outside the enum, such as one made by a cast.
    return "?";
}

// Gives the enumerator's own spelling without spaces, unlike the display texts of FormatName.
const char* PositionName(AdPosition position) {
    switch (position) {
    case AdPosition::Top:
        return "Top";
    case AdPosition::Bottom:
        return "Bottom";
    case AdPosition::TopLeft:
        return "TopLeft";
    case AdPosition::TopRight:
        return "TopRight";
    case AdPosition::BottomLeft:
        return "BottomLeft";
    case AdPosition::BottomRight:
        return "BottomRight";
    case AdPosition::Center:
        return "Center";
    }
    return "?";
}

// ---------------------------------------------------------------------------------------------
// Configuration.

namespace {

// A rule given for a unit, its format or the whole network replaces only the settings it names.
template <class T> void Take(T& setting, const std::optional<T>& given) {
    if (given)
        setting = *given;
}

// Later calls win, so the caller must go from the broadest rule to the narrowest. A new field of
// UnitRule needs a line here as well, or it would be parsed and then have no effect.
void Overlay(ResolvedRule& r, const UnitRule& u) {
    Take(r.fillRate, u.fillRate);
    Take(r.latencyMin, u.latencyMin);
    Take(r.latencyMax, u.latencyMax);
    Take(r.noFill, u.noFill);
    Take(r.networkDown, u.networkDown);
    Take(r.showFailRate, u.showFailRate);
    Take(r.showError, u.showError);
}

using Json = nlohmann::json;

// Not derived from std::exception, so only the matching catch in ParseNetworkConfig stops it; the
// helpers below must run inside that try.
struct ParseError {
    std::string message;
};

// Never returns. The checks below rely on this and go straight on to use the value after a failed
// test would have thrown.
void Fail(const std::string& message) {
    throw ParseError{message};
}

// Both bounds are allowed values: with 0 and 1, a fillRate of 1 passes and 1.01 throws.
double Number(const Json& j, const std::string& key, double lo, double hi) {
    if (!j.is_number())
        Fail(key + " must be a number");
    double v = j.get<double>();
    // NaN compares false with both bounds, so the range test alone would let it through.
    if (!std::isfinite(v) || v < lo || v > hi)
        Fail(key + " must be within " + std::to_string(lo) + " .. " + std::to_string(hi));
    return v;
}

std::string Text(const Json& j, const std::string& key, std::size_t maxLen = 200) {
    if (!j.is_string())
        Fail(key + " must be a text");
    std::string s = j.get<std::string>();
    // The limit counts bytes, not characters, so accented or non-Latin text reaches it sooner.
    if (s.size() > maxLen)
        Fail(key + " is too long");
    return s;
}

bool Flag(const Json& j, const std::string& key) {
    if (!j.is_boolean())
        Fail(key + " must be true or false");
    return j.get<bool>();
}

AdError Error(const Json& j, const std::string& key) {
    if (!j.is_object())
        Fail(key + " must be {\"code\": N, \"message\": \"...\"}");
    // Keys left out keep AdError's own defaults, not those of the rule: {"message": "x"} gives
    // code 0. A fractional code is cut, so 3.7 becomes 3.
    AdError e;
    for (auto& [k, v] : j.items()) {
        if (k == "code")
            e.code = static_cast<int>(Number(v, key + ".code", 0, 1000));
        else if (k == "message")
            e.message = Text(v, key + ".message");
        else
            Fail("unknown key " + key + "." + k);
    }
    return e;
}

// Fields whose keys are absent stay empty, and that is what lets a broader rule show through in
// NetworkConfig::Rule. The where text is the path used in messages, for example
// "formats.banner.fillRate must be a number".
UnitRule Rule(const Json& j, const std::string& where) {
    if (!j.is_object())
        Fail(where + " must be an object");
    UnitRule r;
    for (auto& [k, v] : j.items()) {
        const std::string key = where + "." + k;
        if (k == "fillRate")
            r.fillRate = Number(v, key, 0, 1);
        else if (k == "loadLatency") {
            // The size is checked before the two elements are read. Both ends are set together, so
            // a parsed rule can't mix its own minimum with a broader rule's maximum; [1, 1] is
            // valid and means a fixed latency.
            if (!v.is_array() || v.size() != 2)
                Fail(key + " must be [min, max] seconds");
            r.latencyMin = Number(v[0], key, 0, 600);
            r.latencyMax = Number(v[1], key, 0, 600);
            if (*r.latencyMax < *r.latencyMin)
                Fail(key + ": max is below min");
        } else if (k == "noFill")
            r.noFill = Error(v, key);
        else if (k == "networkDown")
            r.networkDown = Flag(v, key);
        else if (k == "showFailRate")
            r.showFailRate = Number(v, key, 0, 1);
        else if (k == "showError")
            r.showError = Error(v, key);
        else
            Fail("unknown key " + key);
    }
    return r;
}

// The configuration's spelling, matched case by case: "appOpen" is found, "AppOpen" is not. The
// map is built on the first call and kept.
std::optional<Format> FormatByKey(const std::string& k) {
    static const std::map<std::string, Format> names = {{"interstitial", Format::Interstitial},
                                                        {"rewarded", Format::Rewarded},
                                                        {"appOpen", Format::AppOpen},
                                                        {"banner", Format::Banner},
                                                        {"mrec", Format::Mrec},
                                                        {"native", Format::Native}};
    auto it = names.find(k);
    if (it == names.end())
        return std::nullopt;
    return it->second;
}

} // namespace

ResolvedRule NetworkConfig::Rule(const std::string& id, Format format) const {
    ResolvedRule r;
    Overlay(r, defaults);
    if (auto it = formats.find(format); it != formats.end())
        Overlay(r, it->second);
    // The longest matching prefix, then the exact id.
    const UnitRule* prefix = nullptr;
    std::size_t prefixLen = 0;
    const UnitRule* exact = nullptr;
    for (const auto& [pattern, rule] : units) {
        // The empty test must come first, because back() on an empty string is undefined.
        if (!pattern.empty() && pattern.back() == '*') {
            std::string_view p(pattern.data(), pattern.size() - 1);
            // An id shorter than the prefix compares unequal, so it doesn't match. With >= a bare
            // "*" (length 0) is accepted too, and of two equal prefixes the later one wins.
            if (id.compare(0, p.size(), p) == 0 && p.size() >= prefixLen) {
                prefix = &rule;
                prefixLen = p.size();
            }
        } else if (pattern == id) {
            exact = &rule;
        }
    }
    if (prefix)
        Overlay(r, *prefix);
    if (exact)
        Overlay(r, *exact);
    return r;
}

// The configuration is built in a local and returned only when the whole text passes, so a caller
// never gets a half-read one. On success error is left untouched, and it may be null.
std::optional<NetworkConfig> ParseNetworkConfig(std::string_view text, std::string* error) {
    try {
        // Both ends are passed because a string_view need not end in a zero byte.
        Json j = Json::parse(text.begin(), text.end());
        if (!j.is_object())
            Fail("the configuration must be an object");
        NetworkConfig c;
        for (auto& [k, v] : j.items()) {
            if (k == "defaults")
                c.defaults = Rule(v, k);
            else if (k == "formats") {
                if (!v.is_object())
                    Fail("formats must be an object");
                for (auto& [fk, fv] : v.items()) {
                    auto f = FormatByKey(fk);
                    if (!f)
                        Fail("unknown format formats." + fk);
                    c.formats[*f] = Rule(fv, "formats." + fk);
                }
            } else if (k == "units") {
                if (!v.is_object() || v.size() > 1000)
                    Fail("units must be an object of at most 1000 ids");
                for (auto& [uk, uv] : v.items())
                    c.units.emplace_back(uk, Rule(uv, "units." + uk));
            } else if (k == "expirySeconds")
                c.expirySeconds = Number(v, k, 1, 1e7);
            else if (k == "closeButtonDelay")
                c.closeButtonDelay = Number(v, k, 0, 60);
            else if (k == "rewardAfter")
                c.rewardAfter = Number(v, k, 0, 120);
            else if (k == "autoCloseAfter")
                c.autoCloseAfter = Number(v, k, 0, 600);
            else if (k == "valueMicros") {
                if (!v.is_array() || v.size() != 2)
                    Fail("valueMicros must be [min, max]");
                // Fractions are cut before the two ends are compared, so [5.9, 5.1] passes as 5
                // and 5.
                c.valueMicrosMin = static_cast<std::int64_t>(Number(v[0], k, 0, 1e9));
                c.valueMicrosMax = static_cast<std::int64_t>(Number(v[1], k, 0, 1e9));
                if (c.valueMicrosMax < c.valueMicrosMin)
                    Fail("valueMicros: max is below min");
            } else if (k == "currency")
                c.currency = Text(v, k, 8);
            else if (k == "initLatency")
                c.initLatency = Number(v, k, 0, 60);
            else if (k == "seed")
                c.seed = static_cast<std::uint64_t>(Number(v, k, 0, 4294967295.0));
            else if (k == "deviceScale")
                c.deviceScale = static_cast<float>(Number(v, k, 0, 8));
            else if (k == "native") {
                if (!v.is_object())
                    Fail("native must be an object");
                // A reference into c, so assets the file doesn't name keep their defaults.
                NativeAssets& n = c.native;
                for (auto& [nk, nv] : v.items()) {
                    const std::string key = "native." + nk;
                    if (nk == "icon" || nk == "image") {
                        if (!nv.is_array() || nv.size() != 2)
                            Fail(key + " must be [width, height]");
                        // At least 1 on each side, so a parsed size can't be zero.
                        int w = static_cast<int>(Number(nv[0], key, 1, 4096));
                        int h = static_cast<int>(Number(nv[1], key, 1, 4096));
                        (nk == "icon" ? n.iconWidth : n.imageWidth) = w;
                        (nk == "icon" ? n.iconHeight : n.imageHeight) = h;
                    } else if (nk == "headline")
                        n.headline = Text(nv, key);
                    else if (nk == "advertiser")
                        n.advertiser = Text(nv, key);
                    else if (nk == "callToAction")
                        n.callToAction = Text(nv, key);
                    else if (nk == "body")
                        n.body = Text(nv, key, 500);
                    else if (nk == "starRating")
                        n.starRating = Number(nv, key, 0, 5);
                    else if (nk == "price")
                        n.price = Text(nv, key);
                    else if (nk == "store")
                        n.store = Text(nv, key);
                    else
                        Fail("unknown key " + key);
                }
            } else if (k == "comment") {
                // Free text for whoever edits the file.
            } else
                Fail("unknown key " + k);
        }
        return c;
    } catch (const ParseError& e) {
        if (error)
            *error = e.message;
    } catch (const Json::exception& e) {
        if (error)
            *error = std::string("not JSON: ") + e.what();
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Ads.

bool FullScreenAd::CanShowAd() const {
    // The life test stands before any use of network, since the raw pointer may dangle once life
    // has expired.
    if (destroyed || shown || life.expired() || !network)
        return false;
    // The limit itself counts as expired: with 3600 seconds, an ad loaded at 100 can be shown
    // until Now() reaches 3700.
    return network->Now() - loadedAt < network->Config().expirySeconds;
}

// Only sets the mark that makes CanShowAd false; the object lives on while someone holds a
// shared_ptr to it.
void FullScreenAd::Destroy() {
    destroyed = true;
}

// Doesn't ask CanShowAd itself. When the network is gone it returns silently, with no event and no
// callback.
void FullScreenAd::DoShow(std::function<void(const Reward&)> onEarned) {
    if (life.expired() || !network)
        return;
    // Needs the ad to be owned by a shared_ptr, otherwise shared_from_this throws.
    network->StartShow(shared_from_this(), std::move(onEarned));
}

// A call while loading, after a load or after Destroy is ignored without an event.
void BannerView::LoadAd(const AdRequest& request) {
    if (life.expired() || destroyed || loading || loaded)
        return;
    // The view can't make a shared_ptr to itself, so it looks for its own entry in the network's
    // list. Entries of dead views lock to null and never match.
    for (auto& weak : network->banners)
        if (auto view = weak.lock(); view.get() == this) {
            network->LoadBanner(view, request);
            return;
        }
}
void BannerView::Show() {
    visible = true;
}
void BannerView::Hide() {
    visible = false;
}
// Final: a later Show sets visible again, but Visible() also tests destroyed and stays false.
void BannerView::Destroy() {
    destroyed = true;
    visible = false;
}
// 320 dp at scale 1.5 gives 480 px. A scale of 0, which the configuration accepts, or a network
// that is gone counts as 1.
float BannerView::GetWidthInPixels() const {
    float scale = network && !life.expired() ? network->DeviceScale() : 1.0f;
    return static_cast<float>(size.widthDp) * (scale > 0.0f ? scale : 1.0f);
}
float BannerView::GetHeightInPixels() const {
    float scale = network && !life.expired() ? network->DeviceScale() : 1.0f;
    // A collapsed banner is 50 dp high whatever its size: a 250 dp one at scale 2 reports 100 px
    // instead of 500.
    int height = collapsed ? 50 : size.heightDp;
    return static_cast<float>(height) * (scale > 0.0f ? scale : 1.0f);
}
void BannerView::SetPosition(AdPosition position) {
    anchor = position;
    // ScreenRect prefers xy over the anchor, so an old point would hide the new anchor.
    xy.reset();
}
void BannerView::SetPosition(int xDp, int yDp) {
    xy = std::make_pair(xDp, yDp);
}

// Computed afresh on each call, so a changed window size, scale or collapsed state shows at once.
std::array<float, 4> BannerView::ScreenRect() const {
    if (life.expired() || !network)
        return {0, 0, 0, 0};
    float scale = network->DeviceScale() > 0.0f ? network->DeviceScale() : 1.0f;
    float w = GetWidthInPixels(), h = GetHeightInPixels();
    float screenW = network->DeviceSafeWidthDp() * scale;
    float screenH = network->ScreenPixels().y;
    // The point is scaled but not kept inside the screen: (10, 20) at scale 2 lands at (20, 40).
    if (xy)
        return {static_cast<float>(xy->first) * scale, static_cast<float>(xy->second) * scale, w, h};
    // Starts centred, and each case overrides only the axes it pins. On a 1920 x 1080 screen at
    // scale 1, a 320 x 50 banner at Bottom gets x = 800 and y = 1080 - 50 = 1030.
    float x = (screenW - w) * 0.5f, y = (screenH - h) * 0.5f;
    switch (anchor) {
    case AdPosition::Top:
        y = 0;
        break;
    case AdPosition::Bottom:
        y = screenH - h;
        break;
    case AdPosition::TopLeft:
        x = 0, y = 0;
        break;
    case AdPosition::TopRight:
        x = screenW - w, y = 0;
        break;
    case AdPosition::BottomLeft:
        x = 0, y = screenH - h;
        break;
    case AdPosition::BottomRight:
        x = screenW - w, y = screenH - h;
        break;
    case AdPosition::Center:
        break;
    }
    return {x, y, w, h};
}

bool NativeAd::RegisterImages(const std::vector<Object*>& list) {
    bool all = !list.empty();
    // Register stands before && so that every view is registered even after one has failed;
    // swapped, the first failure would skip the rest. An empty list gives false.
    for (Object* view : list)
        all = Register(view) && all;
    return all;
}

void NativeAdLoader::LoadAd(const AdRequest& request) {
    if (life.expired() || !network)
        return;
    // The network takes a shared_ptr, which the loader gets from its weak self; when that yields
    // nothing, no load starts and no event is raised.
    if (auto me = self.lock())
        network->LoadNative(me, request);
}

} // namespace adsdk
