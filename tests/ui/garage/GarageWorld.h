#pragma once

// The booted headless game standing in the garage, with a counter on each screen slot the garage
// opens, so a test sees which screen it asked for.

#include "garage/CameraFreeLookGarage.h"
#include "garage/GarageController.h"
#include "garage/GarageEvents.h"
#include "shell/ShellSeams.h"
#include "tests/ui/level/ScreensWorld.h"
#include "ui/garage/UIGarage.h"

#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace garagetest {

class GarageWorld : public screenstest::ScreensWorld {
public:
    std::map<std::string, int> opened;

    // The screens of the other subsystems start out missing (the garage's own item screens and
    // the settings panel stay), so a test chooses with Fill which of them exist.
    GarageWorld() {
        game::GarageScreenSlots& g = game::Seams(*world).garage;
        game::Seams(*world).garageWelcome = true;
        const game::GarageScreenSlots own = g;
        g = {};
        g.openSettings = own.openSettings;
        g.openCustomize = own.openCustomize;
        g.openClaim = own.openClaim;
        g.openFreeItem = own.openFreeItem;
    }

    // fill: the slots to fill ("levelSelect", "worldClass", "unlockMode", "daily", "gacha",
    // "freeItem", "customize", "moreGames").
    void Fill(std::initializer_list<const char*> slots) {
        game::GarageScreenSlots& g = game::Seams(*world).garage;
        for (std::string slot : slots) {
            auto count = [this, slot] { ++opened[slot]; };
            if (slot == "levelSelect")
                g.openLevelSelect = [count](int) { count(); };
            else if (slot == "worldClass")
                g.openWorldClass = count;
            else if (slot == "unlockMode")
                g.showUnlockMode = count;
            else if (slot == "daily")
                g.showDaily = count;
            else if (slot == "gacha")
                g.openGacha = [count](bool) { count(); };
            else if (slot == "freeItem")
                g.openFreeItem = count;
            else if (slot == "customize")
                g.openCustomize = count;
            else if (slot == "moreGames")
                g.openMoreGames = count;
        }
    }
    int Opened() const {
        int n = 0;
        for (const auto& [slot, count] : opened)
            n += count;
        return n;
    }
    game::UIGarage& Garage() const { return *garage(); }
    game::GarageController* Controller() const { return game::GarageController::Instance(); }
    // The garage screen leaves and comes back, as after closing a reward popup.
    void ShowGarageAgain() {
        ASSERT_TRUE(RunUntil([this] { return !Garage().Animating(); }, 2.0));
        ASSERT_TRUE(Garage().Hide());
        ASSERT_TRUE(RunUntil([this] { return !Garage().GetObject().ActiveSelf(); }, 2.0));
        game::Seams(*world).showGarage();
        ASSERT_TRUE(RunUntil([this] { return Shown<game::UIGarage>(); }, 2.0));
    }
    std::string SaveBytes() const {
        std::ifstream in(Data().SavePath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

} // namespace garagetest
