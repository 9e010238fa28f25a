/*
 * Builds the toast, a message strip at the top of the main scene, and registers it through
 * AddScreens. The strip starts inactive, and its icon and text are handed to UIToast to be filled
 * later. The node's name matters, because AddScreens looks for UIToast to keep it in front.
 */
#include "ui/common/ToastScreen.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBuilder.h"
#include "engine/ui/UIImage.h"
#include "shell/PopupBase.h"
#include "shell/UIToast.h"
#include "ui/common/ScreenKit.h"

namespace game {

using namespace engine;

namespace {

UIToast* BuildToast(UIBuilder& b, Object* popups) {
    Object* root = b.Node(popups, "UIToast");
    auto* rect = root->GetComponent<RectTransform>();
    // Anchors and pivot share the top centre, so sizeDelta is the plain size and the strip hangs
    // down from the screen's edge.
    rect->anchorMin = {0.5f, 1.0f};
    rect->anchorMax = {0.5f, 1.0f};
    rect->pivot = {0.5f, 1.0f};
    rect->sizeDelta = {980.0f, 150.0f};
    root->SetActive(false);
    auto* toast = root->AddComponent<UIToast>();
    toast->positionStart = MoveDirection::TopScreenEdge;
    toast->positionOut = MoveDirection::TopScreenEdge;
    // The margins take 20 above and 30 below, leaving a panel 100 high in the 150 strip.
    Object* panel = Stretched(b, root, "Panel", Vec4(0.0f, 20.0f, 0.0f, 30.0f));
    b.Panel(panel);
    Object* iconNode = b.Node(panel, "Icon", {0.0f, 0.5f}, {64.0f, 64.0f}, {60.0f, 0.0f});
    toast->icon = iconNode->AddComponent<UIImage>();
    // The image starts fully transparent, so the bolt sign is what shows on this node at first.
    toast->icon->color = Vec4(0.0f);
    b.IconText(iconNode, Icon::Bolt, 40.0f, "accent");
    Object* textNode = Stretched(b, panel, "Message", Vec4(110.0f, 0.0f, 40.0f, 0.0f));
    toast->text = b.Text(textNode, "", 32.0f);
    // A long message breaks into lines within 830 units: 980 less the margins of 110 and 40.
    toast->text->wrap = true;
    return toast;
}

} // namespace

void RegisterToast(World& world) {
    AddScreens(world, "toast", [](UIBuilder& b, Object* popups) { BuildToast(b, popups); });
}

} // namespace game
