#pragma once

#include "data/Model.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/System.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <array>
#include <string>

namespace engine {
class Button;
class Label;
class World;
} // namespace engine

namespace game {

// What one graphics quality level turns on. The renderer takes the multisampling, the render
// scale, the backdrop picture's share of the view and per-vertex lighting; the course builder reads
// the foliage share when it plants a course.
struct QualityLevel {
    int msaaSamples = 4;
    float renderScale = 1.0f;
    float foliageDensity = 1.0f;
    float backdropScale = 0.25f;
    bool vertexLighting = false;
};

// The quality level a world has put on its renderer, for the course builder (0..3), and how the
// world chooses it. The level content registration adds it to the world.
class AppliedQuality : public engine::System {
public:
    int index = 2;
    // This run only (the command line's --quality, 0..3): nothing is stored. -1: none.
    int session = -1;
    // The first start on a machine measures the levels (see GameSetting::ApplyStoredQuality).
    bool autoChoose = false;
};

// An icon that swaps between two looks (sound on and off, buttons and steering...).
struct SwapIcon {
    engine::Label* icon = nullptr;
    engine::Label* caption = nullptr;
    std::string onGlyph, offGlyph;
    // Keys of the string table.
    std::string onText, offText;
    engine::Vec4 onColor{1.0f};
    engine::Vec4 offColor{0.55f, 0.58f, 0.66f, 1.0f};

    void Show(bool on);
    bool ShowsOn() const { return showsOn; }

private:
    bool showsOn = true;
};

// The settings panel's content. Every change goes straight into the profile and acts at once;
// the profile is saved when the panel closes.
//
// The profile stores the quality 1-based (1 "Low" .. 4 "Ultra", 3 by default); anything else read
// from a save is clamped into that range.
class GameSetting : public engine::Behaviour {
public:
    static constexpr int maxQuality = 4;
    static constexpr int DebugTaps = 10;
    static inline const std::array<std::string, maxQuality> lstQuality = {"Low Quality", "Medium Quality",
                                                                          "High Quality", "Ultra Quality"};
    // What the settings screen shows for each (keys of the string table).
    static inline const std::array<std::string, maxQuality> QualityKeys = {
        "level.settings.quality_low", "level.settings.quality_medium", "level.settings.quality_high",
        "level.settings.quality_ultra"};
    static const std::array<QualityLevel, maxQuality>& QualityLevels();
    static engine::RendererDef RendererOf(const QualityLevel& q);

    // For whoever lays out by them (the HUD's button side, the course builder's foliage share).
    static inline engine::Event<DriveDirect> OnDriveDirectChanged;
    static inline engine::Event<DriveMobile> OnDriveTypeChanged;
    static inline engine::Event<const QualityLevel&> OnQualityApplied;

    engine::Label* txtQuality = nullptr;
    engine::Button* btnNext = nullptr;
    engine::Button* btnPrev = nullptr;
    SwapIcon imgSound, imgMusic, imgControl, imgDirect;
    // The ghost of the best run riding along (a stored setting of this machine, not of the profile).
    SwapIcon imgGhost;

    int currentQuality = 0; // shown list index, 0..3
    int countDebug = 0;
    // The hidden ten-tap switch reaches unlock-all and free gold, so players of a release build
    // only get it when the debug keys are switched on.
    bool debugToggleAllowed = DebugTapsAllowed();

    void OnEnable() override;
    void OnDisable() override;

    void SetCurrentData();
    void SetCurrentQuality();
    void ChangeQuality(int offset);
    void ChangeSound();
    void ChangeMusic();
    void ChangeDriver();
    void ChangeDirect();
    void ChangeGhost();
    void CountDebug();

    // Debug builds, or CRESTLINE_DEBUG_KEYS=1.
    static bool DebugTapsAllowed();
    // Stored quality (1-based, untrusted) to a list index 0..3, and back.
    static int IndexOfStored(int stored);
    static int StoredOfIndex(int index) { return IndexOfStored(index + 1) + 1; }
    // Puts a level 0..3 on the world's renderer and remembers it for the course builder.
    static void ApplyQuality(engine::World& world, int index);
    // The profile's stored level, as at start-up (or the one set for this session). With
    // the world's automatic choice (AppliedQuality::autoChoose), the first start on a machine (no measured
    // level in the stored settings) first measures the levels, stores the highest that holds 60 fps in the
    // profile and remembers that it did.
    static void ApplyStoredQuality(engine::World& world);
    // This run only (the command line's --quality): nothing is stored. The world's choice, held
    // by its AppliedQuality (GameWorldDef::sessionQuality and autoChooseQuality set them).
    static void SetSessionQuality(engine::World& world, int index);
    static void ClearSessionQuality(engine::World& world) { SetSessionQuality(world, -1); }
    static void SetAutoChooseQuality(engine::World& world, bool on);
    static constexpr const char* MeasuredQualityKey = "graphics.quality.measured";
    // The highest level whose probe frame (the engine's showcase: lit scene, particles, a HUD) at
    // the window's size takes at most frameBudget seconds; Low when none does. Needs a renderer.
    static int MeasureQuality(engine::World& world, double frameBudget = 1.0 / 60.0);
    // What the world has applied (level 2 in a world that has applied none).
    static int AppliedIndex(const engine::World& world);
    static const QualityLevel& Applied(const engine::World& world) {
        return QualityLevels()[AppliedIndex(world)];
    }

private:
    PlayerModel* _player = nullptr;
};

} // namespace game
