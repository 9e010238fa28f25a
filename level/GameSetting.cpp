/*
 * Applies a graphics quality level to a world's renderer and runs the settings panel that edits
 * the player's profile. At start-up the level comes from a session override, a one-time
 * measurement or the profile, and each route ends in ApplyQuality, which records the index,
 * updates the renderer and raises an event. The panel borrows the profile while enabled, writes
 * each change into it and saves it on disable. List indices run 0..3 while the profile holds 1..4,
 * so values cross over through IndexOfStored and StoredOfIndex or a plain plus one.
 */
#include "level/GameSetting.h"

#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/platform/Settings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Showcase.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Strings.h"
#include "level/GhostManager.h"
#include "shell/AudioController.h"
#include "shell/DebugKeys.h"
#include "shell/DebugManager.h"
#include "shell/UIToast.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <malloc.h>
#include <vector>

namespace game {

using namespace engine;

// The state is recorded before the labels are touched, so ShowsOn answers correctly even when
// neither label is set. The glyph is set as plain text, while the caption goes through a string
// table key.
void SwapIcon::Show(bool on) {
    showsOn = on;
    if (icon) {
        icon->SetText(on ? onGlyph : offGlyph);
        icon->color = on ? onColor : offColor;
    }
    if (caption)
        caption->SetTextKey(on ? onText : offText);
}

const std::array<QualityLevel, GameSetting::maxQuality>& GameSetting::QualityLevels() {
    // Low is made for a software rasteriser: no multisampling (it would cost more than the rest of
    // the frame), full scale (a smaller scene costs an extra target and an upscale), light worked out
    // per vertex, half the plants. Each level above costs more than the one below it, also where the
    // driver caps multisampling below 8 (a software rasteriser stops at 4): Ultra's backdrop picture
    // is full size.
    static const std::array<QualityLevel, maxQuality> levels = {{
        {.msaaSamples = 1,
         .renderScale = 1.0f,
         .foliageDensity = 0.5f,
         .backdropScale = 0.25f,
         .vertexLighting = true},
        {.msaaSamples = 2, .renderScale = 1.0f, .foliageDensity = 0.75f, .backdropScale = 0.25f},
        {.msaaSamples = 4, .renderScale = 1.0f, .foliageDensity = 1.0f, .backdropScale = 0.5f},
        {.msaaSamples = 8, .renderScale = 1.0f, .foliageDensity = 1.0f, .backdropScale = 1.0f},
    }};
    return levels;
}

// foliageDensity is not carried over, since it concerns planting; listeners get it from
// OnQualityApplied or Applied. Fields of RendererDef not set here keep their defaults.
engine::RendererDef GameSetting::RendererOf(const QualityLevel& q) {
    engine::RendererDef def;
    def.msaaSamples = q.msaaSamples;
    def.renderScale = q.renderScale;
    def.backdropScale = q.backdropScale;
    def.vertexLighting = q.vertexLighting;
    return def;
}

bool GameSetting::DebugTapsAllowed() {
    return DebugKeysAllowed();
}

// Clamping comes before the subtraction, so any int gives a valid index: 0 becomes 1 and then
// index 0, 3 gives 2, and 9 becomes 4 and then index 3.
int GameSetting::IndexOfStored(int stored) {
    return std::clamp(stored, 1, maxQuality) - 1;
}

int GameSetting::AppliedIndex(const World& world) {
    const AppliedQuality* applied = world.GetSystem<AppliedQuality>();
    return applied ? applied->index : 2;
}

// Without an AppliedQuality system or a renderer the matching step is skipped, but the event is
// still raised. The index is recorded before that, so a listener calling Applied already sees the
// new level.
void GameSetting::ApplyQuality(World& world, int index) {
    const int appliedIndex = std::clamp(index, 0, maxQuality - 1);
    if (auto* applied = world.GetSystem<AppliedQuality>())
        applied->index = appliedIndex;
    const QualityLevel& q = QualityLevels()[appliedIndex];
    if (auto* render = world.GetSystem<RenderSystem>())
        if (Renderer* renderer = render->GetRenderer())
            renderer->SetQuality(RendererOf(q));
    Log::Info("[GameSetting] Quality " + lstQuality[appliedIndex]);
    OnQualityApplied.Raise(q);
}

// Any negative index clears the override, and larger ones stop at 3. This only records the choice;
// it takes effect at the next ApplyStoredQuality.
void GameSetting::SetSessionQuality(World& world, int index) {
    if (auto* applied = world.GetSystem<AppliedQuality>())
        applied->session = index < 0 ? -1 : std::clamp(index, 0, maxQuality - 1);
}

void GameSetting::SetAutoChooseQuality(World& world, bool on) {
    if (auto* applied = world.GetSystem<AppliedQuality>())
        applied->autoChoose = on;
}

void GameSetting::ApplyStoredQuality(World& world) {
    const AppliedQuality* applied = world.GetSystem<AppliedQuality>();
    // A session level returns before the profile or the measurement is reached, which is what
    // keeps it from being stored.
    if (applied && applied->session >= 0) {
        ApplyQuality(world, applied->session);
        return;
    }
    DataManager* dm = DataManager::Instance();
    auto* render = world.GetSystem<RenderSystem>();
    if (applied && applied->autoChoose && dm && render && render->GetRenderer()) {
        Settings& settings = Settings::Shared();
        // The presence of the key is what counts here, not its value: once it is stored, later
        // starts take the level from the profile, which the player may have changed since.
        if (!settings.HasKey(MeasuredQualityKey)) {
            const int chosen = MeasureQuality(world);
            Log::Info("[GameSetting] Measured the quality levels: " +
                      lstQuality[static_cast<size_t>(chosen)]);
            dm->_player.quality = StoredOfIndex(chosen);
            dm->Save();
            settings.SetInt(MeasuredQualityKey, chosen);
            if (FileResult saved = settings.Save(); !saved.Ok())
                Log::Warning("[GameSetting] Measured quality not remembered: " + saved.message);
        }
    }
    // With no profile the stored value 3 stands in, giving index 2, the same level AppliedIndex
    // reports by default.
    ApplyQuality(world, IndexOfStored(dm ? dm->_player.quality : 3));
}

int GameSetting::MeasureQuality(World& world, double frameBudget) {
    auto* render = world.GetSystem<RenderSystem>();
    Renderer* renderer = render ? render->GetRenderer() : nullptr;
    if (!renderer)
        return 0;
    const PixelSize size = render->GetVideo().DrawableSize();
    Showcase probe((Resources::ContentRoot() / "fonts").string());
    if (!probe.Ok()) {
        Log::Warning("[GameSetting] No quality probe (" + probe.Error() + "): Low");
        return 0;
    }
    // The returns above happen before the renderer is changed, so they have nothing to undo. From
    // here on its quality and keep-frame state must be put back before leaving.
    const RendererDef before = renderer->Quality();
    const bool kept = renderer->KeepsFrame();
    renderer->SetKeepFrame(true); // drawn aside, never shown
    int chosen = 0;
    // Levels are tried from cheapest to dearest and the first one over budget ends the search.
    // With medians of 6, 11 and 21 ms against 16.7 ms, Medium is chosen and Ultra is never drawn.
    for (int i = 0; i < maxQuality; ++i) {
        renderer->SetQuality(RendererOf(QualityLevels()[static_cast<size_t>(i)]));
        std::vector<double> times;
        for (int frame = 0; frame < 10; ++frame) {
            const auto start = std::chrono::steady_clock::now();
            probe.Step(1.0f / 60.0f);
            probe.Draw(*renderer, size.width, size.height);
            // Finish runs before the clock is read, so the time it takes counts towards the frame.
            renderer->Finish();
            if (frame >= 2) // the first frames compile shaders and fill caches
                times.push_back(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(times.begin(), times.end());
        // Ten frames less two leave eight times, so this picks index 4, the upper of the two
        // middle values. One slow frame therefore cannot decide the level.
        const double median = times[times.size() / 2];
        Log::Info("[GameSetting] " + lstQuality[static_cast<size_t>(i)] + " probe " +
                  std::to_string(static_cast<int>(median * 1000.0 + 0.5)) + " ms");
        if (median > frameBudget)
            break;
        chosen = i;
    }
    renderer->SetKeepFrame(kept);
    renderer->SetQuality(before);
    // The probe's scene, text and shaders are gone again: their pages go back too.
    malloc_trim(0);
    return chosen;
}

// The profile pointer is borrowed from the DataManager and is null without one; the handlers that
// need a profile then do nothing.
void GameSetting::OnEnable() {
    DataManager* dm = DataManager::Instance();
    _player = dm ? &dm->_player : nullptr;
    SetCurrentData();
}

// The profile is saved each time, but the machine's settings only when something in them changed.
void GameSetting::OnDisable() {
    if (DataManager* dm = DataManager::Instance()) {
        dm->Save();
        if (dm->StoredSettings().Dirty())
            dm->StoredSettings().Save();
    }
}

void GameSetting::SetCurrentData() {
    // The ghost switch is not part of the profile, so it is shown before the null check.
    imgGhost.Show(GhostManager::ShowGhostSetting());
    if (!_player)
        return;
    // The round trip repairs an out-of-range value in the profile itself: 0 becomes 1 and 7
    // becomes 4.
    _player->quality = StoredOfIndex(IndexOfStored(_player->quality));
    currentQuality = IndexOfStored(_player->quality);
    SetCurrentQuality();
    imgSound.Show(_player->sound > 0);
    imgMusic.Show(_player->music > 0);
    imgControl.Show(_player->driveType == DriveMobile::Button);
    imgDirect.Show(_player->driveDirect == DriveDirect::Right);
}

// Only the display is refreshed. Next is disabled at index 3 and previous at index 0.
void GameSetting::SetCurrentQuality() {
    currentQuality = std::clamp(currentQuality, 0, maxQuality - 1);
    if (txtQuality)
        txtQuality->SetTextKey(QualityKeys[static_cast<size_t>(currentQuality)]);
    if (btnNext)
        btnNext->SetInteractable(currentQuality < maxQuality - 1);
    if (btnPrev)
        btnPrev->SetInteractable(currentQuality > 0);
}

void GameSetting::ChangeQuality(int offset) {
    // The step buttons stop at the ends; a stray step past them stays at the end too.
    currentQuality = std::clamp(currentQuality + offset, 0, maxQuality - 1);
    // The renderer changes even without a profile; the new level is then simply not stored.
    ApplyQuality(GetWorld(), currentQuality);
    SetCurrentQuality();
    if (_player)
        _player->quality = currentQuality + 1;
}

void GameSetting::ChangeSound() {
    if (!_player)
        return;
    // One minus NaN is still NaN, so the switch would stick. Resetting to 1 first makes this press
    // turn the sound off.
    if (!std::isfinite(_player->sound))
        _player->sound = 1.0f;
    _player->sound = 1.0f - _player->sound;
    imgSound.Show(_player->sound > 0);
    if (AudioController* audio = AudioController::Instance())
        audio->SetSoundVolume(AudioController::PlayerSound());
}

void GameSetting::ChangeMusic() {
    if (!_player)
        return;
    if (!std::isfinite(_player->music))
        _player->music = 1.0f;
    _player->music = 1.0f - _player->music;
    imgMusic.Show(_player->music > 0);
    // The player's volume is multiplied by the controller's current music scale, so switching
    // music on keeps that scaling.
    if (AudioController* audio = AudioController::Instance())
        audio->SetMusicVolume(AudioController::PlayerMusic() * audio->MusicScale());
}

void GameSetting::ChangeDriver() {
    if (!_player)
        return;
    _player->driveType = _player->driveType == DriveMobile::Button ? DriveMobile::Steer : DriveMobile::Button;
    imgControl.Show(_player->driveType == DriveMobile::Button);
    OnDriveTypeChanged.Raise(_player->driveType);
}

void GameSetting::ChangeDirect() {
    if (!_player)
        return;
    _player->driveDirect =
        _player->driveDirect == DriveDirect::Right ? DriveDirect::Left : DriveDirect::Right;
    imgDirect.Show(_player->driveDirect == DriveDirect::Right);
    OnDriveDirectChanged.Raise(_player->driveDirect);
}

void GameSetting::ChangeGhost() {
    const bool on = !GhostManager::ShowGhostSetting();
    GhostManager::SetShowGhostSetting(on);
    imgGhost.Show(on);
}

void GameSetting::CountDebug() {
    if (!debugToggleAllowed)
        return;
    // Only every tenth tap gets past this line. The count then restarts, even if there is no
    // DataManager to switch.
    if (++countDebug % DebugTaps != 0)
        return;
    countDebug = 0;
    DataManager* dm = DataManager::Instance();
    if (!dm)
        return;
    // The admin panel follows the switch when there is one.
    if (DebugManager* panel = DebugManager::Instance())
        panel->ChangeDebugMode();
    else
        dm->DebugMode = !dm->DebugMode;
    // DebugMode is read after the switch, so the toast names the resulting state.
    UIToast::Toast(engine::Tr(GetWorld(), dm->DebugMode ? "debug.mode_on" : "debug.mode_off"),
                   UIToast::DefaultDuration);
}

} // namespace game
