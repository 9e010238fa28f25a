#pragma once

#include "engine/core/Behaviour.h"
#include "shell/PopupBase.h"
#include "ui/level/ModeThumb.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Label;
class Object;
} // namespace engine

namespace game {

class DataManager;
struct LevelMode;

// When a mode can be played: it is open, or it opens by levels (a positive Price) and the player
// has that many levels open in all. The world class list, entering a mode and the data manager's
// announcement of a newly opened mode all ask this.
bool ModePlayable(const LevelMode& mode, int totalLevelUnlock);
// The caption of a mode that cannot be played yet ("Unlock at level 10"); empty when it does not
// open by levels.
std::string ModeRequirement(engine::World& world, const LevelMode& mode);
// Enters a mode from the list: a mode playable by the total it is not yet open for is opened
// (its first level) and the profile saved first, then it becomes the current mode at its
// furthest open level. False (nothing changed) when the mode does not exist or is not playable.
bool EnterMode(DataManager& dm, int modeId);

// One mode in the world class list: its name and picture, then either its requirement or the
// race button into its level select.
class UIWorldTheme : public engine::Behaviour {
public:
    int currentId = 0;
    ModeThumb* imgBG = nullptr;
    engine::Label* txtName = nullptr;
    engine::Label* txtRequired = nullptr;
    engine::Label* txtProgress = nullptr;
    engine::Object* Required = nullptr;
    engine::Button* btnRace = nullptr;
    LevelMode* CurrentMode = nullptr;
    const std::vector<packages::terrain::TerrainTheme>* themes = nullptr;

    // False when there is no such mode.
    bool SetThemeData(int themeID);
    void OnSelectTheme();
    bool Playable() const;

private:
    engine::Subscription raceClick;
};

// The list of modes reached from the garage (modes 1 and 2: the classic mode has the garage's
// drive button, the race mode its race button).
class UIWorldClass : public PopupBase {
public:
    static constexpr int FirstListedMode = 1;
    static constexpr int LastListedMode = 2;

    engine::Object* Content = nullptr;
    std::function<engine::Object*(engine::Object* parent)> makeEntry; // from the entry template
    engine::Button* btnClose = nullptr;
    std::vector<packages::terrain::TerrainTheme> themes;

    void Awake() override;
    void OnClose();
    // The entry of a mode, or null.
    UIWorldTheme* EntryFor(int modeId) const;

protected:
    void ShowStart() override;

private:
    bool hooked = false;
};

// Announces a newly opened mode with its picture: Race starts it, Close goes back to the garage.
class UIUnlockMode : public PopupBase {
public:
    ModeThumb* imgBg = nullptr;
    engine::Label* txtName = nullptr;
    engine::Button* btnRace = nullptr;
    engine::Button* btnClose = nullptr;
    std::vector<packages::terrain::TerrainTheme> themes;
    LevelMode* ModeUnlocked = nullptr;

    void Awake() override;
    void OnRace();
    void OnClose();

protected:
    void ShowStart() override;

private:
    bool hooked = false;
};

// A notice with one button: Done puts the player back on level 1 and returns to the garage.
class UINotify : public PopupBase {
public:
    engine::Label* txtMessage = nullptr;
    engine::Button* btnDone = nullptr;

    void Awake() override;
    void OnDone();

private:
    bool hooked = false;
};

} // namespace game
