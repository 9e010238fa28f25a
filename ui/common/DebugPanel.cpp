/*
 * Adds a debug panel to the main scene with a gold button, a level chooser and an unlock button.
 * RegisterDebugPanel hands the builder to AddScreens, which runs it when the scene is built. The
 * builder creates the widgets, stores those that DebugManager needs in its fields and sends button
 * clicks to its methods. A chosen level comes back through OnSelectLevel and is started by
 * RideClassicLevel. The garage screen has to be built earlier, because the builder looks for it by
 * name.
 */
#include "ui/common/DebugPanel.h"

#include "data/DataManager.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Strings.h"
#include "engine/ui/UIBuilder.h"
#include "engine/ui/UIImage.h"
#include "shell/DebugKeys.h"
#include "shell/DebugManager.h"
#include "shell/RouteController.h"
#include "ui/common/ScreenKit.h"

namespace game {

using namespace engine;

namespace {

// The chosen level starts in CLASSIC, from the garage.
void RideClassicLevel(int id) {
    // Both are needed, so both are tested before anything changes. Otherwise the selected mode and
    // level could change without a ride starting.
    DataManager* dm = DataManager::Instance();
    RouteController* route = RouteController::Instance();
    if (!dm || !route)
        return;
    // StartLevel takes no arguments, so the mode and level are stored before it is called.
    dm->SetCurrentMode(static_cast<std::int32_t>(LEVEL_MODE::CLASSIC));
    dm->_player.currentLevel = id;
    route->StartLevel();
}

// The manager sits on its own node under the popups and not on the panel. Hiding the panel, or the
// garage around it, therefore leaves the manager's object active.
void BuildDebugPanel(UIBuilder& b, Object* popups) {
    World& world = b.GetWorld();
    Object* holder = b.Node(popups, "DebugManager", {0.0f, 0.0f}, {0.0f, 0.0f});
    auto* manager = holder->AddComponent<DebugManager>();
    // Beside the garage screen, shown with it; without one, over the screens.
    Object* garage = popups->FindChild("UIGarage");
    // As a child of the garage the panel is hidden along with it, and its position counts from the
    // garage's left edge.
    Object* panel =
        b.Node(garage ? garage : popups, "GameAdmin", {0.0f, 0.5f}, {440.0f, 480.0f}, {250.0f, 20.0f});
    UIImage* back = b.Panel(panel, 28.0f);
    back->style.outlineWidth = 2.0f;
    back->style.outlineColor = b.Color("accent");
    manager->GameAdmin = panel;

    Object* title = b.Node(panel, "Title", {0.5f, 1.0f}, {400.0f, 60.0f}, {0.0f, -28.0f});
    b.Text(title, Tr(world, "debug.title"), 38.0f, "accent", "bold");
    Object* gold = b.Node(panel, "Gold", {0.5f, 1.0f}, {400.0f, 44.0f}, {0.0f, -92.0f});
    manager->goldText = b.Text(gold, "", 28.0f, "gold", "bold");

    Button* addGold = BuildButton(b, panel,
                                  ButtonDef("btnGold", Tr(world, "debug.add_gold"))
                                      .Icon(Icon::Coin)
                                      .At({0.5f, 1.0f}, {0.0f, -150.0f})
                                      .Size({380.0f, 84.0f}))
                          .button;
    manager->Listen(addGold->onClick, [manager] { manager->OnCurrency(); });

    Object* list = b.Node(panel, "ddLevel", {0.0f, 1.0f}, {220.0f, 76.0f}, {30.0f, -262.0f});
    // The list starts without entries; the manager gets the dropdown so that they can be filled in
    // later.
    manager->ddLevel = b.AddDropdown(list, {});
    Button* ride = BuildButton(b, panel,
                               ButtonDef("btnLevel", Tr(world, "debug.jump"))
                                   .Icon(Icon::Play)
                                   .At({1.0f, 1.0f}, {-30.0f, -262.0f})
                                   .Size({150.0f, 76.0f})
                                   .Secondary())
                       .button;
    manager->Listen(ride->onClick, [manager] { manager->OnLevel(); });
    // The ride button calls OnLevel and doesn't start the level itself. The start hangs on this
    // event, which supplies the level's id.
    manager->Listen(manager->OnSelectLevel, [](int id) { RideClassicLevel(id); });

    Button* unlock = BuildButton(b, panel,
                                 ButtonDef("btnUnlockAll", Tr(world, "debug.unlock_all"))
                                     .Icon(Icon::Lock)
                                     .At({0.5f, 1.0f}, {0.0f, -366.0f})
                                     .Size({380.0f, 84.0f})
                                     .Secondary())
                         .button;
    manager->Listen(unlock->onClick, [manager] { manager->UnlockAll(); });
    // Starts hidden; the manager keeps the panel in GameAdmin and can reach it while it is
    // inactive.
    panel->SetActive(false);
}

} // namespace

void RegisterDebugPanel(World& world) {
    // Tested once, at registration. When the keys are refused, no builder is stored, and later
    // scene builds have no panel either.
    if (!DebugKeysAllowed())
        return;
    AddScreens(world, "debug-panel", BuildDebugPanel);
}

} // namespace game
