/*
 * Builds the level popups as node trees in code, connects them to the level controller, and gives
 * the screens shared helpers for rewarded ads, the current run's ids and the way back to the
 * garage. RegisterLevelScreens is the entry point: it registers the autopilot's taps and the
 * garage's settings hook, then passes AddScreens a callback that does the building. That callback
 * builds the six popups, then LevelScreensLink::Hook fills the controller's screen callbacks,
 * which open a popup by its type through UIManager. Each popup builder adds its screen component
 * to the popup's root and stores the widgets in that component's fields, so a new widget needs
 * both a node and an assignment.
 */
#include "ui/level/LevelScreens.h"

#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Strings.h"
#include "engine/ui/UIBuilder.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"
#include "level/GameSetting.h"
#include "level/LevelController.h"
#include "level/RaceScene.h"
#include "level/ScoreText.h"
#include "sdk/Services.h"
#include "shell/AudioController.h"
#include "shell/MenuAutopilot.h"
#include "shell/RouteController.h"
#include "shell/ShellScenes.h"
#include "shell/ShellSeams.h"
#include "shell/UIInit.h"
#include "shell/UIManager.h"
#include "shell/UIToast.h"
#include "ui/common/ScreenKit.h"
#include "ui/level/UIComplete.h"
#include "ui/level/UIFail.h"
#include "ui/level/UIPause.h"
#include "ui/level/UISetting.h"
#include "ui/level/UISkipLevel.h"
#include "ui/level/UITimeUp.h"


namespace game {

using namespace engine;

// The system is looked up first and added only when the lookup finds none, so a second call gets
// the same object and state set on it by one caller is seen by the next.
LevelScreenSeams& LevelSeams(World& world) {
    if (LevelScreenSeams* seams = world.GetSystem<LevelScreenSeams>())
        return *seams;
    return *world.AddSystem<LevelScreenSeams>();
}

// Has three outcomes. When Show returns true the ad service has taken the callback and nothing
// more happens here. When it returns false and ads are not available, the call ends silently. When
// it returns false but ads are available, the player gets a toast. The callback is moved into
// Show, so onReward must not be used after that line, and this function itself never calls it.
void RequestReward(World& world, const std::string& reason, std::function<void()> onReward) {
    sdk::RewardedAds& ads = sdk::Services::Of(world).GetRewardedAds();
    if (ads.Show(reason, std::move(onReward)))
        return;
    // Rewarded ads switched off altogether: nothing happens, there is nothing to try again later.
    if (!ads.Available())
        return;
    // No ad to show: nothing is granted, and the player is told why.
    Log::Info("[LevelScreens] no rewarded ad for " + reason);
    UIToast::Toast(UIInit::RewardNotReadyText, UIToast::DefaultDuration);
}

// Without a DataManager this returns a value-initialised RunIds instead of failing, so callers
// need no null check. The three values are passed by position: mode, level, car must keep the
// order that RunIds expects.
RunIds CurrentRunIds() {
    DataManager* dm = DataManager::Instance();
    if (!dm)
        return {};
    const PlayerModel& p = dm->_player;
    return {p.currentMode, p.currentLevel, p.currentCar};
}

// The scene change is left wholly to the RouteController. When there is none, the call only logs,
// so a caller can't count on having left the level.
void BackToGarage() {
    if (RouteController* route = RouteController::Instance())
        route->PrepareGarage();
    else
        Log::Warning("[LevelScreens] no boot controller to go back to the garage with");
}

namespace {

// A gold pill on a reward button: a coin and the amount, hanging over the button's top edge.
Label* AmountPill(UIBuilder& b, Object* button, Vec2 size) {
    // All measures follow from size.y. With the 210 by 58 pill that both callers ask for, the pill
    // is lifted 58 * 0.55 = 31.9 above the button's top right corner, and its corner radius of 29
    // makes the ends fully round.
    Object* pill = b.Node(button, "Amount", {1.0f, 1.0f}, size, {-26.0f, size.y * 0.55f});
    UIImage* back = b.Fill(pill, "background", size.y * 0.5f);
    back->style.outlineWidth = 2.0f;
    back->style.outlineColor = b.Color("gold");
    back->style.shadowBlur = 12.0f;
    back->style.shadowColor = b.Color("shadow");
    // The pill overlaps the button and is decoration only, so its background is kept out of
    // pointer hits.
    back->raycastTarget = false;
    Object* coin = b.Node(pill, "Coin", {0.0f, 0.5f}, {size.y - 14.0f, size.y - 14.0f}, {7.0f, 0.0f});
    CoinBadge(b, coin, size.y - 14.0f);
    // The left inset keeps the amount clear of the coin: at a height of 58 the coin is 44 wide and
    // runs from 7 to 51, while the text starts at 60.
    Object* text = Stretched(b, pill, "Value", Vec4(size.y + 2.0f, 0.0f, 16.0f, 0.0f));
    Label* label = b.Text(text, "0", size.y * 0.5f, "gold", "bold");
    label->align = HAlign::Left;
    return label;
}

// Makes one line of the reward list and puts a ScoreText on the row, wired to the value label, the
// coin and a tick sound. The caption argument is just the node's name; the words shown come from
// captionKey. With total set, the row is larger, gold and has a track behind it. y is the offset
// down from the top of golds.
ScoreText* AmountRow(UIBuilder& b, Object* golds, const std::string& caption, const std::string& captionKey,
                     const char* icon, float y, bool total) {
    const float height = total ? 100.0f : 76.0f;
    const float width = total ? 800.0f : 760.0f;
    Object* row = b.Node(golds, caption, {0.5f, 1.0f}, {width, height}, {0.0f, y});
    if (total) {
        UIImage* back = b.Fill(row, "track", height * 0.5f);
        back->style.outlineWidth = 2.0f;
        back->style.outlineColor = Vec4(Vec3(b.Color("gold")), 0.5f);
        back->raycastTarget = false;
    }
    // The badge leaves 12 above and below it: 76 in the 100 high total row, 52 in a 76 high one.
    // The caption is placed from it, at badge + 36, which is 24 past the badge's right edge
    // because the badge itself starts at 12.
    const float badge = height - 24.0f;
    Object* iconNode = b.Node(row, "Badge", {0.0f, 0.5f}, {badge, badge}, {12.0f, 0.0f});
    UIImage* disc = b.Fill(iconNode, total ? "gold" : "secondary");
    disc->style.circle = true;
    // The total row's icon is gold on a gold disc, so the disc is made faint to let the icon stand
    // out. The other rows have an accent icon on an opaque secondary disc.
    disc->color.w = total ? 0.22f : 1.0f;
    disc->raycastTarget = false;
    b.IconText(iconNode, icon, badge * 0.5f, total ? "gold" : "accent");
    Object* captionNode = b.Node(row, "Caption", {0.0f, 0.5f}, {360.0f, height}, {badge + 36.0f, 0.0f});
    Label* captionLabel = Keyed(b.Text(captionNode, "", total ? 40.0f : 32.0f, total ? "text" : "textDim",
                                       total ? "bold" : "regular"),
                                captionKey);
    captionLabel->align = HAlign::Left;

    const float coinSize = total ? 58.0f : 46.0f;
    Object* coin = b.Node(row, "Coin", {1.0f, 0.5f}, {coinSize, coinSize}, {-20.0f, 0.0f});
    CoinBadge(b, coin, coinSize);
    // The value ends 16 to the left of the coin in both row sizes: for the total row the coin
    // covers 20 to 78 from the right edge and the value ends at 94; for a plain row the figures
    // are 66 and 82.
    Object* valueNode = b.Node(row, "Value", {1.0f, 0.5f}, {300.0f, height}, {-coinSize - 36.0f, 0.0f});
    Label* value = b.Text(valueNode, "0", total ? 54.0f : 40.0f, total ? "gold" : "text", "bold");
    value->align = HAlign::Right;
    value->shadowOffset = {0.0f, -3.0f};
    value->shadowBlur = 6.0f;

    auto* counter = row->AddComponent<ScoreText>();
    counter->txtValue = value;
    counter->Icon = coin;
    counter->soundFx = row->AddComponent<SoundFx>();
    counter->soundFx->clip = "sfx/tick";
    return counter;
}

// A time on the complete screen: a badge (a clock or the stars it stands for) and the time.
Label* TimeChip(UIBuilder& b, Object* card, const std::string& name, float x, const char* badge,
                float badgeSize, const std::string& badgeColor, const std::string& valueColor) {
    // The badge is a string drawn in the icon font, so it may hold several glyphs, such as three
    // stars. It covers 12 to 112 of the chip and the value 116 to 276. The value is anchored right
    // but aligned left, so its first digit stays in place when the text changes width.
    Object* chip = b.Node(card, name, {0.5f, 1.0f}, {290.0f, 54.0f}, {x, -318.0f});
    UIImage* back = b.Fill(chip, "track", 27.0f);
    back->raycastTarget = false;
    Object* icon = b.Node(chip, "Badge", {0.0f, 0.5f}, {100.0f, 54.0f}, {12.0f, 0.0f});
    b.IconText(icon, badge, badgeSize, badgeColor);
    Object* value = b.Node(chip, "Value", {1.0f, 0.5f}, {160.0f, 54.0f}, {-14.0f, 0.0f});
    Label* label = b.Text(value, "00:00:00", 28.0f, valueColor, "bold");
    label->align = HAlign::Left;
    return label;
}

// Lays the card out from two ends: everything down to the InAll line is offset from the card's
// top, the buttons from its bottom. A change of the card's height therefore moves the two groups
// apart or into each other.
UIComplete* BuildComplete(UIBuilder& b, Object* popups) {
    auto [root, card] = PopupRoot(b, popups, "UIComplete", {1040.0f, 1010.0f});
    auto* screen = root->AddComponent<UIComplete>();
    screen->completeSound = root->AddComponent<SoundFx>();
    screen->completeSound->clip = "sfx/claim";
    screen->starSound = card->AddComponent<SoundFx>();
    screen->starSound->clip = "sfx/star";

    // A soft glow behind the stars, shown while the screen is up.
    Object* glow = b.Node(card, "WinGlow", {0.5f, 1.0f}, {560.0f, 170.0f}, {0.0f, -200.0f});
    UIImage* g = b.Fill(glow, "gold", 85.0f);
    // The fill itself is fully transparent. The light comes from its shadow, which is blurred
    // widely and has no offset, so it spreads evenly round the shape.
    g->color.w = 0.0f;
    g->style.shadowBlur = 110.0f;
    g->style.shadowOffset = Vec2(0.0f);
    g->style.shadowColor = Vec4(Vec3(b.Color("gold")), 0.22f);
    g->raycastTarget = false;
    screen->winParticle = glow;

    // The title is made with an empty text and then tied to a string table key, as are the other
    // keyed labels in these builders, so the words belong in the table and not here.
    Keyed(CardTitle(b, card, "", -50.0f, 70.0f), "level.complete.title");

    Object* stars = b.Node(card, "Stars", {0.5f, 1.0f}, {600.0f, 200.0f}, {0.0f, -150.0f});
    screen->Stars = stars;
    const float xs[3] = {-190.0f, 0.0f, 190.0f};
    const float ys[3] = {-16.0f, 14.0f, -16.0f};
    const float sizes[3] = {150.0f, 185.0f, 150.0f};
    // The three arrays are read by the same index, left to right. The middle star is larger and
    // sits 30 higher than its neighbours; its sides reach 92.5 from the centre and the outer stars
    // begin at 115, which leaves a gap of 22.5.
    for (int i = 0; i < 3; ++i) {
        Object* slot = b.Node(stars, "Star", {0.5f, 0.5f}, {sizes[i], sizes[i]}, {xs[i], ys[i]});
        // The unlit star is the slot's own picture; the lit one, its first child, covers it.
        auto* unlit = slot->AddComponent<Label>();
        unlit->fontName = "icons";
        // Must stay equal to the lit star's font size below, or the unlit one would show round its
        // edges. For the middle slot both are 185 * 0.82 = 151.7.
        unlit->fontSize = sizes[i] * 0.82f;
        unlit->SetText(Icon::Star);
        unlit->color = Vec4(Vec3(b.Color("secondary")), 1.0f);
        unlit->outlineWidth = 3.0f;
        unlit->outlineColor = Vec4(0.0f, 0.0f, 0.0f, 0.35f);
        Object* lit = Stretched(b, slot, "Lit");
        Label* shine = b.IconText(lit, Icon::Star, sizes[i] * 0.82f, "gold");
        shine->outlineWidth = 3.0f;
        shine->outlineColor = Vec4(0.75f, 0.42f, 0.05f, 1.0f);
        shine->shadowOffset = Vec2(0.0f);
        shine->shadowBlur = 24.0f;
        shine->shadowColor = Vec4(1.0f, 0.75f, 0.2f, 0.55f);
        // The slots start unlit, so a star shows as earned only after its first child is switched
        // on.
        lit->SetActive(false);
    }

    // The run's time beside the times the stars ask for.
    static const std::string twoStars = std::string(Icon::Star) + Icon::Star;
    // Built from twoStars, so it has to come after it. Both strings are static, which keeps the
    // c_str() pointers passed to TimeChip valid after this function returns.
    static const std::string threeStars = twoStars + Icon::Star;
    screen->txtFinishTime = TimeChip(b, card, "FinishTime", -310.0f, Icon::Clock, 30.0f, "accent", "text");
    screen->txtTime3Star = TimeChip(b, card, "Time3Star", 0.0f, threeStars.c_str(), 22.0f, "gold", "textDim");
    screen->txtTime2Star = TimeChip(b, card, "Time2Star", 310.0f, twoStars.c_str(), 22.0f, "gold", "textDim");

    Object* golds = b.Node(card, "Golds");
    // Covers the whole card, so the rows' offsets count from the card's top, like those of the
    // nodes placed directly on the card.
    golds->GetComponent<RectTransform>()->Stretch();
    // The screen is given just this parent, and the counters that AmountRow returns are dropped. A
    // row can then be found only by its name or its place among the children, so keep both when
    // editing the list.
    screen->Golds = golds;
    // The plain rows are 76 high and 76 apart, so they touch: 392, 468, 544, ending at 620. The
    // total row starts 16 lower at 636 and, being 100 high, ends at 736. A further row means
    // moving everything below it.
    AmountRow(b, golds, "Coins & flips", "level.complete.coins", Icon::Coin, -392.0f, false);
    AmountRow(b, golds, "Level reward", "level.complete.reward", Icon::Flag, -468.0f, false);
    AmountRow(b, golds, "Time bonus", "level.complete.time_bonus", Icon::Clock, -544.0f, false);
    AmountRow(b, golds, "Total", "level.complete.total", Icon::Trophy, -636.0f, true);

    // This line fills 746 to 790 from the top of the 1010 high card. The buttons' top edge is at
    // 1010 - 64 - 120 = 826, and the amount pill rises 31.9 above that, to about 794, so only some
    // 4 units are left between them.
    Object* inAll = b.Node(card, "InAll", {0.5f, 1.0f}, {900.0f, 44.0f}, {0.0f, -746.0f});
    screen->txtInAll = b.Text(inAll, "", 28.0f, "textDim", "bold");

    const Vec2 buttonSize(440.0f, 120.0f);
    ButtonParts ads = BuildButton(b, card,
                                  ButtonDef("AdsButton")
                                      .Key("level.complete.x3")
                                      .Icon(Icon::Play)
                                      .At({0.5f, 0.0f}, {-245.0f, 64.0f})
                                      .Size(buttonSize)
                                      .Secondary());
    screen->AdsButton = ads.button;
    screen->txtRewardTitle = ads.caption;
    screen->txtRewardAds = AmountPill(b, ads.object, {210.0f, 58.0f});
    // Takes exactly the same place and size as AdsButton, so just one of the two may be active at
    // a time. It is built second and switched off below, which makes the ad button the one shown
    // at first.
    Button* free = BuildButton(b, card,
                               ButtonDef("AdsFree")
                                   .Key("level.complete.free_x3")
                                   .Icon(Icon::Gift)
                                   .At({0.5f, 0.0f}, {-245.0f, 64.0f})
                                   .Size(buttonSize)
                                   .Secondary())
                       .button;
    screen->AdsFree = free;
    // Each of the two reward buttons has a pill of its own, so an amount written to one label does
    // not appear on the other.
    screen->txtRewardAdsFree = AmountPill(b, &free->GetObject(), {210.0f, 58.0f});
    free->GetObject().SetActive(false);
    Button* next = BuildButton(b, card,
                               ButtonDef("btnNext")
                                   .Key("level.complete.next")
                                   .Icon(Icon::ChevronRight)
                                   .At({0.5f, 0.0f}, {245.0f, 64.0f})
                                   .Size(buttonSize))
                       .button;
    // The screen gets both the object, which is what is switched on and off, and the Button
    // component, which the autopilot asks for. It starts hidden, so the screen offers no way on
    // until the object is activated.
    screen->btnNext = &next->GetObject();
    screen->btnNext->SetActive(false);
    screen->nextButton = next;
    return screen;
}

// One popup serves two kinds of failure. Its title, badge, and amounts are shared, while the
// buttons are in two groups that lie over each other on the card. As built, it is set for a crash:
// the title says so and the time-up group is off.
UIFail* BuildFail(UIBuilder& b, Object* popups) {
    auto [root, card] = PopupRoot(b, popups, "UIFail", {900.0f, 860.0f});
    auto* screen = root->AddComponent<UIFail>();
    screen->failSound = root->AddComponent<SoundFx>();
    screen->failSound->clip = "sfx/crash";
    Object* badge = b.Node(card, "Badge", {0.5f, 1.0f}, {150.0f, 150.0f}, {0.0f, -120.0f});
    UIImage* disc = b.Fill(badge, "accent");
    disc->color.w = 0.16f;
    disc->style.circle = true;
    b.IconText(badge, Icon::LifeRing, 76.0f, "accent");
    screen->txtTitle = Keyed(CardTitle(b, card, "", -265.0f, 72.0f), "level.fail.crashed");

    // The amounts of a failed run: nothing is earned.
    const char* captions[4] = {"LEVEL", "TIME", "FLIPS", "TOTAL"};
    const char* captionKeys[4] = {"level.fail.level", "level.fail.time", "level.fail.flips",
                                  "level.fail.total"};
    // Holds the addresses of the screen's fields, so the loop can store each new label straight
    // into the screen. captions, captionKeys and targets are matched by index: changing the order
    // in one of them alone would send a value to the wrong chip.
    Label** targets[4] = {&screen->txtLevel, &screen->txtTime, &screen->txtFlip, &screen->txtTotal};
    for (int i = 0; i < 4; ++i) {
        // The four chips are centred at -300, -100, 100 and 300. At 180 wide they stand 20 apart
        // and take up 780 of the card's 900. The entry in captions serves as the node's name only.
        Object* chip =
            b.Node(card, captions[i], {0.5f, 1.0f}, {180.0f, 110.0f}, {-300.0f + 200.0f * i, -400.0f});
        UIImage* back = b.Fill(chip, "track", 22.0f);
        back->raycastTarget = false;
        Object* cap = b.Node(chip, "Caption", {0.5f, 1.0f}, {170.0f, 36.0f}, {0.0f, -10.0f});
        Keyed(b.Text(cap, "", 22.0f, "textDim", "bold"), captionKeys[i]);
        Object* val = b.Node(chip, "Value", {0.5f, 0.0f}, {170.0f, 60.0f}, {0.0f, 8.0f});
        *targets[i] = b.Text(val, "0", 38.0f, "text", "bold");
    }

    // Stretched over the whole card, so buttons in this group are placed as if they were the
    // card's own children, and switching this one object shows or hides them together.
    Object* crash = Stretched(b, card, "CrashButton");
    screen->CrashButton = crash;
    screen->btnContinue = BuildButton(b, crash,
                                      ButtonDef("btnContinue")
                                          .Key("level.revive")
                                          .Icon(Icon::Play)
                                          .At({0.5f, 0.0f}, {0.0f, 170.0f})
                                          .Size({520.0f, 124.0f}))
                              .button;
    screen->btnReplay = BuildButton(b, crash,
                                    ButtonDef("btnReplay")
                                        .Key("level.replay")
                                        .Icon(Icon::Replay)
                                        .At({0.5f, 0.0f}, {0.0f, 50.0f})
                                        .Size({360.0f, 90.0f})
                                        .Secondary())
                            .button;
    Object* timeUp = Stretched(b, card, "TimeUpButton");
    screen->TimeUpButton = timeUp;
    // Has the same node name as the crash group's replay button but another parent, so a search by
    // name is ambiguous. The screen keeps the two in separate fields, and the autopilot picks one
    // by asking TimeUpVariant().
    screen->btnReplayTimeUp = BuildButton(b, timeUp,
                                          ButtonDef("btnReplay")
                                              .Key("level.replay")
                                              .Icon(Icon::Replay)
                                              .At({0.5f, 0.0f}, {0.0f, 120.0f})
                                              .Size({520.0f, 124.0f}))
                                  .button;
    // Must start off because the crash group is on: both groups cover the card, and their buttons
    // would overlap.
    timeUp->SetActive(false);
    return screen;
}

// Offers to go on with more time, and is a separate popup from UIFail in its time-up form, which
// has a replay button but no way to continue.
UITimeUp* BuildTimeUp(UIBuilder& b, Object* popups) {
    auto [root, card] = PopupRoot(b, popups, "UITimeUp", {860.0f, 860.0f});
    auto* screen = root->AddComponent<UITimeUp>();
    Object* clock = b.Node(card, "Clock", {0.5f, 1.0f}, {170.0f, 170.0f}, {0.0f, -60.0f});
    UIImage* ring = b.Fill(clock, "gold");
    ring->style.circle = true;
    ring->style.ringWidth = 8.0f;
    b.IconText(clock, Icon::Clock, 86.0f, "gold");
    Keyed(CardTitle(b, card, "", -250.0f, 72.0f), "level.fail.time_up");
    Object* extra = b.Node(card, "Extra", {0.5f, 1.0f}, {500.0f, 110.0f}, {0.0f, -360.0f});
    screen->txtTime = b.Text(extra, "+30", 96.0f, "gold", "bold");
    Object* unit = b.Node(card, "Unit", {0.5f, 1.0f}, {600.0f, 40.0f}, {0.0f, -472.0f});
    Keyed(b.Text(unit, "", 28.0f, "textDim"), "level.time_up.more");
    screen->btnContinue = BuildButton(b, card,
                                      ButtonDef("btnContinue")
                                          .Key("level.continue")
                                          .Icon(Icon::Play)
                                          .At({0.5f, 0.0f}, {0.0f, 170.0f})
                                          .Size({520.0f, 124.0f}))
                              .button;
    screen->btnReplay = BuildButton(b, card,
                                    ButtonDef("btnReplay")
                                        .Key("level.replay")
                                        .Icon(Icon::Replay)
                                        .At({0.5f, 0.0f}, {0.0f, 56.0f})
                                        .Size({360.0f, 90.0f})
                                        .Secondary())
                            .button;
    return screen;
}

// A key cap: a small raised square with a letter or an arrow.
void KeyCap(UIBuilder& b, Object* parent, float x, const char* text, bool icon, float width = 58.0f) {
    // The icon flag chooses the font below, so it has to match the text: Icon constants need true,
    // plain letters such as "Esc" need false. A label longer than one character also needs a
    // larger width than the default.
    Object* cap = b.Node(parent, "Key", {0.0f, 0.5f}, {width, 50.0f}, {x, 0.0f});
    UIImage* face = b.Fill(cap, "secondary", 10.0f);
    face->style.gradientBottom = b.Color("secondaryDark");
    face->style.outlineWidth = 1.5f;
    face->style.outlineColor = b.Color("panelEdge");
    face->style.shadowBlur = 6.0f;
    face->style.shadowOffset = {0.0f, -3.0f};
    face->raycastTarget = false;
    if (icon)
        b.IconText(cap, text, 24.0f, "text");
    else
        b.Text(cap, text, 24.0f, "text", "bold");
}

// One line of the key help: up to two keys and what they do.
void KeyRow(UIBuilder& b, Object* panel, float y, const char* first, bool firstIcon, const char* second,
            const std::string& action, float firstWidth = 58.0f) {
    // action is used twice, as the node's name and as the string table key of the text.
    Object* row = b.Node(panel, action, {0.0f, 1.0f}, {500.0f, 56.0f}, {20.0f, y});
    KeyCap(b, row, 24.0f, first, firstIcon, firstWidth);
    // second may be null for an action with a single key, and when given it is drawn as a letter,
    // never as an icon. With the default width the first cap covers 24 to 82 and the second 92 to
    // 150, which leaves the action text, starting at 200, clear.
    if (second)
        KeyCap(b, row, 24.0f + firstWidth + 10.0f, second, false);
    Object* text = b.Node(row, "Action", {0.0f, 0.5f}, {280.0f, 50.0f}, {200.0f, 0.0f});
    Keyed(b.Text(text, "", 27.0f, "textDim"), action)->align = HAlign::Left;
}

// The key names are written out here and are not read from the input bindings, so a changed
// binding has to be changed in this list as well.
Object* BuildKeyHelp(UIBuilder& b, Object* card) {
    Object* panel = b.Node(card, "KeyHelp", {0.5f, 1.0f}, {540.0f, 540.0f}, {290.0f, -170.0f});
    UIImage* back = b.Fill(panel, "track", 26.0f);
    back->style.outlineWidth = 1.5f;
    back->style.outlineColor = b.Color("panelEdge");
    back->raycastTarget = false;
    Object* head = b.Node(panel, "Heading", {0.0f, 1.0f}, {480.0f, 50.0f}, {20.0f, -24.0f});
    Object* headIcon = b.Node(head, "Icon", {0.0f, 0.5f}, {50.0f, 50.0f}, {24.0f, 0.0f});
    b.IconText(headIcon, Icon::Keyboard, 30.0f, "accent");
    Object* headText = b.Node(head, "Text", {0.0f, 0.5f}, {400.0f, 50.0f}, {84.0f, 0.0f});
    Keyed(b.Text(headText, "", 28.0f, "text", "bold"), "level.keys.title")->align = HAlign::Left;
    // The rows are 56 high and 58 apart, the first at 84 and the sixth at 374, ending at 430. The
    // controller note is placed from the bottom and begins at 540 - 18 - 76 = 446, so a seventh
    // row needs a taller panel.
    KeyRow(b, panel, -84.0f, Icon::ArrowRight, true, "W", "level.keys.throttle");
    KeyRow(b, panel, -142.0f, Icon::ArrowLeft, true, "S", "level.keys.brake");
    KeyRow(b, panel, -200.0f, Icon::ArrowUp, true, "A", "level.keys.lean_back");
    KeyRow(b, panel, -258.0f, Icon::ArrowDown, true, "D", "level.keys.lean_forward");
    KeyRow(b, panel, -316.0f, "Esc", false, nullptr, "level.keys.pause", 70.0f);
    KeyRow(b, panel, -374.0f, "R", false, nullptr, "level.keys.restart");
    Object* pad = b.Node(panel, "Gamepad", {0.5f, 0.0f}, {490.0f, 76.0f}, {0.0f, 18.0f});
    Label* padText = Keyed(b.Text(pad, "", 22.0f, "textDim"), "level.keys.controller");
    padText->wrap = true;
    return panel;
}

UIPause* BuildPause(UIBuilder& b, Object* popups) {
    auto [root, card] = PopupRoot(b, popups, "UIPause", {1240.0f, 720.0f}, 0.6f);
    auto* screen = root->AddComponent<UIPause>();
    Keyed(CardTitle(b, card, "", -50.0f, 76.0f), "level.pause.title");
    // Centre of the button column, left of the card's middle. The 480 wide buttons cover -530 to
    // -50, and the key help, 540 wide and centred at 290, covers 20 to 560, so the two columns
    // stay 70 apart.
    const float x = -290.0f;
    screen->btnContinue = BuildButton(b, card,
                                      ButtonDef("btnContinue")
                                          .Key("level.continue")
                                          .Icon(Icon::Play)
                                          .At({0.5f, 1.0f}, {x, -176.0f})
                                          .Size({480.0f, 116.0f}))
                              .button;
    screen->btnRestart = BuildButton(b, card,
                                     ButtonDef("btnRestart")
                                         .Key("level.pause.restart")
                                         .Icon(Icon::Replay)
                                         .At({0.5f, 1.0f}, {x, -320.0f})
                                         .Size({480.0f, 96.0f})
                                         .Secondary())
                             .button;
    screen->btnSettings = BuildButton(b, card,
                                      ButtonDef("btnSettings")
                                          .Key("level.pause.settings")
                                          .Icon(Icon::Cog)
                                          .At({0.5f, 1.0f}, {x, -440.0f})
                                          .Size({480.0f, 96.0f})
                                          .Secondary())
                              .button;
    screen->btnHome = BuildButton(b, card,
                                  ButtonDef("btnHome")
                                      .Key("level.pause.garage")
                                      .Icon(Icon::Home)
                                      .At({0.5f, 1.0f}, {x, -560.0f})
                                      .Size({480.0f, 96.0f})
                                      .Secondary())
                          .button;
    screen->keyHelp = BuildKeyHelp(b, card);
    return screen;
}

// Whether there is a level to skip to is not looked at here. The check is made in Hook's showSkip
// before it opens this popup, so code that opens the popup some other way has to make it too.
UISkipLevel* BuildSkip(UIBuilder& b, Object* popups) {
    auto [root, card] = PopupRoot(b, popups, "UISkipLevel", {860.0f, 720.0f});
    auto* screen = root->AddComponent<UISkipLevel>();
    Keyed(CardTitle(b, card, "", -110.0f, 64.0f), "level.skip.title");
    Object* text = b.Node(card, "Text", {0.5f, 1.0f}, {700.0f, 120.0f}, {0.0f, -240.0f});
    Label* body = Keyed(b.Text(text, "", 32.0f, "textDim"), "level.skip.body");
    body->wrap = true;
    screen->btnSkip = BuildButton(b, card,
                                  ButtonDef("btnSkip")
                                      .Key("level.skip.skip")
                                      .Icon(Icon::Play)
                                      .At({0.5f, 0.0f}, {0.0f, 190.0f})
                                      .Size({520.0f, 124.0f}))
                          .button;
    screen->btnClose = BuildButton(b, card,
                                   ButtonDef("btnClose")
                                       .Key("level.skip.no_thanks")
                                       .At({0.5f, 0.0f}, {0.0f, 70.0f})
                                       .Size({360.0f, 90.0f})
                                       .Secondary())
                           .button;
    return screen;
}

// A settings row: caption on the left, a swap button on the right whose icon and caption show
// the setting's two states.
struct SettingRowDef {
    // Names the row's node and is not shown to the player.
    std::string name;
    std::string caption; // keys of the string table, as are the two states' texts
    const char* icon;
    // Offset from the card's top; the rows below use steps of 95, from -325 to -705.
    float y;
    // "On" and "off" simply mean the first and second state. For the controls row on is buttons
    // and off is steering; for the side row on is right and off is left.
    const char* onGlyph;
    const char* offGlyph;
    const char* onText;
    const char* offText;
};
// Builds the row and fills swap, which belongs to the GameSetting, with all it needs to show
// either state. It attaches no click handler, so the caller has to listen to the returned button.
Button* SettingRow(UIBuilder& b, Object* card, const SettingRowDef& def, SwapIcon& swap) {
    const std::string& caption = def.caption;
    const char* onGlyph = def.onGlyph;
    const char* onText = def.onText;
    const float y = def.y;
    Object* row = b.Node(card, def.name, {0.5f, 1.0f}, {700.0f, 96.0f}, {0.0f, y});
    Object* iconNode = b.Node(row, "Icon", {0.0f, 0.5f}, {60.0f, 60.0f}, {10.0f, 0.0f});
    b.IconText(iconNode, def.icon, 34.0f, "accent");
    Object* cap = b.Node(row, "Caption", {0.0f, 0.5f}, {320.0f, 80.0f}, {90.0f, 0.0f});
    Keyed(b.Text(cap, "", 34.0f), caption)->align = HAlign::Left;
    // The button is always built with the look of the "on" state, as nothing here reads the stored
    // setting. The true state has to be applied through swap afterwards.
    ButtonParts button = BuildButton(b, row,
                                     ButtonDef("Button")
                                         .Key(onText)
                                         .Icon(onGlyph)
                                         .At({1.0f, 0.5f}, {-10.0f, 0.0f})
                                         .Size({280.0f, 84.0f})
                                         .Secondary());
    // Points at the icon and caption labels of the button just made, so the swap is usable only
    // while this row exists.
    swap.icon = button.icon;
    swap.caption = button.caption;
    swap.onGlyph = onGlyph;
    swap.offGlyph = def.offGlyph;
    swap.onText = onText;
    swap.offText = def.offText;
    swap.onColor = b.Color("accent");
    swap.offColor = b.Color("textDim");
    return button.button;
}

// Puts two components on the root: GameSetting carries out the changes and holds the rows' swap
// icons, and UISetting is the popup itself and keeps a pointer to it. The click handlers below all
// go to GameSetting.
UISetting* BuildSetting(UIBuilder& b, Object* popups) {
    auto [root, card] = PopupRoot(b, popups, "UISetting", {860.0f, 1070.0f}, 0.5f);
    auto* screen = root->AddComponent<UISetting>();
    auto* setting = root->AddComponent<GameSetting>();
    screen->setting = setting;
    Keyed(CardTitle(b, card, "", -80.0f, 60.0f), "level.settings.title");

    // The hidden debug counter sits on the title.
    Object* tap = b.Node(card, "DebugTap", {0.5f, 1.0f}, {420.0f, 100.0f}, {0.0f, -80.0f});
    // Gives the button an area to be tapped; with an alpha of 0 it does not cover the title
    // beneath it.
    UIImage* tapArea = tap->AddComponent<UIImage>();
    tapArea->color = Vec4(0.0f);
    Button* tapButton = tap->AddComponent<Button>();
    tapButton->navigable = false; // a hidden switch, not a control to walk the keys over
    // The same tint for all four states, so the hidden button gives no sign when it is pointed at
    // or pressed.
    tapButton->tints = StateTints{Vec4(1.0f), Vec4(1.0f), Vec4(1.0f), Vec4(1.0f)};
    // The handlers in this function capture the raw GameSetting pointer, so they must not run once
    // that component is gone. They are registered through the component's own Listen, not directly
    // on the button.
    setting->Listen(tapButton->onClick, [setting] { setting->CountDebug(); });

    Object* quality = b.Node(card, "Quality", {0.5f, 1.0f}, {700.0f, 110.0f}, {0.0f, -210.0f});
    UIImage* track = b.Fill(quality, "track", 55.0f);
    track->raycastTarget = false;
    // The quality steps make no click sound, as they never have.
    setting->btnPrev = BuildButton(b, quality,
                                   ButtonDef("btnPrev")
                                       .Icon(Icon::ChevronLeft)
                                       .Round()
                                       .Silent()
                                       .At({0.0f, 0.5f}, {10.0f, 0.0f})
                                       .Size({90.0f, 90.0f}))
                           .button;
    setting->btnNext = BuildButton(b, quality,
                                   ButtonDef("btnNext")
                                       .Icon(Icon::ChevronRight)
                                       .Round()
                                       .Silent()
                                       .At({1.0f, 0.5f}, {-10.0f, 0.0f})
                                       .Size({90.0f, 90.0f}))
                           .button;
    // The side insets keep the name clear of the step buttons: each is 90 wide and starts 10 in,
    // so it ends at 100, and the text area begins at 110.
    Object* name = Stretched(b, quality, "txtQuality", Vec4(110.0f, 0.0f, 110.0f, 0.0f));
    // Just a starting text, the third of the quality keys; the stored quality is not read here.
    setting->txtQuality = Keyed(b.Text(name, "", 38.0f, "text", "bold"), GameSetting::QualityKeys[2]);
    // The handlers pass a step of -1 or 1 and no target level, so what happens at either end of
    // the range is decided in ChangeQuality.
    setting->Listen(setting->btnPrev->onClick, [setting] { setting->ChangeQuality(-1); });
    setting->Listen(setting->btnNext->onClick, [setting] { setting->ChangeQuality(1); });

    Button* sound = SettingRow(b, card,
                               {.name = "Sound",
                                .caption = "level.settings.sound",
                                .icon = Icon::Volume,
                                .y = -325.0f,
                                .onGlyph = Icon::VolumeUp,
                                .offGlyph = Icon::VolumeOff,
                                .onText = "level.settings.on",
                                .offText = "level.settings.off"},
                               setting->imgSound);
    setting->Listen(sound->onClick, [setting] { setting->ChangeSound(); });
    // Both states use the same glyph, so for music only the caption and the colour tell on from
    // off.
    Button* music = SettingRow(b, card,
                               {.name = "Music",
                                .caption = "level.settings.music",
                                .icon = Icon::Music,
                                .y = -420.0f,
                                .onGlyph = Icon::Music,
                                .offGlyph = Icon::Music,
                                .onText = "level.settings.on",
                                .offText = "level.settings.off"},
                               setting->imgMusic);
    setting->Listen(music->onClick, [setting] { setting->ChangeMusic(); });
    Button* control = SettingRow(b, card,
                                 {.name = "Controls",
                                  .caption = "level.settings.controls",
                                  .icon = Icon::Motorcycle,
                                  .y = -515.0f,
                                  .onGlyph = Icon::Gamepad,
                                  .offGlyph = Icon::Replay,
                                  .onText = "level.settings.buttons",
                                  .offText = "level.settings.steer"},
                                 setting->imgControl);
    setting->Listen(control->onClick, [setting] { setting->ChangeDriver(); });
    Button* side = SettingRow(b, card,
                              {.name = "Buttons side",
                               .caption = "level.settings.side",
                               .icon = Icon::Flag,
                               .y = -610.0f,
                               .onGlyph = Icon::ArrowRight,
                               .offGlyph = Icon::ArrowLeft,
                               .onText = "level.settings.right",
                               .offText = "level.settings.left"},
                              setting->imgDirect);
    setting->Listen(side->onClick, [setting] { setting->ChangeDirect(); });
    Button* ghost = SettingRow(b, card,
                               {.name = "Ghost rider",
                                .caption = "ghost.setting.caption",
                                .icon = Icon::User,
                                .y = -705.0f,
                                .onGlyph = Icon::Check,
                                .offGlyph = Icon::Stop,
                                .onText = "ghost.setting.on",
                                .offText = "ghost.setting.off"},
                               setting->imgGhost);
    setting->Listen(ghost->onClick, [setting] { setting->ChangeGhost(); });
    // The ads consent: change the answer, or forget it (shown only where the choice is asked for).
    ButtonParts privacy = BuildButton(b, card,
                                      ButtonDef("btnPrivacy", "")
                                          .Icon(Icon::Shield)
                                          .Secondary()
                                          .At({0.5f, 0.0f}, {-185.0f, 205.0f})
                                          .Size({350.0f, 78.0f}));
    ButtonParts reset = BuildButton(b, card,
                                    ButtonDef("btnResetConsent", "")
                                        .Icon(Icon::Undo)
                                        .Secondary()
                                        .At({0.5f, 0.0f}, {185.0f, 205.0f})
                                        .Size({350.0f, 78.0f}));
    // These two buttons are defined with an empty text, so the caption pointer is checked before
    // the key is set on it. The other captioned buttons get their key through ButtonDef.
    if (privacy.caption)
        privacy.caption->SetTextKey("ads.settings.privacy");
    if (reset.caption)
        reset.caption->SetTextKey("ads.settings.reset");
    // Unlike the rows above, these two get no click handler here; the screen is given the pointers
    // and has to see to both their clicks and their visibility.
    screen->btnPrivacy = privacy.button;
    screen->btnResetConsent = reset.button;

    screen->btnClose = BuildButton(b, card,
                                   ButtonDef("btnClose")
                                       .Key("level.settings.done")
                                       .Icon(Icon::Check)
                                       .At({0.5f, 0.0f}, {0.0f, 70.0f})
                                       .Size({420.0f, 110.0f}))
                           .button;
    return screen;
}

} // namespace

// The returned struct gives direct access to the new screens. The registered callback below
// ignores it, since the popups are later opened by type.
LevelScreensBuilt BuildLevelScreens(UIBuilder& b, Object* popups) {
    LevelScreensBuilt built;
    built.complete = BuildComplete(b, popups);
    built.fail = BuildFail(b, popups);
    built.timeUp = BuildTimeUp(b, popups);
    built.pause = BuildPause(b, popups);
    built.setting = BuildSetting(b, popups);
    built.skip = BuildSkip(b, popups);
    return built;
}

// The callbacks capture nothing and look up the singletons when they run, so none of them holds on
// to the controller passed in here. Hooking the same controller again simply replaces them.
void LevelScreensLink::Hook(LevelController& controller) {
    LevelController* c = &controller;
    c->screens.showComplete = [] { UIManager::ShowPopup<UIComplete>(true); };
    c->screens.showFail = [] { UIManager::ShowPopup<UIFail>(true); };
    c->screens.showTimeUp = [] { UIManager::ShowPopup<UITimeUp>(true); };
    c->screens.showSkip = [] {
        DataManager* dm = DataManager::Instance();
        LevelController* controller = LevelController::instance();
        // The very last level leads nowhere: no skip offer, the normal fail path instead.
        if (dm && controller && !UISkipLevel::CanSkip(*dm)) {
            // Reached only when both singletons exist and CanSkip says no; if either is missing,
            // the skip offer is shown. The return keeps the offer from opening on top of the fail
            // path. ShowAdsFail must not lead straight back to showSkip from here, or the two
            // would call each other without end.
            controller->ShowAdsFail();
            return;
        }
        UIManager::ShowPopup<UISkipLevel>(true);
    };
    c->screens.showPause = [] { UIManager::ShowPopup<UIPause>(false); };
    c->screens.hideScreens = [] { UIManager::HideAll(); };
}

// Waits for the player data by looking again on each update, since the scene may be up before the
// data is loaded. The flag then limits the work to one time, so a quality changed later in the
// settings is not overwritten from here.
void LevelScreensLink::Update() {
    if (!qualityApplied) {
        DataManager* dm = DataManager::Instance();
        if (dm && dm->dataLoaded) {
            GameSetting::ApplyStoredQuality(GetWorld());
            qualityApplied = true;
        }
    }
}

// Does the set-up that needs no scene at once, and leaves the rest to the callback given to
// AddScreens.
void RegisterLevelScreens(World& world, const LevelScreensDef& def) {
    LevelSeams(world);
    // What the menu autopilot taps on these screens: Next, close the skip offer, replay, continue.
    AutopilotTable& autopilot = Autopilot(world);
    autopilot.Add(TapOn<UIComplete>("complete next", [](UIComplete& s) { return s.nextButton; }));
    autopilot.Add(TapOn<UISkipLevel>("skip close", [](UISkipLevel& s) { return s.btnClose; }));
    // The fail popup has two replay buttons with only one group showing, so the choice is made
    // when the tap is due and not at registration.
    autopilot.Add(TapOn<UIFail>(
        "fail replay", [](UIFail& s) { return s.TimeUpVariant() ? s.btnReplayTimeUp : s.btnReplay; }));
    autopilot.Add(TapOn<UITimeUp>("time-up replay", [](UITimeUp& s) { return s.btnReplay; }));
    autopilot.Add(TapOn<UIPause>("pause continue", [](UIPause& s) { return s.btnContinue; }));
    // The garage's settings button opens the settings panel over the garage.
    Seams(world).garage.openSettings = [] { UIManager::ShowPopup<UISetting>(false); };
    // def is captured by copy because the callback may run after the caller's object is gone.
    AddScreens(world, "level-screens", [def](UIBuilder& b, Object* popups) {
        World& w = b.GetWorld();
        BuildLevelScreens(b, popups);
        // Hooked up as the scene is built: the level controller (made by level play's content
        // just before) gets its screens.
        if (auto* controller = w.FindObjectOfType<LevelController>(true))
            LevelScreensLink::Hook(*controller);
        // Made whether or not a controller was found, because it also applies the stored quality.
        // A scene without a controller still gets its popups, among them the settings panel that
        // the garage opens.
        w.CreateObject("LevelScreensLink")->AddComponent<LevelScreensLink>();
        // The tap table above is filled in either case; this flag decides only whether a
        // MenuAutopilot is created in the scene.
        if (def.autopilot)
            w.CreateObject("MenuAutopilot")->AddComponent<MenuAutopilot>();
    });
}

} // namespace game
