/*
 * Builds the start-up, rate, more-games and update screens as object trees and hooks them into the
 * shell. RegisterStartupScreens gives AddScreens the builder for the popups, then fills the slots
 * and autopilot rows with lambdas that find a popup by its type when they are called. The Build
 * functions share the small helpers for backdrop, title, bar, badge and footer, and store the
 * labels, images and buttons they make in the popup component's public fields, through which the
 * component reaches them. Language items and game tiles come later, from callbacks kept on their
 * popups. BuildSplashScene stands apart and draws on a canvas of its own.
 */
#include "ui/startup/StartupScreens.h"

#include "data/DataManager.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/TextFormat.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Strings.h"
#include "engine/ui/UIBuilder.h"
#include "engine/ui/UIImage.h"
#include "shell/MenuAutopilot.h"
#include "shell/ShellScenes.h"
#include "shell/ShellSeams.h"
#include "shell/UILoading.h"
#include "shell/UILoadingSplash.h"
#include "shell/UIManager.h"
#include "shell/VersionInfo.h"
#include "ui/common/ScreenKit.h"
#include "ui/level/LevelScreens.h"
#include "ui/startup/UILanguage.h"
#include "ui/startup/UIMoreGame.h"
#include "ui/startup/UIRate.h"
#include "ui/startup/UISelectAge.h"
#include "ui/startup/UIUpdate.h"

#include <algorithm>

namespace game {

using namespace engine;

namespace {

// A full-screen gradient with a soft glow behind the centre: the backdrop of the start-up screens.
Object* Backdrop(UIBuilder& b, Object* parent, float bleed) {
    // The negative inset pushes the edges out past the parent by bleed units: the popups and the
    // loading screen pass 60, the splash canvas 0.
    Object* bg = Stretched(b, parent, "Background", Vec4(-bleed));
    UIImage* image = b.Fill(bg, "backdropTop");
    image->style.gradientBottom = b.Color("backdropBottom");
    // Two round hill tops along the bottom edge.
    struct Hill {
        Vec2 anchor;
        float size, peek, alpha;
    } hills[] = {{{0.22f, 0.0f}, 1800.0f, 190.0f, 0.5f}, {{0.8f, 0.0f}, 2600.0f, 270.0f, 0.75f}};
    for (const Hill& h : hills) {
        // The vertical offset is 190 - 900 = -710 for the first hill and 270 - 1300 = -1030 for
        // the second, so the larger circle is sunk deeper and shows a flatter curve.
        Object* hill = b.Node(bg, "Hill", h.anchor, Vec2(h.size), {0.0f, h.peek - h.size * 0.5f});
        UIImage* shape = b.Fill(hill, "backdropTop");
        shape->style.circle = true;
        // Only the colour is brightened by 1.2; the alpha is set apart from it. The gradient's
        // lower colour gets the same alpha, so a hill is equally translucent from top to bottom.
        shape->color = Vec4(Vec3(b.Color("backdropTop")) * 1.2f, h.alpha);
        shape->style.gradientBottom = Vec4(Vec3(b.Color("backdropBottom")), h.alpha);
        // The hills lie over the backdrop image, so they give up taps and leave that image as the
        // one target.
        shape->raycastTarget = false;
    }
    image->raycastTarget = true; // the veil swallows taps meant for what lies under it
    return bg;
}

// The game's name, large.
Label* GameTitle(UIBuilder& b, Object* parent, Vec2 anchor, Vec2 position, float size) {
    // The box height follows the font size, 120 giving 168 units, so the same helper serves the
    // 140, 120 and 72 unit titles.
    Object* node = b.Node(parent, "Title", anchor, {1400.0f, size * 1.4f}, position);
    Label* label = b.Text(node, "CRESTLINE", size, "text", "bold");
    label->shadowOffset = {0.0f, -6.0f};
    label->shadowBlur = 18.0f;
    label->shadowColor = Vec4(0.0f, 0.0f, 0.0f, 0.6f);
    return label;
}

// The tagline's label is created empty and gets its words through a text key, unlike the game's
// name, which is a literal and the same in every language.
void Subtitle(UIBuilder& b, Object* parent, Vec2 anchor, Vec2 position) {
    Object* node = b.Node(parent, "Subtitle", anchor, {1200.0f, 50.0f}, position);
    Keyed(b.Text(node, "", 30.0f, "accent", "bold"), "startup.tagline");
}

// The loading bar: a dark track with the accent fill, in its own parent so it can be hidden.
UIImage* Bar(UIBuilder& b, Object* parent, Object** barParent, Vec2 position) {
    Object* holder = b.Node(parent, "Bar", {0.5f, 0.0f}, {1100.0f, 30.0f}, position);
    UIImage* track = b.Fill(holder, "track", 15.0f);
    track->style.outlineWidth = 1.5f;
    track->style.outlineColor = b.Color("panelEdge");
    Object* fillObject = Stretched(b, holder, "Fill", Vec4(4.0f));
    // The corner radius is the track's 15 less the inset of 4, which keeps the two outlines
    // parallel round the corners. Change one of the three numbers and the others have to follow.
    UIImage* fill = b.Fill(fillObject, "accent", 11.0f);
    fill->style.gradientBottom = b.Color("accentDark");
    fill->fillMethod = FillMethod::Horizontal;
    fill->raycastTarget = false;
    // The out parameter is optional: a caller with no need to hide the bar can pass null.
    if (barParent)
        *barParent = holder;
    // The caller gets the fill and not the track, because the fill is the image that a loading
    // component keeps in order to show progress.
    return fill;
}

// A round badge with an icon (or two letters), the stand-in for artwork the catalogues name.
Object* Badge(UIBuilder& b, Object* parent, Vec2 anchor, float size, Vec2 position,
              const std::string& color) {
    Object* badge = b.Node(parent, "Badge", anchor, {size, size}, position);
    UIImage* disc = b.Fill(badge, color);
    disc->style.circle = true;
    // Only the face is thinned to a fifth; the outline below has its own alpha of 0.9, so the ring
    // stays strong around a faint disc.
    disc->color.w = 0.2f;
    disc->style.outlineWidth = 3.0f;
    disc->style.outlineColor = Vec4(Vec3(b.Color(color)), 0.9f);
    disc->raycastTarget = false;
    return badge;
}

// A card's title and the line under it, by key.
void Heading(UIBuilder& b, Object* card, const std::string& titleKey, const std::string& subtitleKey) {
    Keyed(CardTitle(b, card, "", -96.0f, 64.0f), titleKey);
    // An empty key leaves the subtitle node out altogether. The rate popup relies on this, since
    // its stars sit at the same -190 offset that the subtitle would take.
    if (subtitleKey.empty())
        return;
    Object* sub = b.Node(card, "Subtitle", {0.5f, 1.0f}, {1200.0f, 50.0f}, {0.0f, -190.0f});
    Keyed(b.Text(sub, "", 30.0f, "textDim"), subtitleKey);
}

// The card of a start-up choice popup, over the start-up backdrop.
PopupParts ChoiceCard(UIBuilder& b, Object* popups, const std::string& name, Vec2 cardSize) {
    PopupParts parts = PopupRoot(b, popups, name, cardSize, 0.55f);
    // PopupRoot has already made the card, so a backdrop added now comes after it among the
    // children. Moving it to index 0 puts it behind; otherwise it would cover the card and take
    // its taps.
    Backdrop(b, parts.root, 60.0f)->SetSiblingIndex(0);
    return parts;
}

// Builds the loading screen and hands its component the parts that change at run time: background,
// fill, bar parent, tip text and ad indicator. The emblem, title and tagline are fixed decoration
// and are not kept.
UILoading* BuildLoading(UIBuilder& b, Object* popups) {
    Object* root = Stretched(b, popups, "UILoading");
    // The root is switched off before the component and the children are added and stays off when
    // this function returns, so the fields are all set by the time something shows the screen.
    root->SetActive(false);
    auto* loading = root->AddComponent<UILoading>();
    loading->background = Backdrop(b, root, 60.0f);

    Object* emblem = b.Node(root, "Emblem", {0.5f, 0.5f}, {220.0f, 220.0f}, {0.0f, 190.0f});
    UIImage* ring = b.Fill(emblem, "accent");
    ring->style.circle = true;
    ring->style.ringWidth = 8.0f;
    ring->raycastTarget = false;
    b.IconText(emblem, Icon::Motorcycle, 96.0f, "accent");
    GameTitle(b, root, {0.5f, 0.5f}, {0.0f, 0.0f}, 120.0f);
    Subtitle(b, root, {0.5f, 0.5f}, {0.0f, -88.0f});

    loading->fill = Bar(b, root, &loading->barParent, {0.0f, 170.0f});
    Object* tip = b.Node(root, "Tip", {0.5f, 0.0f}, {1500.0f, 60.0f}, {0.0f, 100.0f});
    loading->tipText = b.Text(tip, "", 30.0f, "textDim");

    Object* indicator = b.Node(root, "AdIndicator", {0.5f, 0.0f}, {60.0f, 60.0f}, {0.0f, 240.0f});
    b.IconText(indicator, Icon::Clock, 44.0f, "textDim");
    // The indicator starts hidden, and the component receives the whole node, so the icon appears
    // and disappears with it.
    indicator->SetActive(false);
    loading->adIndicator = indicator;

    Object* version = b.Node(root, "Version", {1.0f, 0.0f}, {600.0f, 40.0f}, {-330.0f, 36.0f});
    Label* versionLabel = b.Text(version, "", 22.0f, "textDim");
    versionLabel->align = HAlign::Right;
    // VersionInfo goes on the same object as the label, whose text is left empty here.
    version->AddComponent<VersionInfo>();
    return loading;
}

// The countdown line and the done button along the bottom of a choice popup's card.
void SplashFooter(UIBuilder& b, Object* card, UISplash* splash, Vec2 cardSize) {
    // Along the bottom left, clear of the done button on the right.
    Object* countdown =
        b.Node(card, "AutoClose", {0.0f, 0.0f}, {cardSize.x - 720.0f, 90.0f}, {70.0f, 102.0f});
    // The strip is 720 units narrower than the card: 760 on the language card, which is 1480 wide,
    // and 520 on the age card, which is 1240 wide. The clock takes its left end.
    b.IconText(b.Node(countdown, "Clock", {0.0f, 0.5f}, {48.0f, 48.0f}, {24.0f, 0.0f}), Icon::Clock, 30.0f,
               "textDim");
    // The left inset of 84 keeps the text clear of the clock.
    Object* textNode = Stretched(b, countdown, "Text", Vec4(84.0f, 0.0f, 0.0f, 0.0f));
    splash->txtAutoClose = b.Text(textNode, "", 28.0f, "textDim");
    splash->txtAutoClose->align = HAlign::Left;
    splash->txtAutoClose->wrap = true; // longer in some languages: two lines beside the done button
    // The popup gets the strip and not just the label, so that clock and text can be shown or
    // hidden as one.
    splash->autoCloseParent = countdown;
    ButtonParts done = BuildButton(
        b, card,
        ButtonDef("Done", "").Icon(Icon::Check).At({1.0f, 0.0f}, {-250.0f, 92.0f}).Size({360.0f, 110.0f}));
    done.caption->SetTextKey("startup.done");
    // The done button starts hidden. The autopilot rows read its active state to tell whether the
    // choice can be confirmed, so this starting state matters to them too.
    done.object->SetActive(false);
    splash->btnDone = done.button;
}

// Builds the language popup's frame: heading, an empty grid and the footer. The grid's items are
// left to makeItem, which also works out each item's place from its index and the total count.
UILanguage* BuildLanguage(UIBuilder& b, Object* popups) {
    const Vec2 cardSize{1480.0f, 860.0f};
    PopupParts parts = ChoiceCard(b, popups, "UILanguage", cardSize);
    auto* popup = parts.root->AddComponent<UILanguage>();
    Heading(b, parts.card, "startup.language.title", "startup.language.subtitle");

    Object* grid = b.Node(parts.card, "Languages", {0.5f, 0.5f}, {1320.0f, 380.0f}, {0.0f, -40.0f});
    popup->Languages = grid;
    popup->bgNormal = b.Color("secondaryDark");
    // The accent is darkened to 55 percent in its colour part only, with alpha put back to 1, so a
    // selected item is as opaque as it is bright enough to stand out.
    popup->bgSelect = Vec4(Vec3(b.Color("accent")) * 0.55f, 1.0f);
    // Items are made when the popup wakes, from the catalogue of its data manager.
    popup->makeItem = [](Object* container, const CustomModel& language, int index, int count) {
        // This runs after BuildLanguage has returned, so the lambda captures nothing and makes its
        // own builder from the container's world. Capturing b by reference would leave it
        // dangling.
        World& world = container->GetWorld();
        UIBuilder ib(world, ScreenSkin(world));
        constexpr int Columns = 4;
        const Vec2 size{310.0f, 160.0f};
        // Rows of four, centred both ways; a short last row is centred too.
        const int rows = (count + Columns - 1) / Columns;
        // Adding Columns - 1 before dividing rounds the row count up: 8 languages give 2 rows and
        // 9 give 3.
        const int row = index / Columns, column = index % Columns;
        const int inRow = std::min(Columns, count - row * Columns);
        // With 10 languages there are 3 rows, and index 9 falls in row 2, column 1, where inRow is
        // min(4, 10 - 8) = 2. Its x is (1 - 0.5) * 336 = 168 and its y is (1 - 2) * 186 = -186,
        // the right one of two centred items in the bottom row.
        const Vec2 position{
            (static_cast<float>(column) - 0.5f * static_cast<float>(inRow - 1)) * (size.x + 26.0f),
            (0.5f * static_cast<float>(rows - 1) - static_cast<float>(row)) * (size.y + 26.0f)};
        UILanguage::Item item;
        item.object = ib.Node(container, "Language " + language.Description, {0.5f, 0.5f}, size, position);
        item.background = ib.Fill(item.object, "secondaryDark", 24.0f);
        item.background->style.outlineWidth = 1.5f;
        item.background->style.outlineColor = ib.Color("panelEdge");
        item.button = item.object->AddComponent<Button>();
        Object* badge = Badge(ib, item.object, {0.0f, 0.5f}, 96.0f, {26.0f, 0.0f}, "accent");
        std::string code = language.Description;
        // Works on a copy, as the catalogue entry is const. The cast to unsigned char is needed
        // because toupper is undefined for negative values other than EOF, which a plain char may
        // hold.
        for (char& c : code)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        ib.Text(badge, code, 32.0f, "accent", "bold");
        Object* nameNode = Stretched(ib, item.object, "Name", Vec4(142.0f, 0.0f, 12.0f, 0.0f));
        Label* name = ib.Text(nameNode, language.Name, 31.0f, "text", "bold");
        name->align = HAlign::Left;
        // Only the object, background and button are handed back; the badge and the name are
        // written once from the catalogue entry.
        return item;
    };
    SplashFooter(b, parts.card, popup, cardSize);
    return popup;
}

// Builds the age popup: a number in a well between two round buttons, with the same footer as the
// language popup. The buttons get no handlers here, only their places in the popup's fields.
UISelectAge* BuildSelectAge(UIBuilder& b, Object* popups) {
    const Vec2 cardSize{1240.0f, 800.0f};
    PopupParts parts = ChoiceCard(b, popups, "UISelectAge", cardSize);
    auto* popup = parts.root->AddComponent<UISelectAge>();
    Heading(b, parts.card, "startup.age.title", "startup.age.subtitle");

    Object* picker = b.Node(parts.card, "Picker", {0.5f, 0.5f}, {760.0f, 260.0f}, {0.0f, 20.0f});
    Object* well = b.Node(picker, "Well", {0.5f, 0.5f}, {360.0f, 230.0f});
    UIImage* wellImage = b.Fill(well, "track", 36.0f);
    wellImage->style.outlineWidth = 2.0f;
    wellImage->style.outlineColor = b.Color("panelEdge");
    // The literal is just the label's first text. It sets no age in UISelectAge, which receives
    // the label through txtAge.
    popup->txtAge = b.Text(well, "18", 130.0f, "gold", "bold");
    Object* unit = b.Node(picker, "Unit", {0.5f, 0.0f}, {400.0f, 40.0f}, {0.0f, -26.0f});
    Keyed(b.Text(unit, "", 28.0f, "textDim"), "startup.age.years");
    popup->btnPre = BuildButton(b, picker,
                                ButtonDef("Previous")
                                    .Icon(Icon::ChevronLeft)
                                    .Round()
                                    .At({0.0f, 0.5f}, {70.0f, 0.0f})
                                    .Size({140.0f, 140.0f}))
                        .button;
    popup->btnNext = BuildButton(b, picker,
                                 ButtonDef("Next")
                                     .Icon(Icon::ChevronRight)
                                     .Round()
                                     .At({1.0f, 0.5f}, {-70.0f, 0.0f})
                                     .Size({140.0f, 140.0f}))
                         .button;
    SplashFooter(b, parts.card, popup, cardSize);
    return popup;
}

// Builds the rate popup on PopupRoot directly, so it has no start-up backdrop, and with two
// buttons of its own in place of the countdown footer.
UIRate* BuildRate(UIBuilder& b, Object* popups) {
    const Vec2 cardSize{1100.0f, 700.0f};
    PopupParts parts = PopupRoot(b, popups, "UIRate", cardSize);
    auto* popup = parts.root->AddComponent<UIRate>();
    Heading(b, parts.card, "startup.rate.title", "");
    Object* stars = b.Node(parts.card, "Stars", {0.5f, 1.0f}, {620.0f, 120.0f}, {0.0f, -190.0f});
    // Five stars are spaced 120 apart around the middle one: i = 0 lands at -240, i = 2 at 0 and i
    // = 4 at 240. The middle star is larger and raised by 14.
    for (int i = 0; i < 5; ++i) {
        Object* star = b.Node(stars, "Star", {0.5f, 0.5f}, {110.0f, 110.0f},
                              {(static_cast<float>(i) - 2.0f) * 120.0f, i == 2 ? 14.0f : 0.0f});
        Label* glyph = b.IconText(star, Icon::Star, i == 2 ? 96.0f : 80.0f, "gold");
        glyph->shadowOffset = {0.0f, -4.0f};
        glyph->shadowBlur = 10.0f;
    }
    Object* body = b.Node(parts.card, "Body", {0.5f, 0.5f}, {900.0f, 120.0f}, {0.0f, -20.0f});
    Label* text = b.Text(body, "", 34.0f, "text");
    // The amount is read from the popup's BonusRate while building, here and for the pill below,
    // so both show the same number. Changing BonusRate afterwards does not rewrite the pill.
    text->SetTextKey("startup.rate.body", {{"gold", FormatN0(popup->BonusRate)}});
    text->wrap = true;
    Object* bonus = b.Node(parts.card, "Bonus", {0.5f, 0.5f}, {300.0f, 70.0f}, {0.0f, -125.0f});
    UIImage* pill = b.Fill(bonus, "gold", 35.0f);
    // The coin and amount on the pill are drawn in the same gold, so the pill is thinned to 16
    // percent; on a solid one they would vanish.
    pill->color.w = 0.16f;
    b.IconText(b.Node(bonus, "Coin", {0.0f, 0.5f}, {60.0f, 60.0f}, {24.0f, 0.0f}), Icon::Coin, 34.0f, "gold");
    Object* amount = Stretched(b, bonus, "Amount", Vec4(80.0f, 0.0f, 30.0f, 0.0f));
    b.Text(amount, "+" + FormatN0(popup->BonusRate), 38.0f, "gold", "bold");

    ButtonParts later = BuildButton(
        b, parts.card,
        ButtonDef("Later", "").Secondary().At({0.5f, 0.0f}, {-220.0f, 60.0f}).Size({380.0f, 110.0f}));
    later.caption->SetTextKey("startup.rate.later");
    ButtonParts rate = BuildButton(
        b, parts.card,
        ButtonDef("Rate", "").Icon(Icon::Star).At({0.5f, 0.0f}, {220.0f, 60.0f}).Size({380.0f, 110.0f}));
    rate.caption->SetTextKey("startup.rate.rate");
    rate.button->SetAttention(true);
    popup->btnRate = rate.button;
    popup->btnLater = later.button;
    return popup;
}

// Builds the update screen from a stretched root and a panel instead of PopupRoot. Its single
// button is the update button: there is no close, later or done button to leave by.
UIUpdate* BuildUpdate(UIBuilder& b, Object* popups) {
    Object* root = Stretched(b, popups, "UIUpdate");
    root->SetActive(false);
    auto* popup = root->AddComponent<UIUpdate>();
    // Added before the card, so it already lies behind it and needs no reordering, unlike in
    // ChoiceCard.
    Backdrop(b, root, 60.0f);
    const Vec2 cardSize{1160.0f, 660.0f};
    Object* card = b.Node(root, "Card", {0.5f, 0.5f}, cardSize, {0.0f, -20.0f});
    UIImage* panel = b.Panel(card, 36.0f);
    panel->style.shadowBlur = 60.0f;
    panel->style.shadowOffset = {0.0f, -18.0f};
    Object* emblem = Badge(b, card, {0.5f, 1.0f}, 170.0f, {0.0f, 85.0f}, "accent");
    // Swaps the badge's translucent face for an opaque one, because the badge sits at the card's
    // top edge and the edge would otherwise show through. The accent outline from Badge is kept.
    emblem->GetComponent<UIImage>()->color = Vec4(Vec3(b.Color("panelHigh")), 1.0f);
    b.IconText(emblem, Icon::ArrowDown, 76.0f, "accent");
    Label* title = CardTitle(b, card, "", -120.0f, 62.0f);
    title->SetTextKey("startup.update.title");
    Object* body = b.Node(card, "Body", {0.5f, 0.5f}, {960.0f, 160.0f}, {0.0f, -10.0f});
    Label* text = Keyed(b.Text(body, "", 34.0f, "textDim"), "startup.update.body");
    text->wrap = true;
    ButtonParts update = BuildButton(b, card,
                                     ButtonDef("Update", "")
                                         .Icon(Icon::ArrowDown)
                                         .At({0.5f, 0.0f}, {0.0f, 110.0f})
                                         .Size({460.0f, 120.0f}));
    update.caption->SetTextKey("startup.update.button");
    update.button->SetAttention(true);
    popup->btnUpdate = update.button;
    GameTitle(b, root, {0.5f, 1.0f}, {0.0f, -30.0f}, 72.0f);
    return popup;
}

// Builds the more-games panel with its close button and an empty content node. The tiles come from
// makeButton, called with a catalogue entry and its index.
UIMoreGame* BuildMoreGame(UIBuilder& b, Object* popups) {
    const Vec2 cardSize{1400.0f, 720.0f};
    PopupParts parts = PopupRoot(b, popups, "UIMoreGame", cardSize);
    auto* popup = parts.root->AddComponent<UIMoreGame>();
    Heading(b, parts.card, "startup.moregames.title", "startup.moregames.subtitle");
    popup->btnClose = BuildButton(b, parts.card,
                                  ButtonDef("Close")
                                      .Icon(Icon::ArrowLeft)
                                      .Round()
                                      .Secondary()
                                      .At({1.0f, 1.0f}, {-40.0f, -40.0f})
                                      .Size({110.0f, 110.0f}))
                          .button;
    popup->content = b.Node(parts.card, "Games", {0.5f, 0.5f}, {1300.0f, 400.0f}, {0.0f, -70.0f});
    popup->makeButton = [](Object* container, const CustomModel& game, int index) -> MoreGameButton* {
        // As with the language items, the builder is made afresh here because the one passed to
        // BuildMoreGame may be gone by now.
        World& world = container->GetWorld();
        UIBuilder gb(world, ScreenSkin(world));
        static const char* icons[] = {Icon::Flag, Icon::Bolt, Icon::Trophy, Icon::Gamepad, Icon::Motorcycle};
        static const char* tints[] = {"accent", "good", "gold", "focus", "textDim"};
        const Vec2 size{360.0f, 380.0f};
        // The row is laid out for three tiles: indices 0, 1 and 2 land at -400, 0 and 400. Index 3
        // would land at 800, beyond the half width of 650 of the content node.
        const float x = (static_cast<float>(index) - 1.0f) * (size.x + 40.0f);
        Object* tile = gb.Node(container, "Game " + std::to_string(game.ID), {0.5f, 0.5f}, size, {x, 0.0f});
        UIImage* face = gb.Fill(tile, "secondaryDark", 30.0f);
        face->style.outlineWidth = 1.5f;
        face->style.outlineColor = gb.Color("panelEdge");
        face->style.shadowBlur = 20.0f;
        face->style.shadowColor = gb.Color("shadow");
        tile->AddComponent<Button>();
        // The remainder keeps the index inside both tables, so the sixth tile looks like the
        // first. The 5 has to match the length of icons and of tints.
        const char* tint = tints[index % 5];
        Object* icon = gb.Node(tile, "Icon", {0.5f, 1.0f}, {180.0f, 180.0f}, {0.0f, -34.0f});
        UIImage* square = gb.Fill(icon, tint, 44.0f);
        square->color.w = 0.22f;
        square->style.outlineWidth = 3.0f;
        square->style.outlineColor = Vec4(Vec3(gb.Color(tint)), 0.85f);
        square->raycastTarget = false;
        gb.IconText(icon, icons[index % 5], 96.0f, tint);
        Object* nameNode = gb.Node(tile, "Name", {0.5f, 0.0f}, {size.x - 30.0f, 60.0f}, {0.0f, 100.0f});
        auto* button = tile->AddComponent<MoreGameButton>();
        button->gameName = gb.Text(nameNode, "", 32.0f, "text", "bold");
        Object* getNode = gb.Node(tile, "Get", {0.5f, 0.0f}, {220.0f, 56.0f}, {0.0f, 30.0f});
        UIImage* get = gb.Fill(getNode, tint, 28.0f);
        get->color.w = 0.9f;
        get->raycastTarget = false;
        Label* getText = gb.Text(getNode, "", 26.0f, "textOnAccent", "bold");
        getText->SetTextKey("startup.moregames.get");
        // The Button was added to the tile further up, and has to be there by now for GetComponent
        // to find it.
        button->_button = tile->GetComponent<Button>();
        return button;
    };
    return popup;
}

// The start-up popups of the shell's slot; a screen this code does not build goes to whoever
// filled the slot before.
void FillSlots(World& world) {
    ShellSeams& seams = Seams(world);
    // Taken before the slot is overwritten and copied into the lambda, which is what lets unknown
    // screens pass down the chain.
    auto previous = seams.showStartupScreen;
    seams.showStartupScreen = [previous](StartupScreen screen, std::function<void()> closed) {
        switch (screen) {
        case StartupScreen::Update:
            // False tells the caller that no popup was opened. The closed callback is not handed
            // on for this screen; only the two choice popups take it.
            if (!UIManager::GetUI<UIUpdate>())
                return false;
            UIManager::ShowPopup<UIUpdate>(true);
            return true;
        case StartupScreen::Language:
        case StartupScreen::SelectAge: {
            // The two popup types share only their base, so one branch needs the cast to give the
            // conditional a common type. A null pointer stays null through it, and the check below
            // still works.
            UISplash* popup = screen == StartupScreen::Language
                                  ? static_cast<UISplash*>(UIManager::GetUI<UILanguage>())
                                  : UIManager::GetUI<UISelectAge>();
            if (!popup)
                return false;
            // Set before the popup is shown, so that it opens with this caller's callback and not
            // one left from an earlier showing. On the false return above, closed has not been
            // moved from.
            popup->onDone = std::move(closed);
            if (screen == StartupScreen::Language)
                UIManager::ShowPopup<UILanguage>(true);
            else
                UIManager::ShowPopup<UISelectAge>(true);
            return true;
        }
        default:
            // Calling an empty std::function throws, so the earlier handler is tested first;
            // without one the screen is reported as not shown.
            return previous ? previous(screen, std::move(closed)) : false;
        }
    };
    LevelSeams(world).showRate = [] {
        if (!UIManager::GetUI<UIRate>())
            return false;
        UIManager::ShowPopup<UIRate>(true);
        return true;
    };
    seams.garage.openMoreGames = [] { UIManager::ShowPopup<UIMoreGame>(false); };
}

void AddAutopilotRows(World& world) {
    AutopilotTable& table = Autopilot(world);
    // The tap is worked out from the popup's present state alone: nothing once it has finished or
    // while it has no items, an item until one is selected, then the done button as soon as it is
    // active.
    table.Add(TapOn<UILanguage>("language choose", [](UILanguage& popup) -> Button* {
        if (popup.Finished() || popup.Items().empty())
            return nullptr;
        if (!popup.IsSelected()) {
            // The language the game is in already, else the first.
            const std::string& now = Strings::Of(popup.GetWorld()).Language();
            for (const UILanguage::Item& item : popup.Items())
                if (item.code == now)
                    return item.button;
            // Calling front() needs a non-empty list, which the first check in this lambda
            // ensures.
            return popup.Items().front().button;
        }
        return popup.btnDone && popup.btnDone->GetObject().ActiveSelf() ? popup.btnDone : nullptr;
    }));
    table.Add(TapOn<UISelectAge>("age choose", [](UISelectAge& popup) -> Button* {
        if (popup.Finished())
            return nullptr;
        // Next is tapped until the popup reports a selection; after that only the done button is
        // offered, and null while that is still hidden.
        if (!popup.IsSelected())
            return popup.btnNext;
        return popup.btnDone && popup.btnDone->GetObject().ActiveSelf() ? popup.btnDone : nullptr;
    }));
    table.Add(TapOn<UIRate>("rate later", [](UIRate& popup) { return popup.btnLater; }));
    table.Add(TapOn<UIMoreGame>("more games close", [](UIMoreGame& popup) { return popup.btnClose; }));
}

} // namespace

// The order of these three steps is not critical: the slot and autopilot lambdas look their popups
// up when called, so the popups need not exist yet. The build lambda captures nothing and uses
// only what AddScreens passes in.
void RegisterStartupScreens(World& world) {
    AddScreens(world, "startup", [](UIBuilder& b, Object* popups) {
        BuildLoading(b, popups);
        BuildLanguage(b, popups);
        BuildSelectAge(b, popups);
        BuildRate(b, popups);
        BuildMoreGame(b, popups);
        BuildUpdate(b, popups);
    });
    FillSlots(world);
    AddAutopilotRows(world);
}

// Builds straight into a canvas without popups or UIManager. The bar is the same one the loading
// screen uses, at the same offset, so it keeps its place from one screen to the next.
void BuildSplashScene(World& world) {
    UIBuilder b(world, ScreenSkin(world));
    Object* canvas = MakeCanvas(world, "Splash Canvas", 0);
    Backdrop(b, canvas, 0.0f);
    GameTitle(b, canvas, {0.5f, 0.5f}, {0.0f, 40.0f}, 140.0f);
    Subtitle(b, canvas, {0.5f, 0.5f}, {0.0f, -60.0f});
    Object* barParent = nullptr;
    UIImage* fill = Bar(b, canvas, &barParent, {0.0f, 170.0f});
    // The fill is assigned once AddComponent has returned, so it is not yet set while the
    // component is being constructed.
    canvas->AddComponent<UILoadingSplash>()->fill = fill;
}

} // namespace game
