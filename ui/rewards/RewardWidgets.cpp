/*
 * Draws a prize wheel with its pointer, dresses reward badges, toggles the native banner and
 * formats time spans. Both paint methods keep no state between frames: they convert their
 * rectangle to screen space, give up if that fails, and scale fixed sizes such as line widths by
 * the context's unit. A badge takes two steps, since building it only creates the parts with a
 * placeholder coin and showing a reward then sets colours, picture, glyph and card corner. The
 * banner and time helpers stand apart from the widgets.
 */
#include "ui/rewards/RewardWidgets.h"

#include "data/DataManager.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Batch2D.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBuilder.h"
#include "engine/ui/UIImage.h"
#include "models/ModelThumbnails.h"
#include "sdk/Services.h"
#include "shell/RouteController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace game {

using namespace engine;

namespace {

constexpr float Pi = 3.14159265358979f;

// Degrees clockwise from twelve o'clock on screen, wrapped to [0, 360).
float Wrap360(float degrees) {
    // fmod keeps the sign of its input, so -765 gives -45 here and the next line lifts it to 315.
    float d = std::fmod(degrees, 360.0f);
    return d < 0.0f ? d + 360.0f : d;
}

// A point on a circle, clockwise from twelve o'clock on screen (y grows downwards).
Vec2 OnCircle(Vec2 centre, float radius, float clockwiseDegrees) {
    // 0 degrees lands at the top (0, -radius) and 90 degrees at the right (radius, 0).
    const float a = clockwiseDegrees * Pi / 180.0f;
    return centre + Vec2(std::sin(a), -std::cos(a)) * radius;
}

} // namespace

// Layers go down in order, each covering part of the one before: shadow, rim, sectors, dividers
// with pegs, hub. Rotation comes in only through angle and offset, which shift the sector
// boundaries; the rectangle itself is not turned.
void WheelDisc::Paint(UIPaintContext& context) {
    Rect r;
    if (!context.ScreenRect(GetRect(), r))
        return;
    Batch2D& batch = *context.batch;
    const Vec2 centre = r.Center();
    // The shorter side sets the radius, so the wheel stays round and centred in a rectangle that
    // is not square.
    const float radius = std::min(r.w, r.h) * 0.5f;
    const float unit = context.UnitAt(GetRect());
    const Vec4 tint = context.Fade(TintedColor());

    // Shadow and the gold rim.
    batch.DrawShadow({centre.x - radius, centre.y - radius, radius * 2, radius * 2}, radius, 40.0f * unit,
                     context.Fade(Vec4(0.0f, 0.0f, 0.0f, 0.6f)), Vec2(0.0f, 16.0f * unit));
    batch.FillCircle(centre, radius,
                     Fill::Vertical(context.Fade(rim), context.Fade(rim * Vec4(0.8f, 0.62f, 0.3f, 1.0f))));
    // Leaves a rim 22 units wide around the sectors; the pegs sit at 11 units, in its middle.
    const float face = radius - 22.0f * unit;
    const int n = static_cast<int>(sectors.size());
    // Without sectors a plain gold face is drawn, and leaving here keeps the width below from
    // dividing by zero and starts.back() from reading an empty vector.
    if (n == 0) {
        batch.FillCircle(centre, face, context.Fade(goldB));
        return;
    }
    auto colourOf = [&](int i) {
        const Sector& s = sectors[static_cast<std::size_t>(i)];
        // A card sector takes the card colour whatever its index; the others alternate between the
        // two golds by even and odd index.
        Vec4 c = s.type == REWARD_TYPE::CARD ? card : (i % 2 == 0 ? goldA : goldB);
        return context.Fade(c * tint);
    };
    // Sector i spans its slot angle +- half a width; the canvas turns counter-clockwise, the
    // radial fill runs clockwise, hence the minus.
    const float width = 360.0f / static_cast<float>(n);
    // Pairs each sector's leading edge, in clockwise degrees, with its index, because sorting by
    // angle loses the original order.
    std::vector<std::pair<float, int>> starts;
    for (int i = 0; i < n; ++i) {
        // With four sectors and no offset or angle, sector 0 starts at 315, sector 1 at 225,
        // sector 2 at 135 and sector 3 at 45, so sector 0 is centred on twelve o'clock.
        const float slot = static_cast<float>(i) * width + offset + angle;
        starts.push_back({Wrap360(-slot - width * 0.5f), i});
    }
    // Ascending order puts the sector that crosses twelve o'clock last, which the painting below
    // relies on.
    std::sort(starts.begin(), starts.end());
    // Painted back to front: the full disc in the sector that wraps past twelve o'clock, then each
    // earlier boundary's fill in the colour of the sector before it.
    batch.FillCircle(centre, face, colourOf(starts.back().second));
    // Every radial fill starts at twelve o'clock, so the largest must go first and smaller ones
    // cover it. In the four-sector case, 0 to 315 takes sector 1's colour, 0 to 225 sector 2's and
    // 0 to 135 sector 3's.
    for (int k = n - 1; k >= 1; --k)
        batch.FillRadial(centre, face, starts[static_cast<std::size_t>(k)].first / 360.0f,
                         colourOf(starts[static_cast<std::size_t>(k - 1)].second));
    // Restores the wrapping sector's part after twelve o'clock, 0 to 45 in the example, which the
    // fills above painted over. A boundary exactly at twelve leaves nothing to restore.
    if (starts.front().first > 0.0f)
        batch.FillRadial(centre, face, starts.front().first / 360.0f, colourOf(starts.back().second));
    // Dividers, the pegs on the rim and the hub.
    const Vec4 divider = context.Fade(Vec4(1.0f, 0.93f, 0.7f, 0.55f));
    for (const auto& [start, i] : starts) {
        batch.DrawLine(centre, OnCircle(centre, face, start), 3.0f * unit, divider);
        batch.FillCircle(OnCircle(centre, radius - 11.0f * unit, start), 7.0f * unit,
                         context.Fade(Vec4(1.0f, 0.97f, 0.85f, 1.0f)));
    }
    batch.StrokeCircle(centre, face, 3.0f * unit, context.Fade(Vec4(0.35f, 0.2f, 0.05f, 0.8f)));
    const float hub = radius * 0.16f;
    batch.DrawShadow({centre.x - hub, centre.y - hub, hub * 2, hub * 2}, hub, 14.0f * unit,
                     context.Fade(Vec4(0.0f, 0.0f, 0.0f, 0.5f)), Vec2(0.0f, 4.0f * unit));
    batch.FillCircle(centre, hub,
                     Fill::Vertical(context.Fade(rim), context.Fade(Vec4(0.85f, 0.5f, 0.12f, 1.0f))));
    batch.StrokeCircle(centre, hub, 3.0f * unit, context.Fade(Vec4(1.0f, 0.97f, 0.85f, 0.9f)));
}

// Draws a wedge hanging from the top centre of the rectangle, as wide and as long as the
// rectangle, swung about that top point.
void WheelPointer::Paint(UIPaintContext& context) {
    Rect r;
    if (!context.ScreenRect(GetRect(), r))
        return;
    Batch2D& batch = *context.batch;
    const float unit = context.UnitAt(GetRect());
    // The swing follows turnOf when it is set, otherwise the pointer's own object.
    const Quat q = (turnOf ? *turnOf : GetObject()).LocalRotation();
    // Twice atan2(z, w) is the full angle of a rotation about z alone; a tilt about x or y would
    // not be drawn properly.
    const float turn = -2.0f * std::atan2(q.z, q.w); // canvas counter-clockwise -> screen clockwise
    const Vec2 pivot(r.x + r.w * 0.5f, r.y);
    // Turns a point given relative to the pivot, x to the right and y down. A quarter turn
    // clockwise takes the tip from (0, length) to (-length, 0), pointing left.
    auto at = [&](Vec2 local) {
        const float c = std::cos(turn), s = std::sin(turn);
        return pivot + Vec2(local.x * c - local.y * s, local.x * s + local.y * c);
    };
    // A wedge drawn as a fan of strokes from its base to its tip, with a darker outline.
    const float half = r.w * 0.5f, length = r.h;
    const Vec2 tip = at({0.0f, length});
    const int strokes = 14;
    // Fifteen strokes share the tip and stand a fourteenth of the width apart at the base. At unit
    // 1 a 70-pixel base spaces them 5 pixels, just their thickness; a much wider pointer needs
    // more strokes to stay solid.
    for (int i = 0; i <= strokes; ++i) {
        const float x = -half + 2.0f * half * static_cast<float>(i) / strokes;
        batch.DrawLine(at({x, 0.0f}), tip, 5.0f * unit, context.Fade(fill));
    }
    batch.DrawLine(at({-half, 0.0f}), tip, 4.0f * unit, context.Fade(edge));
    batch.DrawLine(at({half, 0.0f}), tip, 4.0f * unit, context.Fade(edge));
    batch.DrawLine(at({-half, 0.0f}), at({half, 0.0f}), 4.0f * unit, context.Fade(edge));
    batch.FillCircle(at({0.0f, length * 0.22f}), half * 0.32f, context.Fade(Vec4(1.0f, 0.97f, 0.85f, 1.0f)));
}

// A card is shown by what it unlocks, so a card targeting a car gets the motorcycle; types without
// a case get the gift.
const char* RewardBadge::GlyphOf(const RewardModel& reward) {
    const REWARD_TYPE kind = reward.Type == REWARD_TYPE::CARD ? reward.TargetType : reward.Type;
    switch (kind) {
    case REWARD_TYPE::GOLD:
        return Icon::Coin;
    case REWARD_TYPE::CAR:
        return Icon::Motorcycle;
    case REWARD_TYPE::CHARACTER:
        return Icon::User;
    case REWARD_TYPE::HELMET:
        return Icon::Shield;
    case REWARD_TYPE::GEM:
        return Icon::Diamond;
    default:
        return Icon::Gift;
    }
}

// Can be called again on the same badge: each part present is set in full for the new reward, so
// nothing lingers from the last one. Parts left null are skipped.
void RewardBadge::Show(const RewardModel& reward) {
    const bool gold = reward.Type == REWARD_TYPE::GOLD;
    const REWARD_TYPE kind = reward.Type == REWARD_TYPE::CARD ? reward.TargetType : reward.Type;
    if (back) {
        Vec4 top{0.27f, 0.55f, 0.95f, 1.0f}, bottom{0.14f, 0.3f, 0.62f, 1.0f};
        // Tests the reward's own type, so only plain gold gets the round coin look, while car and
        // character colours also apply to cards targeting them. Everything else keeps the blue.
        if (gold) {
            top = {1.0f, 0.83f, 0.36f, 1.0f};
            bottom = {0.93f, 0.6f, 0.12f, 1.0f};
        } else if (kind == REWARD_TYPE::CAR) {
            top = {1.0f, 0.6f, 0.24f, 1.0f};
            bottom = {0.85f, 0.33f, 0.16f, 1.0f};
        } else if (kind == REWARD_TYPE::CHARACTER) {
            top = {0.35f, 0.85f, 0.56f, 1.0f};
            bottom = {0.14f, 0.55f, 0.36f, 1.0f};
        }
        back->color = top;
        back->style.gradientBottom = bottom;
        back->style.circle = gold;
        back->style.radius = gold ? 0.0f : 22.0f;
    }
    // A daily bike names the bike by its value; a card names its target.
    std::optional<ModelKind> model;
    // A car reward with Value 3 looks up bike 3, while a card targeting character 2 looks up
    // character 2. Characters and helmets that are not cards get no model and fall back to the
    // glyph.
    const std::int32_t id = reward.Type == REWARD_TYPE::CARD ? reward.TargetID : reward.Value;
    if (kind == REWARD_TYPE::CAR && (reward.Type == REWARD_TYPE::CAR || reward.Type == REWARD_TYPE::CARD))
        model = ModelKind::Bike;
    else if (reward.Type == REWARD_TYPE::CARD && kind == REWARD_TYPE::CHARACTER)
        model = ModelKind::Character;
    else if (reward.Type == REWARD_TYPE::CARD && kind == REWARD_TYPE::HELMET)
        model = ModelKind::Helmet;
    const engine::Sprite sprite =
        model ? ModelThumbnails::Of(GetWorld()).Sprite(*model, id) : engine::Sprite{};
    if (picture) {
        picture->sprite = sprite;
        // Picture and glyph are exclusive: a sprite with a texture shows the picture and blanks
        // the glyph, one without hides the picture and brings the glyph back.
        picture->GetObject().SetActive(sprite.texture != nullptr);
    }
    if (glyph) {
        glyph->SetText(sprite.texture ? "" : GlyphOf(reward));
        glyph->color = gold ? Vec4(0.42f, 0.22f, 0.02f, 1.0f) : Vec4(1.0f);
    }
    // Blueprint cards wear a small card corner, so they read apart from the item itself.
    if (corner)
        corner->SetActive(reward.Type == REWARD_TYPE::CARD);
}

// Every part scales with size: at 100 the glyph is 50, the picture 94 and the card corner 42. Call
// Show on the result before it is seen, as it starts with a coin whatever the reward.
RewardBadge* BuildRewardBadge(UIBuilder& b, Object* parent, float size) {
    Object* node = b.Node(parent, "Badge", {0.5f, 0.5f}, {size, size});
    auto* badge = node->AddComponent<RewardBadge>();
    badge->back = node->AddComponent<UIImage>();
    // The badge's images ignore raycasts, so they do not take touches meant for the control they
    // sit on.
    badge->back->raycastTarget = false;
    badge->back->style.outlineWidth = 3.0f;
    badge->back->style.outlineColor = Vec4(1.0f, 1.0f, 1.0f, 0.55f);
    badge->back->style.shadowBlur = 10.0f;
    badge->back->style.shadowColor = Vec4(0.0f, 0.0f, 0.0f, 0.45f);
    badge->glyph = b.IconText(node, Icon::Coin, size * 0.5f);
    badge->glyph->shadowOffset = {0.0f, -2.0f};
    badge->glyph->shadowBlur = 4.0f;
    Object* picture = b.Node(node, "Picture", {0.5f, 0.5f}, {size * 0.94f, size * 0.94f});
    badge->picture = picture->AddComponent<UIImage>();
    badge->picture->raycastTarget = false;
    picture->SetActive(false);
    Object* corner =
        b.Node(node, "Card", {1.0f, 0.0f}, {size * 0.42f, size * 0.42f}, {size * 0.04f, -size * 0.04f});
    UIImage* cornerBack = b.Fill(corner, "background", size * 0.08f);
    cornerBack->style.outlineWidth = 2.0f;
    cornerBack->style.outlineColor = Vec4(1.0f, 1.0f, 1.0f, 0.7f);
    cornerBack->raycastTarget = false;
    b.IconText(corner, Icon::Pencil, size * 0.22f, "text");
    badge->corner = corner;
    corner->SetActive(false);
    return badge;
}

// Covering hides the banner and uncovering shows it. The conditions are checked on each call, and
// if one fails the banner is left as it is.
void CoverNativeBanner(World& world, bool covered) {
    RouteController* route = RouteController::Instance();
    DataManager* dm = DataManager::Instance();
    if (!route || !dm || !sdk::Services::Of(world).GetBannerAds().GameLoaded() ||
        !dm->Remote().DecreaseNativeBanner)
        return;
    route->ShowNativeBanner(!covered);
}

// Gives hh:mm:ss plus a seven-digit fraction, with days and a dot in front from one day up. At ten
// million ticks a second, 90061 seconds and 5 ticks read 1.01:01:01.0000005.
std::string TimeSpanText(std::int64_t ticks) {
    // A span already past reads as zero; negative remainders would otherwise print minus signs
    // inside the fields.
    if (ticks < 0)
        ticks = 0;
    const std::int64_t perSecond = DateTime::TicksPerSecond;
    const std::int64_t seconds = ticks / perSecond;
    const std::int64_t fraction = ticks % perSecond;
    // Decides the format: below one day the hours cannot exceed 23, so only the branch with days
    // needs the modulo 24.
    const std::int64_t days = seconds / 86400;
    char text[64];
    if (days > 0)
        std::snprintf(text, sizeof text, "%lld.%02lld:%02lld:%02lld.%07lld", static_cast<long long>(days),
                      static_cast<long long>(seconds / 3600 % 24), static_cast<long long>(seconds / 60 % 60),
                      static_cast<long long>(seconds % 60), static_cast<long long>(fraction));
    else
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%07lld",
                      static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                      static_cast<long long>(seconds % 60), static_cast<long long>(fraction));
    return text;
}

} // namespace game
