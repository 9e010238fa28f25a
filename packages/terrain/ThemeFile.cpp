/*
 * Turns the JSON text of a theme file into TerrainTheme values and refuses the whole text at the
 * first field that is missing, unknown, of the wrong type or out of range. The readers are nested
 * like the JSON: the theme reader calls those for foliage, curves and bridge parts, which rest on
 * small ones for a number, a colour or a name. They pass down the path of the value being read and
 * report a problem by throwing, which ParseThemes turns into an error text. Loading from disk and
 * the built-in theme both go through ParseThemes.
 */
#include "packages/terrain/ThemeFile.h"

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

namespace packages::terrain {

namespace {

using nlohmann::json;

// Thrown by Fail and caught in ParseThemes. It does not derive from std::exception, so a handler
// for that type would let it pass.
struct ThemeError {
    std::string path, problem;
};

// Callers rely on this not returning: results of Find for required fields are used without a null
// test, and Shape has no return after its loop.
[[noreturn]] void Fail(const std::string& path, const std::string& problem) {
    throw ThemeError{path, problem};
}

// Builds the path shown in errors: "Themes[0].Sky" and "Top" give "Themes[0].Sky.Top". The root's
// path is empty, so its fields get no leading dot.
std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}
std::string Index(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// Run this before reading the fields of an object: it proves that v is one, and it reports a
// misspelt optional field, which would otherwise silently leave the default in place. A new field
// must be added to its object's list as well.
void Keys(const json& v, const std::string& path, std::initializer_list<const char*> allowed) {
    if (!v.is_object()) {
        Fail(path, "expected an object");
    }
    for (auto it = v.begin(); it != v.end(); ++it) {
        bool known = false;
        for (const char* k : allowed) {
            known = known || it.key() == k;
        }
        if (!known) {
            Fail(Join(path, engine::EscapeForLog(it.key(), 64)), "unknown field");
        }
    }
}

// The pointer leads into v and is valid only as long as that value lives unchanged. A field that
// is present but null counts as found, so it is left to the caller's type check to refuse it.
const json* Find(const json& v, const char* key, const std::string& path, bool required) {
    auto it = v.find(key);
    if (it == v.end()) {
        if (required) {
            Fail(Join(path, key), "missing");
        }
        return nullptr;
    }
    return &*it;
}

// Both bounds are inclusive: for Tint, 0.5 passes and 0.51 is refused. They apply to given values;
// the fallback is returned as it is.
float Number(const json& v, const char* key, const std::string& path, float fallback, float lo, float hi) {
    const json* f = Find(v, key, path, false);
    if (!f) {
        return fallback;
    }
    if (!f->is_number() || !std::isfinite(f->get<double>())) {
        Fail(Join(path, key), "expected a number");
    }
    auto x = f->get<float>();
    if (x < lo || x > hi) {
        Fail(Join(path, key), "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
    }
    return x;
}

// Takes #rrggbb or #rrggbbaa and gives channels in 0..1; without the last pair alpha stays 1. In
// "#a0c8ff", a0 is 10 * 16 + 0 = 160 and becomes 160 / 255 = 0.627.
Vec4 Colour(const json& v, const char* key, const std::string& path) {
    const json* f = Find(v, key, path, true);
    std::string p = Join(path, key);
    if (!f->is_string()) {
        Fail(p, "expected a colour like \"#a0c8ff\"");
    }
    const std::string s = f->get<std::string>();
    // The length is tested before s[0] is read. Seven or nine characters also mean whole pairs of
    // digits, so the loops below stay inside the string.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') {
        Fail(p, "expected a colour like \"#a0c8ff\"");
    }
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        int value = 0;
        for (size_t j = i; j < i + 2; ++j) {
            char h = s[j];
            int digit = (h >= '0' && h <= '9')   ? h - '0'
                        : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                        : (h >= 'A' && h <= 'F') ? h - 'A' + 10
                                                 : -1;
            if (digit < 0) {
                Fail(p, "\"" + engine::EscapeForLog(s) + "\" is not a hex colour");
            }
            value = value * 16 + digit;
        }
        c[k] = static_cast<float>(value) / 255.0f;
    }
    return Vec4(c[0], c[1], c[2], c[3]);
}

// The fallback covers an absent field only; one that is there but malformed still fails.
Vec4 Colour(const json& v, const char* key, const std::string& path, const Vec4& fallback) {
    return Find(v, key, path, false) ? Colour(v, key, path) : fallback;
}

std::string Text(const json& v, const char* key, const std::string& path) {
    const json* f = Find(v, key, path, true);
    if (!f->is_string() || f->get<std::string>().empty() || f->get<std::string>().size() > 64) {
        Fail(Join(path, key), "expected a name of 1 to 64 characters");
    }
    return f->get<std::string>();
}

// All three sizes must be above 0 and at most 20: [0.5, 0.15, 1.5] passes, while a 0 in the middle
// is reported as Size[1].
BridgePartLook Part(const json& v, const std::string& path) {
    Keys(v, path, {"Size", "Colour", "Accent"});
    BridgePartLook part;
    const json* size = Find(v, "Size", path, true);
    std::string sp = Join(path, "Size");
    if (!size->is_array() || size->size() != 3) {
        Fail(sp, "expected [x, y, z]");
    }
    for (size_t i = 0; i < 3; ++i) {
        if (!(*size)[i].is_number() || (*size)[i].get<float>() <= 0.0f || (*size)[i].get<float>() > 20.0f) {
            Fail(Index(sp, i), "expected a size above 0 and at most 20");
        }
        part.size[static_cast<int>(i)] = (*size)[i].get<float>();
    }
    part.colour = Colour(v, "Colour", path);
    part.accentColour = Colour(v, "Accent", path);
    return part;
}

// Names match exactly, capitals included. A new shape needs a row here and its name in the message
// below.
PlantShape Shape(const json& v, const std::string& path) {
    std::string s = Text(v, "Shape", path);
    const std::pair<const char*, PlantShape> shapes[] = {
        {"Cone", PlantShape::Cone},       {"Sphere", PlantShape::Sphere},     {"Blades", PlantShape::Blades},
        {"Crystal", PlantShape::Crystal}, {"Lollipop", PlantShape::Lollipop}, {"Palm", PlantShape::Palm}};
    for (const auto& [name, shape] : shapes) {
        if (s == name) {
            return shape;
        }
    }
    Fail(Join(path, "Shape"),
         "\"" + engine::EscapeForLog(s) + "\" is not one of Cone, Sphere, Blades, Crystal, Lollipop, Palm");
}

// The defaults of FoliageSettings serve as fallbacks for the optional fields, except Seed, which
// falls back to 1. Shape and the three colours are required.
FoliageSettings Foliage(const json& v, const std::string& path) {
    Keys(v, path,
         {"Shape", "Colour", "Accent", "Trunk", "Height", "Radius", "TrunkHeight", "TrunkRadius", "Tiers",
          "MinScale", "MaxScale", "RandomYRotation", "Tint", "Seed"});
    FoliageSettings f;
    f.shape = Shape(v, path);
    f.colour = Colour(v, "Colour", path);
    f.accentColour = Colour(v, "Accent", path);
    f.trunkColour = Colour(v, "Trunk", path);
    f.height = Number(v, "Height", path, f.height, 0.05f, 30.0f);
    f.radius = Number(v, "Radius", path, f.radius, 0.05f, 20.0f);
    f.trunkHeight = Number(v, "TrunkHeight", path, f.trunkHeight, 0.0f, 20.0f);
    f.trunkRadius = Number(v, "TrunkRadius", path, f.trunkRadius, 0.01f, 5.0f);
    // The range is checked before the cut to a whole number, so 3.7 gives 3, while 12.5 is refused
    // and not cut to 12.
    f.tiers = static_cast<int>(Number(v, "Tiers", path, static_cast<float>(f.tiers), 1.0f, 12.0f));
    f.minScale = Number(v, "MinScale", path, f.minScale, 0.05f, 10.0f);
    // MinScale has to be read first because it is the lower bound here: with MinScale 0.8, a given
    // MaxScale of 0.7 is refused.
    f.maxScale = Number(v, "MaxScale", path, f.maxScale, f.minScale, 10.0f);
    f.tintVariation = Number(v, "Tint", path, f.tintVariation, 0.0f, 0.5f);
    // The upper bound of 1e6 lies below 2^24, so whole seeds pass through the float without
    // rounding.
    f.seed = static_cast<unsigned>(Number(v, "Seed", path, 1.0f, 0.0f, 1e6f));
    if (const json* r = Find(v, "RandomYRotation", path, false)) {
        if (!r->is_boolean()) {
            Fail(Join(path, "RandomYRotation"), "expected true or false");
        }
        f.randomYRotation = r->get<bool>();
    }
    return f;
}

FloatCurve Curve(const json& v, const std::string& path) {
    if (!v.is_array() || v.empty() || v.size() > 64) {
        Fail(path, "expected 1 to 64 keys [time, value]");
    }
    std::vector<FloatCurve::Key> keys;
    for (size_t i = 0; i < v.size(); ++i) {
        const json& k = v[i];
        if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number()) {
            Fail(Index(path, i), "expected [time, value]");
        }
        float time = k[0].get<float>(), value = k[1].get<float>();
        if (!std::isfinite(time) || !std::isfinite(value) || time < 0.0f || time > 1.0f ||
            std::fabs(value) > 100.0f) {
            Fail(Index(path, i), "time must lie in 0..1 and value within 100");
        }
        keys.push_back({time, value});
    }
    return FloatCurve(std::move(keys));
}

// Sky, Ground, Material, Foliage, Curves and both bridge parts must be present, though the two
// lists may be empty; Props and Hazard may be left out and then keep their defaults. p holds the
// path of the section being read and has to be set again for the next one, or errors would name
// the wrong place.
TerrainTheme Theme(const json& v, const std::string& path) {
    Keys(v, path,
         {"ID", "Name", "Sky", "Ground", "Material", "Foliage", "Curves", "BridgePart", "BridgeEdgePart",
          "Props", "Hazard"});
    TerrainTheme t;
    t.ID = static_cast<int>(Number(v, "ID", path, 0.0f, 0.0f, 1000.0f));
    t.name = Text(v, "Name", path);
    // A theme under a new name is refused until the name is added to this list. Repeated names are
    // not refused; FindTheme then gives the first.
    bool known = false;
    for (const char* n : {"AUTUMN", "BEACH", "FOREST", "GEM", "WINTER", "CANDY", "SHEEP"}) {
        known = known || t.name == n;
    }
    if (!known) {
        Fail(Join(path, "Name"), "\"" + engine::EscapeForLog(t.name) + "\" is not a theme of the game");
    }

    std::string p = Join(path, "Sky");
    const json& sky = *Find(v, "Sky", path, true);
    Keys(sky, p, {"Top", "Horizon", "Bottom", "HorizonHeight"});
    t.sky.top = Colour(sky, "Top", p);
    t.sky.horizon = Colour(sky, "Horizon", p);
    t.sky.bottom = Colour(sky, "Bottom", p);
    t.sky.horizonHeight = Number(sky, "HorizonHeight", p, t.sky.horizonHeight, 0.0f, 1.0f);

    p = Join(path, "Ground");
    const json& ground = *Find(v, "Ground", path, true);
    Keys(ground, p,
         {"Front", "Side", "Surface", "SurfaceEdge", "Lip", "Topsoil", "Strata", "Path", "Depth",
          "FrontDepth", "SurfaceWidth", "BandTeeth", "TopsoilDepth", "PathWidth", "Erosion"});
    t.ground.frontColour = Colour(ground, "Front", p);
    t.ground.sideColour = Colour(ground, "Side", p);
    t.ground.surfaceColour = Colour(ground, "Surface", p);
    t.ground.surfaceEdgeColour = Colour(ground, "SurfaceEdge", p);
    // Left out, the shading colours come from the ones above.
    t.ground.lipColour = Colour(ground, "Lip", p, glm::mix(t.ground.surfaceEdgeColour, Vec4(1.0f), 0.4f));
    // Mixes 15 % white into the front colour: a channel of 0.4 becomes 0.4 * 0.85 + 0.15 = 0.49.
    // The four colours above must be read before these fallbacks, which are worked out from them.
    t.ground.topsoilColour = Colour(ground, "Topsoil", p, glm::mix(t.ground.frontColour, Vec4(1.0f), 0.15f));
    // Darkens red, green and blue to 80 %, 0.5 to 0.4 for instance, and keeps the front colour's
    // alpha.
    t.ground.strataColour =
        Colour(ground, "Strata", p, Vec4(Vec3(t.ground.frontColour) * 0.8f, t.ground.frontColour.w));
    // Seven parts surface to three parts front: channels of 0.8 and 0.4 give 0.56 + 0.12 = 0.68.
    t.ground.pathColour =
        Colour(ground, "Path", p, glm::mix(t.ground.surfaceColour, t.ground.frontColour, 0.3f));
    t.ground.depth = Number(ground, "Depth", p, t.ground.depth, 0.5f, 20.0f);
    // Depth is read first since it limits this one: with Depth 3, a given FrontDepth of 3.5 is
    // refused.
    t.ground.frontDepth = Number(ground, "FrontDepth", p, t.ground.frontDepth, 0.0f, t.ground.depth);
    t.ground.surfaceWidth = Number(ground, "SurfaceWidth", p, t.ground.surfaceWidth, 0.0f, 3.0f);
    t.ground.topsoilDepth = Number(ground, "TopsoilDepth", p, t.ground.topsoilDepth, 0.0f, 10.0f);
    t.ground.bandTeeth = Number(ground, "BandTeeth", p, t.ground.bandTeeth, 0.0f, 1.0f);
    t.ground.pathWidth = Number(ground, "PathWidth", p, t.ground.pathWidth, 0.0f, 3.0f);
    t.ground.erosion = Number(ground, "Erosion", p, t.ground.erosion, 0.0f, 1.0f);

    p = Join(path, "Material");
    const json& material = *Find(v, "Material", path, true);
    Keys(material, p, {"Name", "Base", "Pattern", "Kind", "Scale"});
    t.material.name = Text(material, "Name", p);
    t.material.baseColour = Colour(material, "Base", p);
    t.material.patternColour = Colour(material, "Pattern", p);
    t.material.pattern = Text(material, "Kind", p);
    known = false;
    // The pattern is kept as text, so this check is what stops a misspelt name from reaching the
    // caller.
    for (const char* n : {"Plain", "Stripes", "Dots", "Bricks", "Facets", "Waves"}) {
        known = known || t.material.pattern == n;
    }
    if (!known) {
        Fail(Join(p, "Kind"), "\"" + engine::EscapeForLog(t.material.pattern) +
                                  "\" is not one of Plain, Stripes, Dots, Bricks, Facets, Waves");
    }
    t.material.patternScale = Number(material, "Scale", p, 1.0f, 0.05f, 20.0f);

    p = Join(path, "Foliage");
    const json& foliage = *Find(v, "Foliage", path, true);
    if (!foliage.is_array() || foliage.size() > 8) {
        Fail(p, "expected a list of at most 8 foliage looks");
    }
    for (size_t i = 0; i < foliage.size(); ++i) {
        t.foliageSettings.push_back(Foliage(foliage[i], Index(p, i)));
    }
    p = Join(path, "Curves");
    const json& curves = *Find(v, "Curves", path, true);
    if (!curves.is_array() || curves.size() > 8) {
        Fail(p, "expected a list of at most 8 curves");
    }
    for (size_t i = 0; i < curves.size(); ++i) {
        t.curves.push_back(Curve(curves[i], Index(p, i)));
    }
    t.bridgePart = Part(*Find(v, "BridgePart", path, true), Join(path, "BridgePart"));
    t.bridgeEdgePart = Part(*Find(v, "BridgeEdgePart", path, true), Join(path, "BridgeEdgePart"));
    if (const json* props = Find(v, "Props", path, false)) {
        p = Join(path, "Props");
        Keys(*props, p, {"Wood", "Paint", "Wall", "Roof", "Rock", "RockTop"});
        PropLook& l = t.props;
        l.wood = Colour(*props, "Wood", p, l.wood);
        l.paint = Colour(*props, "Paint", p, l.paint);
        l.wall = Colour(*props, "Wall", p, l.wall);
        l.roof = Colour(*props, "Roof", p, l.roof);
        l.rock = Colour(*props, "Rock", p, l.rock);
        l.rockTop = Colour(*props, "RockTop", p, l.rockTop);
    }
    // Kind is required once Hazard is there. The colours fall back to the same defaults for all
    // three kinds.
    if (const json* hazard = Find(v, "Hazard", path, false)) {
        p = Join(path, "Hazard");
        Keys(*hazard, p, {"Kind", "Colour", "Accent"});
        const std::string kind = Text(*hazard, "Kind", p);
        if (kind == "Water") {
            t.hazard.kind = HazardKind::Water;
        } else if (kind == "Spikes") {
            t.hazard.kind = HazardKind::Spikes;
        } else if (kind == "Pit") {
            t.hazard.kind = HazardKind::Pit;
        } else {
            Fail(Join(p, "Kind"), "expected Water, Spikes or Pit");
        }
        t.hazard.colour = Colour(*hazard, "Colour", p, t.hazard.colour);
        t.hazard.accent = Colour(*hazard, "Accent", p, t.hazard.accent);
    }
    return t;
}

} // namespace

// Gives either all themes or none and an error such as "themes.json: Themes[0].Sky.Top: missing".
// Around the readers only ThemeError is caught, so a reader must test a value's type before
// calling get; a json::exception from there would go through to the caller.
ThemeReadResult ParseThemes(std::string_view text, std::string_view fileName) {
    ThemeReadResult r;
    try {
        json root;
        try {
            root = json::parse(text.begin(), text.end());
        } catch (const json::exception& e) {
            // Thrown from inside a handler, this leaves the inner try and lands in the outer one,
            // so broken JSON is reported like a bad field, with "(top)" as its path.
            Fail("", "not valid JSON (" + engine::EscapeForLog(e.what()) + ")");
        }
        Keys(root, "", {"Themes"});
        const json& list = *Find(root, "Themes", "", true);
        if (!list.is_array() || list.empty() || list.size() > 32) {
            Fail("Themes", "expected a list of 1 to 32 themes");
        }
        for (size_t i = 0; i < list.size(); ++i) {
            r.themes.push_back(Theme(list[i], Index("Themes", i)));
        }
    } catch (const ThemeError& e) {
        // Themes read before the bad one go too: if Themes[2] fails, the first two are not
        // returned.
        r.themes.clear();
        r.error = std::string(fileName) + ": " + (e.path.empty() ? "(top)" : e.path) + ": " + e.problem;
    }
    return r;
}

ThemeReadResult LoadThemeFile(const std::string& path) {
    const auto text = engine::ReadFileText(path, engine::ReadCap::Theme);
    if (!text.Ok()) {
        ThemeReadResult r;
        r.error =
            path + ": (top): " +
            (text.result.error == engine::FileError::TooLarge ? "larger than 1 MiB" : "cannot be opened");
        return r;
    }
    return ParseThemes(text.value, path);
}

// Parsed at the first call, once even if several threads make it together, and kept until the
// program ends, so the reference stays valid.
const TerrainTheme& BuiltInTheme() {
    // The shipped autumn look, so a course can be drawn even when the theme file cannot be read.
    static const TerrainTheme theme = [] {
        // The pieces join into one JSON text and may break in the middle of a key, so nothing may
        // be put between them. Lip, Topsoil, Strata and Path are absent and come from the
        // fallbacks in Theme.
        constexpr const char* text =
            R"({"Themes":[{"ID":1,"Name":"AUTUMN","Sky":{"Top":"#6f9fd8","Horizon":"#f6c89a","Bottom":"#fbe3c4","Ho)"
            R"(rizonHeight":0.4},"Ground":{"Front":"#7a4a2a","Side":"#5e3820","Surface":"#d8632a","SurfaceEdge":"#e)"
            R"(98b3a","Depth":3,"SurfaceWidth":0.32,"Erosion":0.06},"Material":{"Name":"AutumnLoop","Base":"#c4622d)"
            R"(","Pattern":"#8e3f1c","Kind":"Stripes","Scale":1},"Foliage":[{"Shape":"Sphere","Colour":"#d9531e","A)"
            R"(ccent":"#f2a531","Trunk":"#5a3b24","Height":2.6,"Radius":1.3,"TrunkHeight":1.2,"TrunkRadius":0.16,"T)"
            R"(iers":2,"MinScale":0.8,"MaxScale":1.3,"RandomYRotation":true,"Tint":0.08,"Seed":11},{"Shape":"Sphere)"
            R"(","Colour":"#c98a2b","Accent":"#a8431c","Trunk":"#5a3b24","Height":0.9,"Radius":0.8,"TrunkHeight":0,)"
            R"("TrunkRadius":0.1,"Tiers":1,"MinScale":0.7,"MaxScale":1.2,"RandomYRotation":true,"Tint":0.08,"Seed":)"
            R"(12},{"Shape":"Blades","Colour":"#d9a441","Accent":"#b3652a","Trunk":"#5a3b24","Height":0.45,"Radius")"
            R"(:0.5,"TrunkHeight":0,"TrunkRadius":0.05,"Tiers":5,"MinScale":0.7,"MaxScale":1.3,"RandomYRotation":tr)"
            R"(ue,"Tint":0.08,"Seed":13}],"Curves":[[[0,1],[1,1]],[[0,0.9],[0.5,1.15],[1,0.9]],[[0,1],[1,1]]],"Brid)"
            R"(gePart":{"Size":[0.5,0.15,1.5],"Colour":"#8b5a32","Accent":"#5b3a1f"},"BridgeEdgePart":{"Size":[0.3,)"
            R"(1.4,1.7],"Colour":"#6b4226","Accent":"#3f2613"}}]})";
        ThemeReadResult r = ParseThemes(text, "built-in theme");
        return r.Ok() ? r.themes.front() : TerrainTheme{};
    }();
    return theme;
}

// The result points into themes and is valid until that vector is changed or destroyed. An unknown
// name also yields a theme, so a caller that must know whether it matched has to compare the
// names.
const TerrainTheme* FindTheme(const std::vector<TerrainTheme>& themes, std::string_view name) {
    for (const TerrainTheme& t : themes) {
        if (t.name == name) {
            return &t;
        }
    }
    return themes.empty() ? nullptr : &themes.front();
}

} // namespace packages::terrain
