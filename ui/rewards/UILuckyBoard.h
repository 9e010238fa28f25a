#pragma once

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "shell/PopupBase.h"
#include "ui/rewards/IGacha.h"

#include <functional>
#include <vector>

namespace engine {
class Button;
class Label;
class Object;
class UIImage;
} // namespace engine

namespace game {

class RewardBadge;

// One tile of the board: its highlight, the reward's picture and its amount.
struct BoardTile {
    engine::Object* object = nullptr;
    engine::UIImage* highlight = nullptr;
    RewardBadge* picture = nullptr;
    engine::Label* amount = nullptr;
};

// A ring of 2N + 2 reward tiles round a 4 x 3 board; a highlight runs four laps, a twentieth of a
// second per step on real time, and stops on the winning tile (tile 1 unless drawn at random).
class UILuckyBoard : public IGacha {
public:
    std::function<BoardTile(engine::Object* content)> BoardItem;
    int NumInRow = 4;
    float ItemSpace = 10.0f;
    engine::Object* BoardContent = nullptr;
    float itemWidth = 0.0f, itemHeight = 0.0f;
    bool randomReward = false;
    int gachaAward = 1;
    int laps = 4;
    engine::Vec4 focusColor{1.0f, 0.7764706f, 0.0f, 0.78431374f};
    engine::Vec4 normalColor{0.0f, 0.0f, 0.0f, 0.39215687f};

    void InitGacha() override;
    void StartSpin() override;
    int FixedReward() override;
    void SetBoardItem(const RewardModel& reward, BoardTile& tile);
    void SetFocus(bool focus, BoardTile& tile);

    const std::vector<BoardTile>& Tiles() const { return tiles; }
    bool Spinning() const { return spinning; }
    int Steps() const { return steps; }
    // The tile lit now (-1 before a spin).
    int Lit() const { return lit; }

private:
    engine::Routine Spin(int rounds, int result);
    std::vector<BoardTile> tiles;
    bool spinning = false;
    int steps = 0;
    int lit = -1;
};

// The board's own small popup: the ring, a GO button and the won reward granted at once.
class UILuckyBoardPopup : public PopupBase {
public:
    UILuckyBoard* board = nullptr;
    engine::Button* btnGo = nullptr;
    engine::Button* btnClose = nullptr;
    engine::Label* txtResult = nullptr;

    void Awake() override;

protected:
    void ShowStart() override;
    void HideStart() override;

private:
    void OnWon(const RewardModel& reward);
    bool hooked = false;
    engine::Subscription won;
};

} // namespace game
