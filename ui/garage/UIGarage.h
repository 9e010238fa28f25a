#pragma once

#include "engine/core/Routine.h"
#include "shell/PopupBase.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Button;
class Label;
class Object;
class TextInput;
class UIImage;
} // namespace engine

namespace game {

class DataManager;
class ScoreText;

// The welcome popup the garage opens once per visit.
enum class WelcomePopup { None, UnlockMode, Daily, Gacha, FreeItem };

// The garage screen over the 3D garage: the gold counter, the player's name, the free-gold offer,
// the arrows through the bikes, and the buttons to everywhere else. A button whose screen does not
// exist is hidden.
class UIGarage : public PopupBase {
public:
    static constexpr int NameMaxCodePoints = 16;
    // The save file keeps names of up to this many bytes.
    static constexpr int NameMaxBytes = 32;
    static constexpr float WelcomeDelay = 1.0f;
    static constexpr float WelcomeDelayAfterGold = 3.5f;
    // The side column's buttons, from the top down (canvas units in their column).
    static constexpr float SideTop = 240.0f;
    static constexpr float SideStep = 160.0f;

    engine::Label* txtFree = nullptr;
    ScoreText* playerGold = nullptr;
    engine::TextInput* inputField = nullptr;
    engine::Button* freeButton = nullptr;
    engine::Button* driveButton = nullptr;
    engine::Button* btnRace = nullptr;
    engine::Button* spinButton = nullptr;
    engine::Button* worldButton = nullptr;
    engine::Button* settingsButton = nullptr;
    engine::Button* customizeButton = nullptr;
    engine::Button* moreGameButton = nullptr;
    engine::Button* prevButton = nullptr;
    engine::Button* nextButton = nullptr;
    // The shown bike's name, and what a locked one costs.
    engine::Label* bikeName = nullptr;
    engine::Object* lockBadge = nullptr;
    engine::Label* lockPrice = nullptr;
    engine::Label* lockPriceIcon = nullptr;

    int freeCoin = 2000;
    bool loadBanner = false;
    // 0 or 1 for the welcome step's draw; the shared random source when empty.
    std::function<int()> drawCoin;

    // The free-gold offer after `taken` ads: 2000, 3000, 4000, then 5000 for good.
    static int FreeCoinOffer(std::int32_t taken);
    // The first welcome rule that holds and has a screen to open (draw: 0 or 1).
    struct WelcomeFacts {
        bool unlockMode = false;
        bool showDaily = false;
        std::int32_t dailyGacha = 0;
        int draw = 0;
    };
    struct WelcomeScreens {
        bool unlockMode = false;
        bool daily = false;
        bool gacha = false;
        bool freeItem = false;
    };
    static WelcomePopup ChooseWelcome(const WelcomeFacts& facts, const WelcomeScreens& screens);
    // What a typed name becomes: no control characters or broken UTF-8, trimmed, at most 16 code
    // points (and 32 bytes); empty when nothing printable is left.
    static std::string CleanName(const std::string& typed);

    void Awake() override;
    void Update() override;

    void SetData();
    void SetFreeCoin();
    void UpdateCurrency();
    // The welcome step: at most one popup per visit; Race opens up.
    void ShowPopup();
    void StartLevel(int levelId);
    bool WelcomePending() const;

    void OnFreeCoin();
    void OnGetFreeCoin();
    void OnNextCar();
    void OnPreCar();
    void OnSetting();
    void OnDrive();
    void OnRace();
    void OnSpin();
    void OnWorldClass();
    void OnMoreGame();
    void OnCustomize();
    void OnChangeName(const std::string& text);

protected:
    void ShowStart() override;
    void ShowCompleted() override;
    void HideStart() override;

private:
    engine::Routine Welcome(float delay);
    // Drive and race: the profile, with the guard set; null while a request is on its way.
    DataManager* TakeRunRequest();
    void StartRun();
    void ShowButtons();
    void ShowBike();

    bool hooked = false;
    engine::RoutineHandle welcomeTimer;
    const void* shownModel = nullptr;
    bool shownLocked = false;
};

} // namespace game
