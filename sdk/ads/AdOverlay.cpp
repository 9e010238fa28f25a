// What the test ad network draws over the game: full-screen test ads (interstitial, rewarded,
// app-open) with their countdown and close button, and the banner and medium-rectangle views. The
// creatives are made from the game's own world (bikes and modes) and always say "TEST AD".

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIBuilder.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"
#include "sdk/ads/AdNetwork.h"

#include <cmath>
#include <functional>

namespace adsdk {

using namespace engine;

namespace {

// Draws the network's state as ordinary UI objects on a canvas of their own. Pump ends with
// UpdateOverlay, which calls EnsureOverlay to build the canvas and a hidden full-screen panel
// once, then compares `showing` and the banner list with what was last built. Artwork is rebuilt
// only when the ad or a view's size changes, while texts, positions and visibility are refreshed
// on every call. Input goes the other way: the close button calls CloseFullScreen, and Pump acts
// on the result. Without a UISystem nothing is drawn, but loads and shows carry on.
struct Creative {
    const char* headline;
    const char* line;
    const char* icon;
    Vec4 top, bottom;
};

// House creatives: the game advertising itself.
const Creative& CreativeFor(const std::string& id) {
    static const Creative creatives[] = {
        {"Candy mode is open",
         "Sweet hills, sticky jumps: 15 new courses",
         Icon::Motorcycle,
         {0.96f, 0.42f, 0.68f, 1.0f},
         {0.55f, 0.18f, 0.52f, 1.0f}},
        {"Ride the Village",
         "Wooden bridges and farm-yard loops",
         Icon::Flag,
         {0.36f, 0.72f, 0.32f, 1.0f},
         {0.12f, 0.38f, 0.2f, 1.0f}},
        {"Race mode: beat the clock",
         "Every second counts. Every flip pays.",
         Icon::Clock,
         {0.98f, 0.62f, 0.16f, 1.0f},
         {0.74f, 0.22f, 0.1f, 1.0f}},
        {"Hardcore: only for the brave",
         "Loops, drops and no second chances",
         Icon::Bolt,
         {0.42f, 0.46f, 0.98f, 1.0f},
         {0.14f, 0.12f, 0.46f, 1.0f}},
        {"New bikes in the garage",
         "Paint it, tune it, ride it",
         Icon::Motorcycle,
         {0.18f, 0.78f, 0.86f, 1.0f},
         {0.06f, 0.3f, 0.5f, 1.0f}},
    };
    // The id alone picks the creative, so an ad keeps its look for the whole run. There are five
    // entries, so a hash of 12 gives index 2, the race one.
    std::size_t h = std::hash<std::string>{}(id);
    return creatives[h % (sizeof creatives / sizeof creatives[0])];
}

Label* TextIn(UIBuilder& b, Object* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 pos,
              const std::string& text, float fontSize, Vec4 color, const std::string& font = "regular") {
    Object* node = b.Node(parent, name, anchor, size, pos);
    Label* label = b.Text(node, text, fontSize, "text", font);
    // Replaces the colour that came with the "text" style passed above.
    label->color = color;
    return label;
}

UIImage* Gradient(Object* o, Vec4 top, Vec4 bottom, float radius) {
    auto* image = o->AddComponent<UIImage>();
    // The image's own colour serves as the top of the gradient.
    image->color = top;
    image->style.gradientBottom = bottom;
    image->style.radius = radius;
    return image;
}

// A yellow "TEST AD" tag.
void Tag(UIBuilder& b, Object* parent, Vec2 anchor, Vec2 size, Vec2 pos) {
    Object* tag = b.Node(parent, "TestAdTag", anchor, size, pos);
    // Corner radius and font size follow the height: a tag 64 high gets a radius of 19.2 and text
    // of 35.2.
    UIImage* back = Gradient(tag, {1.0f, 0.86f, 0.2f, 1.0f}, {0.98f, 0.74f, 0.1f, 1.0f}, size.y * 0.3f);
    // Lets taps through to whatever lies behind the tag.
    back->raycastTarget = false;
    Label* l = b.Text(tag, "TEST AD", size.y * 0.55f, "text", "bold");
    l->color = {0.1f, 0.08f, 0.02f, 1.0f};
}

// The creative itself, filling node.
void Artwork(UIBuilder& b, Object* node, const Creative& c, float scale, bool wide) {
    UIImage* art = Gradient(node, c.top, c.bottom, 18.0f * scale);
    art->style.outlineWidth = 2.0f;
    art->style.outlineColor = {1.0f, 1.0f, 1.0f, 0.35f};
    art->raycastTarget = true; // a banner takes input inside its own rect
    // All parts are sized from the node's sizeDelta, so the caller must give the node its size
    // before calling this.
    Vec2 size = node->GetComponent<RectTransform>()->sizeDelta;
    Vec4 white{1.0f, 1.0f, 1.0f, 1.0f};
    if (wide) {
        // A strip: icon, headline and line side by side.
        float h = size.y;
        // In a strip of 728 by 90 the icon is centred 81 from the left edge, and the texts are 728
        // - 324 = 404 wide, which leaves room for the icon and for the id label at the right.
        Object* icon = b.Node(node, "Icon", {0.0f, 0.5f}, {h, h}, {h * 0.9f, 0.0f});
        b.IconText(icon, c.icon, h * 0.6f)->color = white;
        Label* head = TextIn(b, node, "Headline", {0.5f, 0.5f}, {size.x - h * 3.6f, h * 0.5f},
                             {h * 0.2f, h * 0.18f}, c.headline, h * 0.36f, white, "bold");
        head->align = HAlign::Left;
        Label* line = TextIn(b, node, "Line", {0.5f, 0.5f}, {size.x - h * 3.6f, h * 0.4f},
                             {h * 0.2f, -h * 0.22f}, c.line, h * 0.24f, {1.0f, 1.0f, 1.0f, 0.85f});
        line->align = HAlign::Left;
        return;
    }
    Object* icon = b.Node(node, "Icon", {0.5f, 0.7f}, {size.y * 0.36f, size.y * 0.36f});
    b.IconText(icon, c.icon, size.y * 0.27f)->color = white;
    // The font follows the height or the width, whichever gives the smaller size, so the text fits
    // both shapes. At 300 by 250 the width decides, min(22.5, 16.5) = 16.5; at 1240 by 660 the
    // height does, with 59.4.
    TextIn(b, node, "Headline", {0.5f, 0.44f}, {size.x * 0.92f, size.y * 0.14f}, {0, 0}, c.headline,
           std::min(size.y * 0.09f, size.x * 0.055f), white, "bold");
    TextIn(b, node, "Line", {0.5f, 0.33f}, {size.x * 0.92f, size.y * 0.1f}, {0, 0}, c.line,
           std::min(size.y * 0.055f, size.x * 0.035f), {1.0f, 1.0f, 1.0f, 0.85f});
}

} // namespace

// What has been built so far. The pointers refer to objects made in the world, so parts that are
// replaced or no longer needed are removed with World::Destroy.
struct Network::Overlay {
    Object* root = nullptr;
    Canvas* canvas = nullptr;
    // Full-screen.
    Object* full = nullptr;
    Object* creative = nullptr;
    Label* info = nullptr;
    Label* countdown = nullptr;
    Label* reward = nullptr;
    Label* npa = nullptr;
    Button* close = nullptr;
    UIImage* closeFace = nullptr;
    // The ad that the creative was made for, used only for comparison and never dereferenced. It
    // is cleared while no ad is up, so a new ad that happens to get the same address is still
    // built afresh.
    const FullScreenAd* built = nullptr;
    Subscription closeSub;
    // Views.
    struct ViewPart {
        Object* node = nullptr;
        // Weak, so the overlay does not keep a banner alive; expiry is the signal to remove its
        // node.
        std::weak_ptr<BannerView> view;
        // Size in whole canvas units when the node was built; a difference triggers a rebuild.
        int builtW = 0, builtH = 0;
    };
    std::vector<ViewPart> views;
};

// Seeds from the default config, which must therefore be initialised before `random`. Configure
// seeds again.
Network::Network() : random(config.seed) {}

Button* Network::CloseButton() const {
    // Null when no ad is showing or nothing has been drawn yet. `showing` is set before the ad
    // opens, so the button can be returned while its panel is still hidden.
    if (!showing || !overlay)
        return nullptr;
    return overlay->close;
}
// Defined here because Overlay is a complete type only in this file, and destroying the owned
// overlay needs that.
Network::~Network() = default;

void Network::EnsureOverlay() {
    if (overlay)
        return;
    UISystem* ui = GetWorld().GetSystem<UISystem>();
    // `overlay` stays null in this case, so the next call tries again.
    if (!ui)
        return;
    overlay = std::make_unique<Overlay>();
    World& world = GetWorld();
    UIBuilder b(world, ui->GetSkin());
    Object* root = world.CreateObject("TestAdsOverlay");
    // Keeps the overlay across scene loads; `overlay` holds raw pointers to these objects and
    // never builds them a second time.
    world.DontDestroyOnLoad(root);
    root->AddComponent<RectTransform>();
    overlay->canvas = root->AddComponent<Canvas>();
    overlay->canvas->sortOrder = 10000; // above every game canvas, the toast included
    overlay->root = root;

    Object* full = b.Node(root, "FullScreenAd");
    full->GetComponent<RectTransform>()->Stretch();
    UIImage* veil = full->AddComponent<UIImage>();
    veil->color = {0.02f, 0.03f, 0.06f, 0.94f};
    veil->raycastTarget = true; // swallows every tap meant for the game
    Tag(b, full, {0.0f, 1.0f}, {210.0f, 64.0f}, {150.0f, -60.0f});
    overlay->info = TextIn(b, full, "Info", {0.5f, 1.0f}, {1200.0f, 50.0f}, {0.0f, -60.0f}, "", 30.0f,
                           {0.78f, 0.82f, 0.9f, 1.0f});
    Object* close = b.Node(full, "Close", {1.0f, 1.0f}, {104.0f, 104.0f}, {-84.0f, -66.0f});
    overlay->close = b.RoundButton(close, Icon::Stop);
    overlay->closeFace = close->GetComponent<UIImage>();
    // The countdown text takes the icon's place on the button and turns into an "X" when closing
    // is allowed.
    if (Object* icon = close->FindChild("Icon"))
        icon->SetActive(false);
    overlay->countdown = b.Text(close, "", 46.0f, "text", "bold");
    // Goes through CloseFullScreen, so the delay is enforced there even if the button's own state
    // lags behind.
    overlay->closeSub = overlay->close->onClick.Subscribe([this] { CloseFullScreen(); });
    overlay->reward = TextIn(b, full, "Reward", {0.5f, 0.0f}, {1200.0f, 60.0f}, {0.0f, 70.0f}, "", 40.0f,
                             {1.0f, 0.86f, 0.3f, 1.0f}, "bold");
    overlay->npa = TextIn(b, full, "Personalised", {0.0f, 0.0f}, {600.0f, 40.0f}, {330.0f, 40.0f}, "", 26.0f,
                          {0.7f, 0.74f, 0.8f, 1.0f});
    overlay->npa->align = HAlign::Left;
    // Starts hidden; UpdateOverlay switches it on when an ad has opened.
    full->SetActive(false);
    overlay->full = full;
}

void Network::UpdateOverlay() {
    // Nothing is created until something has to be drawn. Once the overlay exists the update
    // always continues, because it also has to hide and remove things.
    bool anything = showing.has_value() || std::any_of(banners.begin(), banners.end(), [](auto& w) {
                        auto v = w.lock();
                        return v && v->Visible();
                    });
    if (!overlay && !anything)
        return;
    EnsureOverlay();
    if (!overlay)
        return;
    UISystem* ui = GetWorld().GetSystem<UISystem>();
    UIBuilder b(GetWorld(), ui->GetSkin());
    Overlay& o = *overlay;

    // Full-screen.
    bool up = showing && showing->opened && !showing->closing;
    if (up) {
        const FullScreenAd* ad = showing->ad.get();
        // Runs once per ad: the old creative is destroyed and replaced, and the texts that stay
        // the same during the show are set here.
        if (o.built != ad) {
            if (o.creative)
                World::Destroy(o.creative);
            o.creative = b.Node(o.full, "Creative", {0.5f, 0.5f}, {1240.0f, 660.0f}, {0.0f, 10.0f});
            Artwork(b, o.creative, CreativeFor(ad->id), 2.0f, false);
            // A fake call to action, as the real ads have.
            Object* cta = b.Node(o.creative, "Cta", {0.5f, 0.0f}, {380.0f, 92.0f}, {0.0f, 40.0f});
            Gradient(cta, {1.0f, 1.0f, 1.0f, 1.0f}, {0.9f, 0.92f, 0.96f, 1.0f}, 46.0f)->raycastTarget = false;
            Label* l = b.Text(cta, "PLAY NOW", 40.0f, "text", "bold");
            l->color = {0.1f, 0.12f, 0.2f, 1.0f};
            // The escaped bytes are the UTF-8 form of a middle dot.
            o.info->SetText(std::string(FormatName(ad->format)) + "  \xC2\xB7  " + ad->id);
            o.npa->SetText(ad->personalised ? "" : "Non-personalised ad");
            o.built = ad;
        }
        double left = config.closeButtonDelay - showing->shownFor;
        // The same limit as in CloseFullScreen, so the button becomes active just when a close
        // would be accepted.
        bool closable = left <= 0.0;
        o.close->SetInteractable(closable);
        // Rounded up, so 1.8 seconds left reads "2" and the number does not reach 0 while the
        // button is still locked.
        o.countdown->SetText(closable ? "X" : std::to_string(static_cast<int>(std::ceil(left))));
        o.closeFace->color.w = closable ? 1.0f : 0.55f;
        if (ad->format == Format::Rewarded) {
            double toReward = config.rewardAfter - showing->shownFor;
            // The `earned` flag decides the text, not the clock. The remaining time is held at
            // zero or above so that it never reads as negative.
            o.reward->SetText(showing->earned
                                  ? "Reward earned"
                                  : "Reward in " +
                                        std::to_string(static_cast<int>(std::ceil(std::max(0.0, toReward)))) +
                                        " s");
        } else {
            o.reward->SetText("");
        }
    } else {
        o.built = nullptr;
    }
    // Switched only on a change, not on every frame.
    if (o.full->ActiveSelf() != up)
        o.full->SetActive(up);

    // Views, laid out in canvas units from their pixel rects.
    float scale = o.canvas->Scale() > 0.0f ? o.canvas->Scale() : 1.0f;
    Vec2 canvasSize = o.canvas->Size();
    for (auto& weak : banners) {
        auto view = weak.lock();
        if (!view)
            continue;
        auto it = std::find_if(o.views.begin(), o.views.end(),
                               [&](const Overlay::ViewPart& p) { return p.view.lock() == view; });
        // A hidden view keeps its node, so showing it again at the same size needs no rebuild.
        if (!view->Visible()) {
            if (it != o.views.end() && it->node)
                it->node->SetActive(false);
            continue;
        }
        auto rect = view->ScreenRect();
        // The rect holds left, top, width and height in pixels. At scale 2, a width of 1456 px
        // becomes 728 units.
        Vec2 size{rect[2] / scale, rect[3] / scale};
        // Whole numbers are compared, so a change from 90.2 to 90.7 units does not rebuild the
        // node.
        int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
        if (it == o.views.end()) {
            o.views.push_back({nullptr, view, 0, 0});
            // push_back may move the elements, so the iterator is taken again afterwards.
            it = o.views.end() - 1;
        }
        if (!it->node || it->builtW != w || it->builtH != h) {
            if (it->node)
                World::Destroy(it->node);
            // Views under the full-screen ad.
            it->node = b.Node(o.root, view->format == Format::Mrec ? "TestMrec" : "TestBanner");
            // Must come before Artwork, which reads the size from the node.
            it->node->GetComponent<RectTransform>()->SetSize(size);
            bool wide = view->format != Format::Mrec;
            // The scale is 1 at a height of 250, giving a corner radius of 18; a strip 90 high
            // gets about 6.5.
            Artwork(b, it->node, CreativeFor(view->id), size.y / 250.0f, wide);
            // On a strip the tag takes 0.32 of the height but at least 18: a height of 90 gives
            // 28.8, while 50 would give 16 and is raised to 18.
            float tagH = wide ? std::max(18.0f, size.y * 0.32f) : 40.0f;
            if (wide)
                Tag(b, it->node, {0.0f, 0.5f}, {tagH * 3.2f, tagH}, {tagH * 0.4f, 0.0f});
            else
                Tag(b, it->node, {0.0f, 1.0f}, {tagH * 3.2f, tagH}, {tagH * 1.8f, -tagH * 0.7f});
            Label* id = TextIn(b, it->node, "Id", {1.0f, 0.5f}, {size.x * 0.3f, wide ? size.y * 0.3f : 30.0f},
                               {-size.x * 0.16f, wide ? 0.0f : -size.y * 0.5f + 20.0f}, view->id,
                               wide ? size.y * 0.22f : 20.0f, {1.0f, 1.0f, 1.0f, 0.7f});
            id->align = HAlign::Right;
            it->builtW = w;
            it->builtH = h;
            // A new node joins the root behind its existing children in order, so the full-screen
            // panel is moved to the end again to stay on top of the views.
            o.full->SetSiblingIndex(1 << 20);
        }
        RectTransform* rt = it->node->GetComponent<RectTransform>();
        // Anchor and pivot are both the top-left corner, so the position can be taken straight
        // from the pixel rect. The rect counts down from the top and the canvas counts up, hence
        // the minus: 100 px at scale 2 becomes -50.
        rt->anchorMin = rt->anchorMax = Vec2(0.0f, 1.0f);
        rt->pivot = Vec2(0.0f, 1.0f);
        rt->anchoredPosition = Vec2(rect[0] / scale, -rect[1] / scale);
        (void)canvasSize;
        if (!it->node->ActiveSelf())
            it->node->SetActive(true);
    }
    // The loop above skips banners that have gone, so their nodes are found and destroyed here.
    o.views.erase(std::remove_if(o.views.begin(), o.views.end(),
                                 [](Overlay::ViewPart& p) {
                                     if (p.view.expired()) {
                                         if (p.node)
                                             World::Destroy(p.node);
                                         return true;
                                     }
                                     return false;
                                 }),
                  o.views.end());
}

} // namespace adsdk
