/*
 * Lays out a native ad as a panel and fills it with a loaded ad. Build creates the nodes a role
 * needs and leaves the panel inactive; Fill, called by AdsController with the unit that holds the
 * ad, copies texts and sizes, registers the views with the ad and then shows the panel. Parts a
 * role lacks stay null, so Fill tests them before use. The full-screen role adds a spinner until
 * an ad has arrived and a close button locked by a countdown, while the banner role appears only
 * if RouteController agrees.
 */
#include "ads/AdmobNativeUI.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Strings.h"
#include "engine/ui/UIBuilder.h"
#include "engine/ui/UIImage.h"
#include "shell/RouteController.h"

#include <cmath>

namespace game {

using namespace engine;

std::pair<int, int> AdmobNativeUI::IconSize(int width, int height, int limit) {
    // With limit 140, a 300 x 200 icon becomes 210 x 140 and a 100 x 90 one is returned unchanged.
    // The limit binds the height, so the width may end above it. The height test keeps the
    // division away from zero.
    if ((width > limit || height > limit) && height > 0)
        return {static_cast<int>(std::floor(static_cast<double>(width) / height * limit)), limit};
    return {width, height};
}

bool AdmobNativeUI::CloseUsable() const {
    return btnClose && btnClose->Interactable();
}

void AdmobNativeUI::OnEnable() {
    AdsController* ads = AdsController::Instance();
    if (!ads)
        return;
    subs.push_back(ads->OnNativeLoaded.Subscribe([this] {
        if (nativeName == NativeUIName::Native_Inter && loadingNativeInter) {
            loadingNativeInter = false;
            if (adLoading)
                adLoading->SetActive(false);
        }
    }));
    if (nativeName == NativeUIName::Native_Banner)
        subs.push_back(ads->OnNativeClick.Subscribe([this] { OnClickBanner(); }));
    if (nativeName == NativeUIName::Native_Inter) {
        loadingNativeInter = !filled;
        if (adLoading)
            adLoading->SetActive(loadingNativeInter);
        // The countdown starts on enable and does not look at the load state, so the player can
        // close the panel even if no ad has arrived.
        StartRoutine(CloseCountdown());
    }
}

void AdmobNativeUI::OnDisable() {
    subs.clear();
}

void AdmobNativeUI::Update() {
    if (nativeName == NativeUIName::Native_Inter && loadingNativeInter && adLoading) {
        // The angle is accumulated in spin rather than read back from the node. At the default
        // speed of 100, a frame of 0.02 seconds takes 2 off it.
        spin -= rotateSpeed * GetWorld().Time().DeltaTime();
        adLoading->SetLocalEulerAngles(Vec3(0.0f, 0.0f, spin));
    }
}

Routine AdmobNativeUI::CloseCountdown() {
    // Not usable from the first frame; 5, 4, 3, 2, 1, then X after six seconds.
    if (btnClose)
        btnClose->SetInteractable(false);
    if (txtClose)
        txtClose->SetText(std::to_string(totalCountDown));
    // This extra second holds the starting number before the loop writes the same number again.
    // The first number therefore stays for two seconds and the others for one: 1 + 5 = 6 with the
    // default totalCountDown.
    co_await WaitSeconds(1.0f);
    for (int i = totalCountDown; i >= 1; --i) {
        if (txtClose)
            txtClose->SetText(std::to_string(i));
        co_await WaitSeconds(1.0f);
    }
    if (txtClose)
        txtClose->SetText("X");
    if (btnClose)
        btnClose->SetInteractable(true);
}

void AdmobNativeUI::SetMessage(const std::string& text) {
    if (adMessage)
        adMessage->SetText(text);
}

void AdmobNativeUI::ShowPanel() {
    GetObject().SetActive(true);
}
void AdmobNativeUI::HidePanel() {
    GetObject().SetActive(false);
}

void AdmobNativeUI::OnNativeClose() {
    // A call for another role, or one that comes before the countdown has unlocked the button, is
    // dropped and leaves OnInterSuccess stored.
    if (nativeName != NativeUIName::Native_Inter || !CloseUsable())
        return;
    // The callback is taken out before Destroy, since it is a member of the object being
    // destroyed. It runs last, so the next step starts with the panel already hidden.
    auto then = std::move(OnInterSuccess);
    OnInterSuccess = {};
    HidePanel();
    World::Destroy(&GetObject());
    if (then)
        then();
}

// The controller raises its click event for whichever native slot was clicked; the role test
// limits the reaction to the banner, which then asks the route to show the default native panel.
void AdmobNativeUI::OnClickBanner() {
    if (nativeName != NativeUIName::Native_Banner)
        return;
    headlineTouch = false;
    if (RouteController* route = RouteController::Instance())
        route->ShowNativeDefault();
}

void AdmobNativeUI::Fill(AdsController& ads, AdsController::NativeUnit& unit) {
    // The local shared pointer keeps the ad alive to the end of the fill, even if the unit gets
    // another ad meanwhile.
    std::shared_ptr<adsdk::NativeAd> ad = unit.nativeAd;
    if (!ad)
        return;
    ads.Log("Native fill " + std::string(unit.Label()));
    // The handler keeps a reference to the controller, so the controller must outlive this
    // subscription. OnDisable drops it together with the others in subs.
    subs.push_back(ad->OnPaid.Subscribe([&ads](const adsdk::AdValue& v) { ads.OnAdPaid(v); }));
    auto reg = [&ads](const std::string& what, bool ok) { ads.Log(what + (ok ? "True" : "False")); };
    if (adIcon) {
        adsdk::NativeImage icon = ad->GetIconTexture();
        if (icon.width > 0 && icon.height > 0) {
            auto [w, h] = IconSize(icon.width, icon.height, unit.iconSizeW);
            iconShown = Vec2(static_cast<float>(w), static_cast<float>(h));
            // Shown with its aspect kept inside the icon box.
            RectTransform* rt = adIcon->GetComponent<RectTransform>();
            float box = rt->sizeDelta.y;
            float aspect = static_cast<float>(w) / static_cast<float>(h);
            // The longer side takes the box and the other follows the aspect: in a box of 150, a
            // 210 x 140 icon is drawn 150 x 100 and a 70 x 140 one 75 x 150.
            rt->SetSize(aspect >= 1.0f ? Vec2(box, box / aspect) * Vec2(1.0f) : Vec2(box * aspect, box));
            reg("Register icon ", ad->RegisterIconImage(adIcon));
        }
    }
    if (adImage && !ad->GetImageTextures().empty()) {
        adsdk::NativeImage img = ad->GetImageTextures().front();
        RectTransform* rt = adImage->GetComponent<RectTransform>();
        // The height is kept and the width follows the picture: 1200 x 627 at height 440 gives a
        // width of about 842. A picture without a height skips the resize, which would divide by
        // zero, but is still registered.
        if (img.height > 0) {
            float h = rt->sizeDelta.y;
            rt->SetSize(Vec2(h * static_cast<float>(img.width) / static_cast<float>(img.height), h));
        }
        ad->RegisterImages({adImage});
    }
    if (adChoices)
        reg("Register adchoices ", ad->RegisterAdChoicesLogo(adChoices));
    // The view registered for the headline is normally the label itself. For the banner it is the
    // area stretched over the whole strip, and clickHeight then takes the root's height, 150 as
    // Build makes it.
    if (adHeadline && !ad->GetHeadlineText().empty()) {
        adHeadline->SetText(ad->GetHeadlineText());
        Object* headlineView = &adHeadline->GetObject();
        if (nativeName == NativeUIName::Native_Banner && clickArea) {
            // The banner's tap area is the panel the player sees, never more.
            headlineView = clickArea;
            headlineTouch = true;
            clickHeight = GetObject().GetComponent<RectTransform>()->sizeDelta.y; // stretched over the panel
        }
        reg("Register Headline " + std::to_string(static_cast<int>(clickHeight)) + " ",
            ad->RegisterHeadlineText(headlineView));
    }
    if (adLabel)
        reg("Register ad label ", ad->RegisterAdvertiserText(adLabel));
    if (adAdvertiser && !ad->GetAdvertiserText().empty())
        adAdvertiser->SetText(ad->GetAdvertiserText());
    // Without a call to action text the button is left unregistered and its label untouched.
    if (!ad->GetCallToActionText().empty()) {
        if (adCallToAction)
            adCallToAction->SetText(ad->GetCallToActionText());
        if (adCTA)
            reg("Register CTA ", ad->RegisterCallToAction(adCTA));
    }
    if (adBody && !ad->GetBodyText().empty()) {
        adBody->SetText(ad->GetBodyText());
        reg("Register ad body ", ad->RegisterBodyText(&adBody->GetObject()));
    }
    // The score is out of five, so 4.5 stars fill 0.9 of the bar. A score of zero leaves the bar
    // alone.
    if (adRating && ad->GetStarRating() > 0.0)
        adRating->SetFillAmount(static_cast<float>(ad->GetStarRating() / 5.0));
    if (adPrice && !ad->GetPrice().empty()) {
        adPrice->SetText(ad->GetPrice());
        ad->RegisterPrice(&adPrice->GetObject());
    }
    if (adStore && !ad->GetStore().empty()) {
        adStore->SetText(ad->GetStore());
        ad->RegisterStore(&adStore->GetObject());
    }
    // Set before the panel is activated, because OnEnable reads it to decide whether the spinner
    // is needed.
    filled = true;
    if (nativeName == NativeUIName::Native_Banner) {
        RouteController* route = RouteController::Instance();
        // With no RouteController the banner stays hidden, even though the ad has been filled in.
        GetObject().SetActive(route && route->ShowNativeBanner());
    } else {
        ShowPanel();
    }
}

namespace {

// Makes a node with an empty label on it and returns the label, so the caller can keep it for Fill
// to write into later. The face and alignment defaults suit the plain left-aligned lines.
Label* Line(UIBuilder& b, Object* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 pos,
            float font, Vec4 color, const std::string& face = "regular", HAlign align = HAlign::Left) {
    Object* n = b.Node(parent, name, anchor, size, pos);
    Label* l = b.Text(n, "", font, "text", face);
    l->color = color;
    l->align = align;
    return l;
}

} // namespace

// The role decides the size, the anchors and which parts exist; the slot is just stored on the
// component.
AdmobNativeUI* AdmobNativeUI::Build(UIBuilder& b, Object* parent, NativeUIName role, NativeName slot) {
    const bool banner = role == NativeUIName::Native_Banner;
    const bool inter = role == NativeUIName::Native_Inter;
    Vec2 size = banner ? Vec2(1200.0f, 150.0f) : inter ? Vec2(1300.0f, 860.0f) : Vec2(820.0f, 560.0f);
    // The banner is anchored at the bottom centre with y at 150 * 0.5 + 4 = 79, half its own
    // height plus a small gap. The other roles sit in the middle of the parent.
    Object* root = b.Node(parent,
                          banner  ? "NativeBanner"
                          : inter ? "NativeInter"
                                  : "NativePanel",
                          banner ? Vec2(0.5f, 0.0f) : Vec2(0.5f, 0.5f), size,
                          banner ? Vec2(0.0f, size.y * 0.5f + 4.0f) : Vec2(0.0f));
    auto* ui = root->AddComponent<AdmobNativeUI>();
    ui->nativeName = role;
    ui->slot = slot;
    ui->panel = root;
    UIImage* back = root->AddComponent<UIImage>();
    back->color = {0.98f, 0.98f, 1.0f, 1.0f};
    back->style.gradientBottom = {0.9f, 0.92f, 0.96f, 1.0f};
    back->style.radius = banner ? 16.0f : 26.0f;
    back->style.shadowBlur = 24.0f;
    back->style.shadowColor = {0.0f, 0.0f, 0.0f, 0.45f};
    back->raycastTarget = true;
    const Vec4 ink{0.1f, 0.12f, 0.18f, 1.0f}, soft{0.35f, 0.38f, 0.46f, 1.0f};

    if (banner) {
        // The whole visible strip takes the tap, nothing outside it.
        ui->clickArea = b.Node(root, "HeadlineArea");
        ui->clickArea->GetComponent<RectTransform>()->Stretch();
        auto* area = ui->clickArea->AddComponent<UIImage>();
        area->color = Vec4(0.0f);
        ui->clickArea->AddComponent<Button>();
    }

    // "Ad" badge.
    float badgeH = banner ? 30.0f : 40.0f;
    ui->adLabel = b.Node(root, "AdBadge", {0.0f, 1.0f}, {badgeH * 1.6f, badgeH}, {10.0f, -10.0f});
    UIImage* badge = ui->adLabel->AddComponent<UIImage>();
    badge->color = {1.0f, 0.8f, 0.16f, 1.0f};
    badge->style.radius = 6.0f;
    Label* badgeText = b.Text(ui->adLabel, "", badgeH * 0.62f, "text", "bold");
    badgeText->SetTextKey("ads.native.badge");
    badgeText->color = ink;

    // AdChoices mark.
    float choice = banner ? 30.0f : 40.0f;
    ui->adChoices = b.Node(root, "AdChoices", {1.0f, 1.0f}, {choice, choice}, {-8.0f, -8.0f});
    UIImage* ci = ui->adChoices->AddComponent<UIImage>();
    ci->color = {0.2f, 0.6f, 0.95f, 1.0f};
    ci->style.circle = true;
    b.Text(ui->adChoices, "i", choice * 0.7f, "text", "bold")->color = Vec4(1.0f);

    float iconBox = banner ? 110.0f : inter ? 150.0f : 130.0f;
    Vec2 iconPos = banner ? Vec2(90.0f, 0.0f) : Vec2(40.0f, -60.0f);
    ui->adIcon =
        b.Node(root, "Icon", banner ? Vec2(0.0f, 0.5f) : Vec2(0.0f, 1.0f), {iconBox, iconBox}, iconPos);
    UIImage* icon = ui->adIcon->AddComponent<UIImage>();
    icon->color = {0.2f, 0.7f, 0.9f, 1.0f};
    icon->style.gradientBottom = {0.08f, 0.32f, 0.6f, 1.0f};
    icon->style.radius = iconBox * 0.2f;
    ui->adIconGlyph = b.IconText(ui->adIcon, Icon::Motorcycle, iconBox * 0.55f);
    ui->adIconGlyph->color = Vec4(1.0f);

    // Text starts right of the icon and ends before the space kept on the right. Banner: 90 + 110
    // + 24 = 224, leaving 1200 - 224 - 330 = 646, where the 330 makes room for the 250 wide call
    // to action. Full-screen: 218, leaving 1022.
    float textX = banner ? 90.0f + iconBox + 24.0f : 40.0f + iconBox + 28.0f;
    float textW = size.x - textX - (banner ? 330.0f : 60.0f);
    if (banner) {
        ui->adHeadline =
            Line(b, root, "Headline", {0.0f, 0.5f}, {textW, 50.0f}, {textX, 26.0f}, 38.0f, ink, "bold");
        ui->adBody = Line(b, root, "Body", {0.0f, 0.5f}, {textW, 40.0f}, {textX, -24.0f}, 28.0f, soft);
        ui->adAdvertiser = nullptr;
    } else {
        ui->adHeadline =
            Line(b, root, "Headline", {0.0f, 1.0f}, {textW, 56.0f}, {textX, -60.0f}, 44.0f, ink, "bold");
        ui->adAdvertiser =
            Line(b, root, "Advertiser", {0.0f, 1.0f}, {textW, 40.0f}, {textX, -118.0f}, 30.0f, soft);
        // Rating: five stars filled to the score.
        Object* stars = b.Node(root, "Rating", {0.0f, 1.0f}, {200.0f, 36.0f}, {textX, -164.0f});
        b.Text(stars, "\xEF\x80\x86\xEF\x80\x86\xEF\x80\x86\xEF\x80\x86\xEF\x80\x86", 32.0f, "text", "icons")
            ->color = {0.75f, 0.75f, 0.8f, 1.0f};
        Object* fill = b.Node(stars, "Fill");
        fill->GetComponent<RectTransform>()->Stretch();
        ui->adRating = fill->AddComponent<UIImage>();
        ui->adRating->color = {1.0f, 0.75f, 0.1f, 0.55f};
        // Horizontal filling is what lets Fill show the score as a width through SetFillAmount.
        // The bar is half transparent, so the stars beneath stay visible.
        ui->adRating->fillMethod = FillMethod::Horizontal;
        ui->adRating->style.radius = 6.0f;
        ui->adRating->raycastTarget = false;
        float imageH = inter ? 440.0f : 220.0f;
        // The box has the proportions of a 1200 x 627 picture: about 842 wide at height 440 and
        // 421 at height 220. Fill changes the width once the real picture is known.
        ui->adImage = b.Node(root, "Image", {0.5f, 0.0f}, {imageH * 1200.0f / 627.0f, imageH},
                             {0.0f, inter ? 150.0f : 120.0f});
        UIImage* img = ui->adImage->AddComponent<UIImage>();
        img->color = {0.98f, 0.5f, 0.3f, 1.0f};
        img->style.gradientBottom = {0.6f, 0.16f, 0.4f, 1.0f};
        img->style.radius = 14.0f;
        b.IconText(ui->adImage, Icon::Motorcycle, imageH * 0.5f)->color = {1.0f, 1.0f, 1.0f, 0.9f};
        ui->adBody = Line(b, root, "Body", {0.0f, 0.0f}, {size.x * 0.5f, 40.0f}, {40.0f, 50.0f}, 28.0f, soft);
        ui->adPrice = Line(b, root, "Price", {1.0f, 1.0f}, {160.0f, 40.0f}, {-40.0f, -70.0f}, 30.0f, ink,
                           "bold", HAlign::Right);
        ui->adStore = Line(b, root, "Store", {1.0f, 1.0f}, {220.0f, 36.0f}, {-40.0f, -112.0f}, 26.0f, soft,
                           "regular", HAlign::Right);
    }
    // Call to action.
    Vec2 ctaSize = banner ? Vec2(250.0f, 84.0f) : Vec2(300.0f, 86.0f);
    ui->adCTA = b.Node(root, "CallToAction", banner ? Vec2(1.0f, 0.5f) : Vec2(1.0f, 0.0f), ctaSize,
                       banner ? Vec2(-60.0f, 0.0f) : Vec2(-40.0f, 30.0f));
    UIImage* cta = ui->adCTA->AddComponent<UIImage>();
    cta->color = {0.16f, 0.62f, 0.3f, 1.0f};
    cta->style.gradientBottom = {0.1f, 0.46f, 0.22f, 1.0f};
    cta->style.radius = ctaSize.y * 0.5f;
    ui->adCTA->AddComponent<Button>();
    ui->adCallToAction = b.Text(ui->adCTA, "", 36.0f, "text", "bold");
    ui->adCallToAction->color = Vec4(1.0f);
    // Loading messages, small and out of the way.
    ui->adMessage =
        Line(b, root, "Message", {0.5f, 0.0f}, {size.x - 40.0f, 26.0f}, {0.0f, banner ? 14.0f : 16.0f}, 18.0f,
             {0.5f, 0.52f, 0.6f, 0.8f}, "regular", HAlign::Center);

    if (inter) {
        Object* close = b.Node(root, "Close", {1.0f, 1.0f}, {84.0f, 84.0f}, {-60.0f, 60.0f});
        ui->btnClose = b.RoundButton(close, Icon::Stop);
        // The round button brings its own glyph, which is hidden because the countdown label takes
        // its place.
        if (Object* glyph = close->FindChild("Icon"))
            glyph->SetActive(false);
        // The text matches the default totalCountDown. CloseCountdown writes the real starting
        // number when the panel is enabled, so changing that field needs no change here.
        ui->txtClose = b.Text(close, "5", 40.0f, "text", "bold");
        ui->Listen(ui->btnClose->onClick, [ui] { ui->OnNativeClose(); });
        ui->adLoading = b.Node(root, "Spinner", {0.5f, 0.5f}, {120.0f, 120.0f});
        b.IconText(ui->adLoading, Icon::Replay, 90.0f)->color = {0.3f, 0.5f, 0.9f, 1.0f};
    }
    root->SetActive(false);
    return ui;
}

} // namespace game
