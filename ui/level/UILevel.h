#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "shell/PopupBase.h"

#include <functional>
#include <string>

namespace engine {
class Button;
class DragSurface;
class Label;
class Object;
} // namespace engine

namespace game {

struct LevelMode;
struct LevelModel;

// The page arithmetic of the level grid: six levels to a page, three columns by two rows.
namespace levelgrid {
inline constexpr int PerPage = 6;
inline constexpr int Columns = 3;
// The page (from 1) that holds a level (from 1).
int PageOfLevel(int level);
// The pages a mode of `levels` levels fills; an empty mode still has its one page.
int PageCount(int levels);
// The level shown in slot s (0..5) of a page.
int LevelInSlot(int page, int slot);
// A pointer drag longer than this (canvas units) turns a page.
inline constexpr float SwipeThreshold = 15.0f;
// -1: previous page, +1: next page, 0: none, for a drag from startX to x.
int SwipeTurn(float startX, float x);
} // namespace levelgrid

// How a star of a level button looks lit or unlit.
struct StarLook {
    std::string glyph;
    engine::Vec4 color{1.0f};
};

// One button of the level grid: the level's number and its stars, or a lock, and a marker on the
// level the player is on.
class LevelItem : public engine::Behaviour {
public:
    StarLook starOn, starOff;
    engine::Label* txtLevel = nullptr;
    engine::Object* Current = nullptr;
    engine::Object* Stars = nullptr; // one child with a Label per star
    engine::Object* Lock = nullptr;
    engine::Object* LockIcon = nullptr;
    engine::Button* button = nullptr;
    int currentId = 0;
    LevelModel* CurrentLevel = nullptr;

    // Shows level levelId of the profile's mode; false (and the item shows nothing it could
    // start) when the mode has no such level.
    bool SetLevelData(int levelId);
    // Whether this item's level can be started now.
    bool Playable() const;
    // Makes the level the profile's current level and starts it; nothing for a locked one.
    void OnSelectLevel();

private:
    bool hooked = false;
};

// The level select of the profile's mode: a grid of LevelItems, six to a page, turned by swipe or
// by the arrows, with a play button that slides in after the grid's entrance.
class UILevel : public PopupBase {
public:
    // The parts the builder makes.
    engine::Object* levelContent = nullptr; // the grid; its children are the page's buttons
    engine::Object* btnRace = nullptr;      // the play button that slides in
    engine::Button* raceButton = nullptr;
    engine::Button* btnPrev = nullptr;
    engine::Button* btnNext = nullptr;
    engine::Button* btnClose = nullptr;
    engine::Button* btnModes = nullptr; // the world class list of the other modes
    engine::DragSurface* swipeArea = nullptr;
    engine::Label* txtTitle = nullptr;
    engine::Label* txtPage = nullptr;
    engine::Label* txtStars = nullptr;
    // Makes one level button under the grid (the builder knows the look); made on demand and
    // reused on every later page.
    std::function<engine::Object*(engine::Object* parent)> makeItem;

    float startX = 180.0f;
    float startY = -100.0f;
    float sizeX = 220.0f;
    float sizeY = 256.0f;
    int currentPage = 0;
    int maxPage = 0;
    float clickPosX = 0.0f;
    float deltaMoveX = 1100.0f;
    float timeMove = 0.35f;
    float timeMoveStop = 0.15f;
    bool isMoved = false;
    float btnRacePos = 0.0f;
    LevelMode* CurrentMode = nullptr;

    void Awake() override;

    void LoadData();
    void NextPage(bool sound = true);
    void PrevPage(bool sound = true);
    // The play button: starts the profile's current level when it is open (any in debug mode).
    void OnSelectLevel();
    void OnClose();

    // The grid's button for a level on the shown page, or null.
    LevelItem* ItemFor(int levelId) const;
    // The local position of slot s in the grid.
    engine::Vec2 SlotPosition(int slot) const;
    // Seconds the entrance takes until the play button is at rest.
    float EntranceLength() const;
    // No page is moving and the play button has arrived.
    bool Settled() const;
    // How often the screen has started to show.
    int ShowCount() const { return showCount; }

protected:
    void ShowStart() override;
    void ShowCompleted() override;
    void HideStart() override;

private:
    void Turn(int direction);
    void Bounce(int direction);
    void FocusCurrent();
    void RefreshHeader();

    bool hooked = false;
    bool dragTurned = false;
    int showCount = 0;
};

} // namespace game
