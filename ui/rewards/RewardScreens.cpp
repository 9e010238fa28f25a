/*
 * Builds the daily calendar, the wheel, the lucky box and the lucky board as object trees and
 * wires their nodes into the popup components. Each popup builder hands over its reward tables and
 * a factory with which the component makes its days, slots, cards or tiles later.
 * RegisterRewardScreens installs the builder, fills the seams through which the garage and the
 * level screens open these popups, and adds the autopilot's taps. The catalogues must outlive the
 * registered builder and the skin must outlive the factories, because both are held by pointer.
 */
#include "ui/rewards/RewardScreens.h"

#include "data/Catalogues.h"
#include "data/DataManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIBuilder.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIParticles.h"
#include "level/ScoreText.h"
#include "shell/AudioController.h"
#include "shell/MenuAutopilot.h"
#include "shell/RouteController.h"
#include "shell/ShellSeams.h"
#include "shell/UIManager.h"
#include "shell/UIToast.h"
#include "ui/common/ScreenKit.h"
#include "ui/garage/UIGarage.h"
#include "ui/level/LevelScreens.h"
#include "ui/rewards/RewardWidgets.h"
#include "ui/rewards/UIDaily.h"
#include "ui/rewards/UIGacha.h"
#include "ui/rewards/UILuckyBoard.h"
#include "ui/rewards/UILuckyBox.h"
#include "ui/rewards/UILuckyCard.h"
#include "ui/rewards/UILuckyWheel.h"

namespace game {

using namespace engine;

namespace {

Label* KeyText(UIBuilder& b, Object* parent, const std::string& key, float size,
               const std::string& color = "text", const std::string& font = "regular") {
    // Created empty because the key supplies the words.
    Label* label = b.Text(parent, "", size, color, font);
    label->SetTextKey(key);
    return label;
}

// ---- The daily calendar.

DayLook Look(Vec4 top, Vec4 bottom, Vec4 edge, float width) {
    // Lets BuildDay state a look in one line; fields not set here keep the defaults of DayLook.
    DayLook look;
    look.top = top;
    look.bottom = bottom;
    look.edge = edge;
    look.edgeWidth = width;
    return look;
}

// Makes one calendar cell. The root carries the item, its background and its button, and the
// children hold the caption, picture, amount, lock and tick. The looks are stored on the item here
// but not applied, since a new cell does not yet know its day.
UIDailyItem* BuildDay(UIBuilder& b, Object* content, float width, float height) {
    // Anchored at the left middle so that the calendar can place days by their distance from the
    // left edge of the row.
    Object* root = b.Node(content, "Day", {0.0f, 0.5f}, {width, height});
    auto* item = root->AddComponent<UIDailyItem>();
    item->imgBg = root->AddComponent<UIImage>();
    item->imgBg->style.radius = 26.0f;
    item->imgBg->style.shadowBlur = 18.0f;
    item->imgBg->style.shadowOffset = {0.0f, -8.0f};
    item->imgBg->style.shadowColor = Vec4(0.0f, 0.0f, 0.0f, 0.5f);
    item->button = root->AddComponent<Button>();
    item->bgNormal =
        Look({0.15f, 0.32f, 0.26f, 1.0f}, {0.09f, 0.2f, 0.17f, 1.0f}, {0.3f, 0.85f, 0.54f, 0.8f}, 2.5f);
    // The active look has the widest edge, 5 against 2.5 and 1.5, so that it stands out in the
    // row.
    item->bgActive = Look(b.Color("accent"), b.Color("accentDark"), b.Color("gold"), 5.0f);
    item->bgLock = Look({0.17f, 0.21f, 0.3f, 1.0f}, {0.11f, 0.14f, 0.21f, 1.0f}, b.Color("panelEdge"), 1.5f);

    Object* day = b.Node(root, "txtDay", {0.5f, 1.0f}, {width, 54.0f}, {0.0f, -34.0f});
    item->txtDay = b.Text(day, "", 32.0f, "text", "bold");
    item->txtDay->shadowOffset = {0.0f, -2.0f};
    item->txtDay->shadowBlur = 4.0f;
    // Sizes follow the cell width: at 196 the node is about 122 across and the badge about 110,
    // which leaves a margin of some 6 units around it.
    Object* thumb = b.Node(root, "Thumb", {0.5f, 0.5f}, {width * 0.62f, width * 0.62f}, {0.0f, 6.0f});
    item->imgThumb = BuildRewardBadge(b, thumb, width * 0.56f);
    Object* number = b.Node(root, "txtNumber", {0.5f, 0.0f}, {width - 16.0f, 50.0f}, {0.0f, 34.0f});
    item->txtNumber = b.Text(number, "", 28.0f, "text", "bold");
    item->txtNumber->shadowOffset = {0.0f, -2.0f};
    item->txtNumber->shadowBlur = 4.0f;

    // Days ahead wear a small lock; claimed days a tick that draws itself in.
    Object* lock = b.Node(root, "Lock", {0.5f, 0.5f}, {46.0f, 46.0f}, {width * 0.24f, -width * 0.16f});
    UIImage* lockDisc = b.Fill(lock, "background");
    lockDisc->style.circle = true;
    // Lowers the alpha of the disc alone, so the picture shows through while the lock icon on top
    // stays clear.
    lockDisc->color.w = 0.55f;
    // Decoration is taken out of raycasts so that a press on it reaches the day's button behind
    // it.
    lockDisc->raycastTarget = false;
    b.IconText(lock, Icon::Lock, 22.0f, "textDim");
    item->lockMark = lock;
    Object* tick = b.Node(root, "Tick", {0.5f, 0.5f}, {width * 0.6f, width * 0.6f}, {0.0f, 6.0f});
    item->imgTick = tick->AddComponent<UIImage>();
    item->imgTick->fillMethod = FillMethod::Radial;
    item->imgTick->style.circle = true;
    item->imgTick->raycastTarget = false;
    // The inset of 10 leaves a ring of the parent image visible around the disc: at width 196 the
    // tick is about 118 across and the disc about 98.
    Object* disc = Stretched(b, tick, "Disc", Vec4(10.0f));
    UIImage* good = b.Fill(disc, "good");
    good->style.circle = true;
    good->style.gradientBottom = Vec4(0.18f, 0.62f, 0.38f, 1.0f);
    good->style.outlineWidth = 3.0f;
    good->style.outlineColor = Vec4(1.0f, 1.0f, 1.0f, 0.8f);
    good->raycastTarget = false;
    b.IconText(disc, Icon::Check, width * 0.26f, "text");
    // The ring that fills is the tick's own image: a pale ring under the green disc.
    item->imgTick->color = Vec4(1.0f);
    // A cell starts unticked; hiding the parent hides the ring, the disc and the check icon
    // together.
    tick->SetActive(false);
    return item;
}

UIDaily* BuildDaily(UIBuilder& b, Object* popups, const Catalogues& catalogues) {
    // The root carries the popup component, while the visible parts hang under the card. The other
    // popups here are put together the same way.
    auto [root, card] = PopupRoot(b, popups, "UIDaily", {1600.0f, 920.0f});
    auto* daily = root->AddComponent<UIDaily>();
    daily->dailyData = catalogues.daily;
    Object* badge = b.Node(card, "Badge", {0.5f, 1.0f}, {130.0f, 130.0f}, {0.0f, -20.0f});
    UIImage* badgeDisc = b.Fill(badge, "gold");
    badgeDisc->style.circle = true;
    badgeDisc->style.gradientBottom = Vec4(0.93f, 0.6f, 0.12f, 1.0f);
    badgeDisc->style.shadowBlur = 30.0f;
    badgeDisc->style.shadowColor = Vec4(1.0f, 0.75f, 0.2f, 0.45f);
    badgeDisc->raycastTarget = false;
    b.IconText(badge, Icon::Gift, 64.0f, "textOnAccent");
    Object* title = b.Node(card, "Title", {0.5f, 1.0f}, {1200.0f, 90.0f}, {0.0f, -176.0f});
    Label* titleText = KeyText(b, title, "rewards.daily.title", 66.0f, "text", "bold");
    titleText->shadowOffset = {0.0f, -5.0f};
    titleText->shadowBlur = 14.0f;
    Object* sub = b.Node(card, "Subtitle", {0.5f, 1.0f}, {1200.0f, 44.0f}, {0.0f, -258.0f});
    KeyText(b, sub, "rewards.daily.subtitle", 30.0f, "textDim");

    // Seven days take 7 * 196 + 6 * 14 = 1456 units, which leaves 72 on either side of the 1600
    // wide card. Change these numbers together with the card's width.
    const float width = 196.0f, height = 290.0f, gap = 14.0f;
    Object* content =
        b.Node(card, "DailyContent", {0.5f, 0.5f}, {7 * width + 6 * gap, height}, {0.0f, -14.0f});
    daily->DailyContent = content;
    const Skin* skin = &b.GetSkin();
    // This can run long after BuildDaily has returned, so it captures the skin pointer and the
    // sizes by value and makes a builder of its own. Capturing b by reference would leave it
    // dangling.
    daily->DailyItem = [skin, width, height, gap](Object* holder) {
        UIBuilder builder(holder->GetWorld(), *skin);
        // Read before the new day is added, so it is that day's index: the third day gets 2 and
        // lands at 2 * 210 = 420. The holder must therefore contain nothing but days, added in
        // order.
        const int index = static_cast<int>(holder->ChildCount());
        UIDailyItem* item = BuildDay(builder, holder, width, height);
        item->GetObject().GetComponent<RectTransform>()->anchoredPosition = {
            static_cast<float>(index) * (width + gap), 0.0f};
        return item;
    };

    Object* timer = b.Node(card, "Timer", {0.5f, 0.0f}, {700.0f, 50.0f}, {0.0f, 228.0f});
    // "Next reward in" ends at the clock and the countdown starts after it, so a longer caption in
    // another language grows to the left instead of running into the numbers.
    Object* timerCaption = b.Node(timer, "Caption", {0.0f, 0.5f}, {395.0f, 50.0f}, {-110.0f, 0.0f});
    Label* caption = KeyText(b, timerCaption, "rewards.daily.nextIn", 28.0f, "textDim");
    // The caption's box ends at -110 + 395 = 285, just before the icon, which runs from 290 to
    // 340; the countdown starts at 350.
    caption->align = HAlign::Right;
    Object* timerIcon = b.Node(timer, "Icon", {0.0f, 0.5f}, {50.0f, 50.0f}, {290.0f, 0.0f});
    b.IconText(timerIcon, Icon::Clock, 30.0f, "textDim");
    Object* timerValue = b.Node(timer, "txtTick", {0.0f, 0.5f}, {300.0f, 50.0f}, {350.0f, 0.0f});
    daily->txtTick = b.Text(timerValue, "00:00:00", 30.0f, "text", "bold");
    // Left alignment keeps the first digit in place while the width of the text changes as it
    // counts.
    daily->txtTick->align = HAlign::Left;

    ButtonParts claim = BuildButton(b, card,
                                    ButtonDef("btnClaim", "CLAIM")
                                        .Icon(Icon::Gift)
                                        .At({0.5f, 0.0f}, {0.0f, 84.0f})
                                        .Size({460.0f, 120.0f}));
    // The key takes over from the literal caption in the definition.
    claim.caption->SetTextKey("rewards.daily.claim");
    claim.button->SetAttention(true);
    daily->btnClaim = claim.button;
    return daily;
}

// ---- The lucky spin.

Object* BuildSlot(UIBuilder& b, Object* content, float radius) {
    // The slot is a small node in the middle of the wheel and its contents are pushed out by
    // radius, so turning the slot alone carries picture and text to their place on the rim.
    Object* slot = b.Node(content, "Slot", {0.5f, 0.5f}, {10.0f, 10.0f});
    // Child 0: the card's picture, out towards the rim.
    RewardBadge* icon = BuildRewardBadge(b, slot, 120.0f);
    icon->GetObject().GetComponent<RectTransform>()->anchoredPosition = {0.0f, radius};
    // Added after the picture, which has to stay child 0. It sits 8 units further out than the
    // picture's centre.
    Object* text = b.Node(slot, "Text", {0.5f, 0.5f}, {190.0f, 70.0f}, {0.0f, radius + 8.0f});
    Label* amount = b.Text(text, "", 50.0f, "gold", "bold");
    amount->outlineWidth = 3.0f;
    amount->outlineColor = Vec4(0.2f, 0.1f, 0.02f, 0.9f);
    amount->shadowOffset = {0.0f, -3.0f};
    amount->shadowBlur = 6.0f;
    return slot;
}

UIGacha* BuildGacha(UIBuilder& b, Object* popups, const Catalogues& catalogues) {
    auto [root, card] = PopupRoot(b, popups, "UIGacha", {1640.0f, 980.0f});
    auto* gacha = root->AddComponent<UIGacha>();
    gacha->cardData = catalogues.cards;

    // The wheel on the left.
    const float diameter = 800.0f;
    // Glow, disc and pointer are all placed from this point; moving one of them by itself would
    // take the pointer off the rim.
    const Vec2 centre(-360.0f, -44.0f);
    Object* glow = b.Node(card, "Glow", {0.5f, 0.5f}, {diameter * 0.9f, diameter * 0.9f}, centre);
    UIImage* glowImage = b.Fill(glow, "gold");
    glowImage->style.circle = true;
    // The fill is fully transparent, which leaves just the blurred gold shadow as a halo behind
    // the wheel.
    glowImage->color.w = 0.0f;
    glowImage->style.shadowBlur = 120.0f;
    glowImage->style.shadowOffset = Vec2(0.0f);
    glowImage->style.shadowColor = Vec4(1.0f, 0.75f, 0.25f, 0.25f);
    glowImage->raycastTarget = false;
    Object* circle = b.Node(card, "Circle", {0.5f, 0.5f}, {diameter, diameter}, centre);
    auto* disc = circle->AddComponent<WheelDisc>();
    disc->raycastTarget = false;
    // A child of the circle, so the slots turn with it.
    Object* content = Stretched(b, circle, "GachaContent");
    // A child of the card and not of the circle, so it stays at the top while the wheel turns. Its
    // y is -44 + 400 + 26 = 382, slightly above the rim.
    Object* pointer = b.Node(card, "Pointer", {0.5f, 0.5f}, {84.0f, 118.0f},
                             {centre.x, centre.y + diameter * 0.5f + 26.0f});
    auto* arrowLook = pointer->AddComponent<WheelPointer>();
    arrowLook->raycastTarget = false;
    // An empty node shared by the pointer's look, through turnOf, and the wheel, through Arrow. It
    // also carries the tick sound.
    Object* arrow = b.Node(pointer, "Arrow");
    arrowLook->turnOf = arrow;
    auto* tick = arrow->AddComponent<SoundFx>();
    tick->clip = "sfx/tick";
    arrow->AddComponent<SoundSource>();

    auto* wheel = card->AddComponent<UILuckyWheel>();
    wheel->Circle = circle;
    wheel->disc = disc;
    wheel->Arrow = arrow;
    wheel->GachaContent = content;
    wheel->tickSound = tick;
    // IGacha::Awake takes the working copies from these two tables, so they must be set before
    // that runs.
    wheel->gachaData = catalogues.gacha;
    wheel->gachaCustomData = catalogues.gachaItem;
    const Skin* skin = &b.GetSkin();
    // 400 - 130 = 270, so a badge 120 high reaches from 210 to 330 and stays inside the rim at
    // 400.
    const float slotRadius = diameter * 0.5f - 130.0f;
    // Captured by value for the same reason as in the calendar: the locals are gone by the time
    // the wheel asks for slots.
    wheel->GachaItem = [skin, slotRadius](Object* holder) {
        UIBuilder builder(holder->GetWorld(), *skin);
        return BuildSlot(builder, holder, slotRadius);
    };
    gacha->luckyGacha = wheel;

    // The side panel: title, collected gold, spin and close.
    const float x = 400.0f;
    // The side panel is centred on x. Its widest parts, 640 units, start at 400 - 320 = 80, clear
    // of the wheel's right edge at -360 + 400 = 40.
    Object* title = b.Node(card, "Title", {0.5f, 1.0f}, {640.0f, 90.0f}, {x, -110.0f});
    gacha->txtTitle = KeyText(b, title, "rewards.gacha.title", 64.0f, "text", "bold");
    gacha->txtTitle->shadowOffset = {0.0f, -5.0f};
    gacha->txtTitle->shadowBlur = 14.0f;
    Object* sub = b.Node(card, "Subtitle", {0.5f, 1.0f}, {640.0f, 44.0f}, {x, -186.0f});
    KeyText(b, sub, "rewards.gacha.free", 30.0f, "textDim");

    Object* won = b.Node(card, "Collected", {0.5f, 0.5f}, {460.0f, 110.0f}, {x, 90.0f});
    UIImage* wonBack = b.Fill(won, "track", 55.0f);
    wonBack->style.outlineWidth = 2.0f;
    wonBack->style.outlineColor = Vec4(Vec3(b.Color("gold")), 0.5f);
    wonBack->raycastTarget = false;
    Object* coin = b.Node(won, "Coin", {0.0f, 0.5f}, {78.0f, 78.0f}, {18.0f, 0.0f});
    CoinBadge(b, coin, 78.0f);
    Object* wonCaption = b.Node(won, "Caption", {0.0f, 0.5f}, {200.0f, 40.0f}, {112.0f, 22.0f});
    KeyText(b, wonCaption, "rewards.gacha.collected", 24.0f, "textDim", "bold")->align = HAlign::Left;
    Object* wonValue = b.Node(won, "Value", {0.0f, 0.5f}, {300.0f, 60.0f}, {112.0f, -16.0f});
    Label* value = b.Text(wonValue, "0", 48.0f, "gold", "bold");
    value->align = HAlign::Left;
    // The counter gets the label it writes to and the coin beside it; it sits on the pill, so the
    // collected amount moves and hides as one piece.
    auto* counter = won->AddComponent<ScoreText>();
    counter->txtValue = value;
    counter->Icon = coin;
    gacha->scoreText = counter;

    ButtonParts spin = BuildButton(b, card,
                                   ButtonDef("TurnButton", "SPIN")
                                       .Icon(Icon::Replay)
                                       .At({0.5f, 0.5f}, {x, -110.0f})
                                       .Size({460.0f, 140.0f}));
    spin.caption->SetTextKey("rewards.gacha.spin");
    spin.button->SetAttention(true);
    gacha->TurnButton = spin.button;
    // A child of the spin button, so it moves and hides with it. The badge has no button of its
    // own, and with raycasts off a press on it still spins.
    Object* video = b.Node(spin.object, "iconVideo", {1.0f, 1.0f}, {76.0f, 76.0f}, {-18.0f, -6.0f});
    UIImage* videoDisc = b.Fill(video, "background");
    videoDisc->style.circle = true;
    videoDisc->style.outlineWidth = 3.0f;
    videoDisc->style.outlineColor = b.Color("gold");
    videoDisc->raycastTarget = false;
    b.IconText(video, Icon::Play, 30.0f, "gold");
    gacha->iconVideo = video;

    ButtonParts close = BuildButton(b, card,
                                    ButtonDef("btnClose", "CLOSE")
                                        .Icon(Icon::Home)
                                        .At({0.5f, 0.5f}, {x, -290.0f})
                                        .Size({340.0f, 96.0f})
                                        .Secondary());
    close.caption->SetTextKey("common.close");
    gacha->closeButton = close.button;

    Object* tickNode = b.Node(card, "txtTick", {0.5f, 0.5f}, {460.0f, 40.0f}, {x, -390.0f});
    gacha->txtTick = b.Text(tickNode, "", 26.0f, "textDim");
    // ShowTick is read here, while the popup is built, so changing it later does not by itself
    // show or hide the line.
    tickNode->SetActive(gacha->ShowTick);

    // The reward card that turns over when the wheel stops.
    Object* panel = Stretched(b, card, "RewardPanel");
    UIImage* veil = b.Fill(panel, "background", 36.0f);
    // Unlike the decoration around it, the veil keeps its raycast setting. Clearing it would let
    // presses through to the spin and close buttons behind.
    veil->color.w = 0.78f;
    Object* reward = b.Node(panel, "Reward", {0.5f, 0.5f}, {500.0f, 600.0f});
    UIImage* face = b.Fill(reward, "panelHigh", 40.0f);
    face->style.gradientBottom = b.Color("secondaryDark");
    face->style.outlineWidth = 4.0f;
    face->style.outlineColor = b.Color("gold");
    face->style.shadowBlur = 70.0f;
    face->style.shadowOffset = Vec2(0.0f);
    face->style.shadowColor = Vec4(1.0f, 0.75f, 0.25f, 0.4f);
    face->raycastTarget = false;
    Object* wonTitle = b.Node(reward, "Title", {0.5f, 1.0f}, {460.0f, 70.0f}, {0.0f, -60.0f});
    KeyText(b, wonTitle, "rewards.gacha.youWon", 44.0f, "gold", "bold");
    Object* thumb = b.Node(reward, "imgThumb", {0.5f, 0.5f}, {260.0f, 260.0f}, {0.0f, 20.0f});
    gacha->imgThumb = BuildRewardBadge(b, thumb, 250.0f);
    Object* valueNode = b.Node(reward, "txtValue", {0.5f, 0.0f}, {460.0f, 90.0f}, {0.0f, 120.0f});
    gacha->txtValue = b.Text(valueNode, "", 76.0f, "text", "bold");
    gacha->txtValue->shadowOffset = {0.0f, -4.0f};
    gacha->txtValue->shadowBlur = 10.0f;
    Object* nameNode = b.Node(reward, "txtName", {0.5f, 0.0f}, {460.0f, 44.0f}, {0.0f, 60.0f});
    gacha->txtName = b.Text(nameNode, "", 30.0f, "textDim", "bold");
    ParticleEmitterDef confetti;
    // Without jitter, a piece thrown straight up at 900 against a gravity of 900 peaks after one
    // second, 450 units up, and falls for the remaining 0.6 seconds of its life.
    confetti.speed = 900.0f;
    confetti.speedJitter = 0.5f;
    confetti.spreadDegrees = 180.0f;
    confetti.gravity = Vec3(0.0f, -900.0f, 0.0f);
    confetti.lifetime = 1.6f;
    confetti.startSize = 22.0f;
    confetti.endSize = 10.0f;
    confetti.startColor = Vec4(1.0f, 0.85f, 0.35f, 1.0f);
    // The end colour has zero alpha, so pieces fade out instead of vanishing at the end of their
    // life.
    confetti.endColor = Vec4(1.0f, 0.5f, 0.2f, 0.0f);
    confetti.planar = true;
    // A fixed seed, so the burst does not depend on the generator of the draw.
    confetti.seed = 11;
    Object* burst = b.Node(panel, "animReward", {0.5f, 0.5f}, {10.0f, 10.0f}, {0.0f, 40.0f});
    auto* particles = burst->AddComponent<UIParticles>(confetti);
    particles->coinLook = false;
    particles->raycastTarget = false;
    gacha->animReward = particles;
    gacha->RewardPanel = panel;
    gacha->Reward = reward;
    // Hidden only after its children are built and stored. The wheel popup switches the whole
    // reward view through this one node.
    panel->SetActive(false);
    return gacha;
}

// ---- The lucky box.

UICardItem* BuildCard(UIBuilder& b, Object* content, Vec2 size) {
    // A card is two faces stacked under one button. Mind the names: CardShow is the back with the
    // question mark, visible from the start, and CardHide is the face with the reward, hidden
    // until the card is turned.
    Object* root = b.Node(content, "Card", {0.5f, 0.5f}, size);
    auto* item = root->AddComponent<UICardItem>();
    UIImage* hit = root->AddComponent<UIImage>();
    // An invisible image over the whole card gives the button its press area, whichever face is
    // up. The faces themselves are out of raycasts.
    hit->color = Vec4(0.0f);
    item->button = root->AddComponent<Button>();
    // The first and last tints are plain white, so just the two middle states change the
    // brightness, by 8 percent up and 10 percent down.
    item->button->tints =
        StateTints{Vec4(1.0f), Vec4(1.08f, 1.08f, 1.08f, 1.0f), Vec4(0.9f, 0.9f, 0.9f, 1.0f), Vec4(1.0f)};

    // The back: the accent with a big question mark and a pale inner frame.
    Object* back = Stretched(b, root, "CardShow");
    UIImage* backFace = b.Fill(back, "accent", 30.0f);
    backFace->style.gradientBottom = b.Color("accentDark");
    backFace->style.outlineWidth = 4.0f;
    backFace->style.outlineColor = Vec4(1.0f, 0.93f, 0.75f, 0.9f);
    backFace->style.shadowBlur = 26.0f;
    backFace->style.shadowOffset = {0.0f, -10.0f};
    backFace->raycastTarget = false;
    Object* frame = Stretched(b, back, "Frame", Vec4(22.0f));
    UIImage* frameLine = b.Fill(frame, "accent", 20.0f);
    // A transparent fill leaves the outline alone, 22 units inside the edge of the back.
    frameLine->color.w = 0.0f;
    frameLine->style.outlineWidth = 3.0f;
    frameLine->style.outlineColor = Vec4(1.0f, 1.0f, 1.0f, 0.45f);
    frameLine->raycastTarget = false;
    Object* mark = Stretched(b, back, "Mark");
    // Scaled with the card: at a height of 390 the mark is about 164 high.
    Label* question = b.Text(mark, "?", size.y * 0.42f, "text", "bold");
    question->shadowOffset = {0.0f, -6.0f};
    question->shadowBlur = 12.0f;
    question->shadowColor = Vec4(0.4f, 0.12f, 0.02f, 0.6f);
    item->CardShow = back;

    // The face: the reward's picture and its amount.
    Object* front = Stretched(b, root, "CardHide");
    UIImage* frontFace = b.Fill(front, "panelHigh", 30.0f);
    frontFace->style.gradientBottom = b.Color("secondaryDark");
    frontFace->style.outlineWidth = 4.0f;
    frontFace->style.outlineColor = b.Color("gold");
    frontFace->style.shadowBlur = 26.0f;
    frontFace->style.shadowOffset = {0.0f, -10.0f};
    frontFace->raycastTarget = false;
    // At a card width of 280 the node is 196 across and the badge about 174. It is raised by 70 to
    // leave room for the amount and the name below.
    Object* thumb = b.Node(front, "Thumb", {0.5f, 0.5f}, {size.x * 0.7f, size.x * 0.7f}, {0.0f, 70.0f});
    item->Thumb = BuildRewardBadge(b, thumb, size.x * 0.62f);
    Object* name = b.Node(front, "txtName", {0.5f, 0.0f}, {size.x - 20.0f, 40.0f}, {0.0f, 36.0f});
    item->txtName = b.Text(name, "", 28.0f, "textDim", "bold");
    Object* number = b.Node(front, "txtNumber", {0.5f, 0.0f}, {size.x, 80.0f}, {0.0f, 74.0f});
    item->txtNumber = b.Text(number, "", 62.0f, "gold", "bold");
    item->txtNumber->shadowOffset = {0.0f, -3.0f};
    item->txtNumber->shadowBlur = 8.0f;
    // Switched off once it is complete, so that a freshly dealt card shows its back.
    front->SetActive(false);
    item->CardHide = front;

    // The video badge of a card that costs a video to turn.
    Object* ads = b.Node(root, "AdsButton", {0.5f, 0.0f}, {150.0f, 60.0f}, {0.0f, -10.0f});
    UIImage* adsBack = b.Fill(ads, "background", 30.0f);
    adsBack->style.outlineWidth = 3.0f;
    adsBack->style.outlineColor = b.Color("gold");
    adsBack->raycastTarget = false;
    b.IconText(ads, Icon::Play, 28.0f, "gold");
    ads->SetActive(false);
    item->AdsButton = ads;
    return item;
}

UILuckyBox* BuildLuckyBox(UIBuilder& b, Object* popups, const Catalogues& catalogues) {
    auto [root, card] = PopupRoot(b, popups, "UILuckyBox", {1400.0f, 940.0f});
    // The popup and the draw are separate components: UILuckyBox sits on the root and reaches the
    // dealer on the card through luckyGacha, while the dealer holds the cards, the tables and both
    // buttons.
    auto* box = root->AddComponent<UILuckyBox>();
    Object* title = b.Node(card, "Title", {0.5f, 1.0f}, {1000.0f, 90.0f}, {0.0f, -80.0f});
    Label* titleText = KeyText(b, title, "rewards.box.title", 68.0f, "text", "bold");
    titleText->shadowOffset = {0.0f, -5.0f};
    titleText->shadowBlur = 14.0f;
    Object* sub = b.Node(card, "Subtitle", {0.5f, 1.0f}, {1000.0f, 44.0f}, {0.0f, -160.0f});
    KeyText(b, sub, "rewards.box.pick", 30.0f, "textDim");

    // The cards are 390 high, so a row of them fits the height of 420 with 15 to spare above and
    // below.
    Object* content = b.Node(card, "content", {0.5f, 0.5f}, {1200.0f, 420.0f}, {0.0f, 10.0f});
    auto* dealer = card->AddComponent<UILuckyCard>();
    dealer->content = content;
    // The dealer needs both sources: the card catalogue names the bikes to deal blueprints for,
    // and the normal table fills in beside or instead of them, as FillLuckyCards decides.
    dealer->cardData = catalogues.cards;
    dealer->gachaData = catalogues.luckyCards;
    const Skin* skin = &b.GetSkin();
    dealer->CardTemplate = [skin](Object* holder) {
        UIBuilder builder(holder->GetWorld(), *skin);
        return BuildCard(builder, holder, {280.0f, 390.0f});
    };

    ButtonParts claim = BuildButton(b, card,
                                    ButtonDef("btnClaim", "CLAIM")
                                        .Icon(Icon::Check)
                                        .At({0.5f, 0.0f}, {200.0f, 84.0f})
                                        .Size({360.0f, 112.0f}));
    claim.caption->SetTextKey("rewards.box.claim");
    dealer->btnClaim = claim.button;
    ButtonParts close = BuildButton(b, card,
                                    ButtonDef("btnClose", "CLOSE")
                                        .Icon(Icon::Home)
                                        .At({0.5f, 0.0f}, {-200.0f, 84.0f})
                                        .Size({320.0f, 96.0f})
                                        .Secondary());
    close.caption->SetTextKey("common.close");
    dealer->btnClose = close.button;
    // The whole button objects are hidden, captions included. The dealer keeps pointers to both
    // buttons, and the autopilot asks its ButtonsShown before it taps.
    claim.object->SetActive(false);
    close.object->SetActive(false);
    box->luckyGacha = dealer;
    return box;
}

// ---- The lucky board.

BoardTile BuildTile(UIBuilder& b, Object* content, Vec2 size) {
    // The struct is returned by value and holds plain pointers; the nodes belong to the object
    // tree under content.
    BoardTile tile;
    // The centre anchor matches BoardTilePosition, whose coordinates are measured from the middle
    // of the board.
    tile.object = b.Node(content, "Tile", {0.5f, 0.5f}, size);
    UIImage* base = tile.object->AddComponent<UIImage>();
    base->color = Vec4(0.2f, 0.25f, 0.36f, 1.0f);
    base->style.gradientBottom = Vec4(0.13f, 0.17f, 0.26f, 1.0f);
    base->style.radius = 22.0f;
    base->style.shadowBlur = 14.0f;
    base->style.shadowOffset = {0.0f, -6.0f};
    base->raycastTarget = false;
    // A layer of its own above the base, so a tile can be lit without touching the base colours.
    // The picture and the amount are added later and stay on top of the light.
    Object* glow = Stretched(b, tile.object, "Highlight");
    tile.highlight = glow->AddComponent<UIImage>();
    tile.highlight->style.radius = 22.0f;
    tile.highlight->style.outlineWidth = 3.0f;
    tile.highlight->style.outlineColor = Vec4(1.0f, 1.0f, 1.0f, 0.25f);
    tile.highlight->raycastTarget = false;
    Object* picture = b.Node(tile.object, "Picture", {0.5f, 0.5f}, {78.0f, 78.0f}, {0.0f, 18.0f});
    tile.picture = BuildRewardBadge(b, picture, 74.0f);
    Object* amount = b.Node(tile.object, "Amount", {0.5f, 0.0f}, {size.x, 40.0f}, {0.0f, 24.0f});
    tile.amount = b.Text(amount, "", 30.0f, "text", "bold");
    tile.amount->shadowOffset = {0.0f, -2.0f};
    tile.amount->shadowBlur = 4.0f;
    return tile;
}

UILuckyBoardPopup* BuildBoard(UIBuilder& b, Object* popups, const Catalogues& catalogues) {
    auto [root, card] = PopupRoot(b, popups, "UILuckyBoard", {1140.0f, 900.0f});
    auto* popup = root->AddComponent<UILuckyBoardPopup>();
    Object* title = b.Node(card, "Title", {0.5f, 1.0f}, {900.0f, 90.0f}, {0.0f, -80.0f});
    KeyText(b, title, "rewards.board.title", 64.0f, "text", "bold");
    Object* content = b.Node(card, "BoardContent", {0.5f, 0.5f}, {900.0f, 520.0f}, {0.0f, 30.0f});
    auto* board = card->AddComponent<UILuckyBoard>();
    board->BoardContent = content;
    board->gachaData = catalogues.board;
    const Skin* skin = &b.GetSkin();
    board->BoardItem = [skin](Object* holder) {
        UIBuilder builder(holder->GetWorld(), *skin);
        return BuildTile(builder, holder, {180.0f, 150.0f});
    };
    // Sits in the open middle of the ring of tiles. It makes content hold a child that is not a
    // tile, so a tile's index cannot be taken from ChildCount as the calendar does for its days.
    Object* result = b.Node(content, "txtResult", {0.5f, 0.5f}, {360.0f, 80.0f});
    popup->txtResult = b.Text(result, "", 56.0f, "gold", "bold");
    ButtonParts go = BuildButton(
        b, card,
        ButtonDef("btnGo", "GO").Icon(Icon::Play).At({0.5f, 0.0f}, {170.0f, 80.0f}).Size({320.0f, 112.0f}));
    go.caption->SetTextKey("rewards.board.go");
    ButtonParts close = BuildButton(b, card,
                                    ButtonDef("btnClose", "CLOSE")
                                        .Icon(Icon::Home)
                                        .At({0.5f, 0.0f}, {-170.0f, 80.0f})
                                        .Size({300.0f, 96.0f})
                                        .Secondary());
    close.caption->SetTextKey("common.close");
    // The buttons and the result text go to the popup, the tiles and the table to the board; this
    // pointer is the link from the one to the other.
    popup->board = board;
    popup->btnGo = go.button;
    popup->btnClose = close.button;
    return popup;
}

// The menu autopilot's hand on the reward screens while the garage does not open them itself:
// once the garage is up and settled, the day's reward is claimed and the day's free spin spun.
class RewardAutopilot : public Behaviour {
public:
    void Update() override {
        RouteController* route = RouteController::Instance();
        DataManager* dm = DataManager::Instance();
        UIGarage* garage = UIManager::GetUI<UIGarage>();
        // Nothing is opened during a route transition or outside the garage, where a popup would
        // land on the wrong screen.
        if (!route || !dm || !garage || route->TransitionRunning() ||
            route->CurrentState() != RouteController::State::Garage)
            return;
        // Another popup that is open or still moving holds this back, so popups do not pile up.
        // Toasts are let through because they are passing notices.
        for (PopupBase* popup : UIManager::PopupList())
            if (popup != garage && (popup->IsShow() || popup->Animating()) && !dynamic_cast<UIToast*>(popup))
                return;
        // A closed or moving garage cancels the wait, so the full delay runs again once it has
        // settled.
        if (!garage->IsShow() || garage->Animating()) {
            since = -1.0;
            return;
        }
        const double now = GetWorld().Time().TimeSinceStart();
        if (since < 0.0)
            since = now;
        // If the garage is first seen settled at 10.0 seconds, nothing opens before 10.3.
        if (now - since < 0.3)
            return;
        GarageScreenSlots& slots = Seams(GetWorld()).garage;
        // The daily reward goes first, and the else lets one popup open per pass. The spin gets
        // its turn on a later frame, after the calendar has closed. The seams are tested because
        // calling an empty std::function throws.
        if (dm->ShowDaily() && slots.showDaily) {
            since = -1.0;
            slots.showDaily();
        } else if (dm->_player.dailyGacha > 0 && slots.openGacha) {
            since = -1.0;
            // False asks for the normal wheel, the one the day's free spins belong to.
            slots.openGacha(false);
        }
    }

private:
    // World time at which the garage was first seen settled; negative while no wait is running.
    double since = -1.0;
};

} // namespace

// Creates the popups under the given parent. The returned pointers are a convenience for callers
// that want them; the registration below drops them.
RewardScreensBuilt BuildRewardScreens(UIBuilder& b, Object* popups, const Catalogues& catalogues) {
    RewardScreensBuilt built;
    built.daily = BuildDaily(b, popups, catalogues);
    built.gacha = BuildGacha(b, popups, catalogues);
    built.luckyBox = BuildLuckyBox(b, popups, catalogues);
    built.board = BuildBoard(b, popups, catalogues);
    return built;
}

void RegisterRewardScreens(World& world, const Catalogues& catalogues, const RewardScreensDef& def) {
    // The builder given to AddScreens may run after this function has returned, so it holds the
    // address of the catalogues and a copy of def. The caller must keep the catalogues alive.
    const Catalogues* tables = &catalogues;
    AddScreens(world, "rewards", [tables, def](UIBuilder& b, Object* popups) {
        BuildRewardScreens(b, popups, *tables);
        // Created in the world and not under popups, so hiding a popup does not stop its Update.
        if (def.autopilot)
            b.GetWorld().CreateObject("RewardAutopilot")->AddComponent<RewardAutopilot>();
    });

    GarageScreenSlots& garage = Seams(world).garage;
    // The popup is looked up when the seam is called, not now, since the screens may not have been
    // built yet.
    garage.showDaily = [] { UIManager::ShowPopup<UIDaily>(true); };
    garage.openGacha = [](bool itemSpin) {
        // Set before the popup is shown, so that it finds the right kind of spin from its first
        // moment. Without a data manager the flag is skipped and the popup still opens.
        if (DataManager* dm = DataManager::Instance())
            dm->isLuckySpinCustom = itemSpin;
        UIManager::ShowPopup<UIGacha>(true);
    };
    LevelSeams(world).showLuckyBox = [] {
        // False tells the caller that there is no box to wait for, so it can carry on without one.
        if (!UIManager::GetUI<UILuckyBox>())
            return false;
        UIManager::ShowPopup<UILuckyBox>(true);
        return true;
    };

    // The autopilot claims the day's reward, spins the free spin and turns the box's free card.
    AutopilotTable& autopilot = Autopilot(world);
    // The rules below return the button to tap now, or null to wait. This one waits while the
    // claim button is missing or cannot be pressed.
    autopilot.Add(TapOn<UIDaily>("daily claim", [](UIDaily& d) -> Button* {
        return d.btnClaim && d.btnClaim->Interactable() ? d.btnClaim : nullptr;
    }));
    autopilot.Add(TapOn<UIGacha>("gacha spin", [](UIGacha& g) -> Button* {
        DataManager* dm = DataManager::Instance();
        // Limits the taps to the day's free spins on the normal wheel; an item spin or a spin
        // without free turns left is not started from here.
        const bool free = dm && !dm->isLuckySpinCustom && dm->_player.dailyGacha > 0;
        return free && g.TurnButton && g.TurnButton->Interactable() ? g.TurnButton : nullptr;
    }));
    autopilot.Add(TapOn<UIGacha>("gacha close", [](UIGacha& g) -> Button* {
        // Waits for a running award to finish, so that closing does not cut it short.
        return g.closeButton && g.closeButton->Interactable() && !g.RunningAward() ? g.closeButton : nullptr;
    }));
    autopilot.Add(TapOn<UILuckyBox>("lucky box card", [](UILuckyBox& box) -> Button* {
        UILuckyCard* dealer = box.luckyGacha;
        // The test for an empty deal also makes the call to front below valid.
        if (!dealer || dealer->freeSpin <= 0 || dealer->Cards().empty())
            return nullptr;
        // A card with its face up means a turn has been made, so no second card is tapped in that
        // deal.
        for (UICardItem* card : dealer->Cards())
            if (card->Showing())
                return nullptr;
        return dealer->Cards().front()->button;
    }));
    autopilot.Add(TapOn<UILuckyBox>("lucky box claim", [](UILuckyBox& box) -> Button* {
        UILuckyCard* dealer = box.luckyGacha;
        // Closing keeps the claim from being tapped again while the box is on its way out.
        return dealer && dealer->ButtonsShown() && !box.Closing() ? dealer->btnClaim : nullptr;
    }));
}

} // namespace game
