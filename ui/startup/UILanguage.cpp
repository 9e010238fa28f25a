/*
 * Builds the list of selectable languages, previews a tapped one live and stores it on
 * confirmation. Awake makes the items once from the catalogue; OnEnable starts each showing with
 * nothing picked and remembers the language in use. A tap switches the world's texts at once, so
 * the remembered language is what OnClosing needs to undo a preview that was never confirmed.
 * Confirming writes the settings and the player data, then leaves through the base's LoadGame.
 */
#include "ui/startup/UILanguage.h"

#include "analytics/FirebaseLogger.h"
#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/platform/Settings.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Strings.h"
#include "engine/ui/UIImage.h"

#include <algorithm>

namespace game {

using namespace engine;

void ApplyStoredLanguage(World& world, const std::string& code) {
    Strings& strings = Strings::Of(world);
    if (code.empty() || code == strings.Language())
        return;
    if (!strings.SetLanguage(code))
        Log::Warning("[Language] No texts for the stored language \"" + EscapeForLog(code) +
                     "\"; English it is");
}

void UILanguage::Awake() {
    UISplash::Awake();
    DataManager* dm = DataManager::Instance();
    const Catalogues* catalogues = dm ? dm->AuthoredCatalogues() : nullptr;
    const std::vector<std::string> known = Strings::Of(GetWorld()).Languages();
    if (catalogues && makeItem && Languages) {
        std::vector<const CustomModel*> offered;
        for (const CustomModel& language : catalogues->languages.listItems) {
            // The Description of a catalogue entry is its language code, and it must match a code
            // the texts know exactly.
            if (std::find(known.begin(), known.end(), language.Description) == known.end())
                Log::Warning("[Language] \"" + EscapeForLog(language.Name) + "\" has no texts; not offered");
            else
                offered.push_back(&language);
        }
        // A second pass, because makeItem is told the final count: with five entries of which one
        // has no texts, each call gets count 4 and the indices run 0 to 3.
        for (const CustomModel* offer : offered) {
            const CustomModel& language = *offer;
            const std::string& code = language.Description;
            // Captured by value in the click listener; it stays equal to the item's place in the
            // list because every pass appends exactly one item.
            const int index = static_cast<int>(items.size());
            Item item = makeItem(Languages, language, index, static_cast<int>(offered.size()));
            item.code = code;
            item.name = language.Name;
            if (item.button)
                Listen(item.button->onClick, [this, index] { OnSelectLanguage(index); });
            items.push_back(item);
        }
    }
    if (btnDone)
        Listen(btnDone->onClick, [this] { OnSaveLanguage(); });
    if (!items.empty())
        FocusArea().defaultFocus = items.front().button;
}

void UILanguage::OnEnable() {
    UISplash::OnEnable();
    currentLanguage = -1;
    languageBefore = Strings::Of(GetWorld()).Language();
    Highlight();
}

void UILanguage::Highlight() {
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const bool selected = i == currentLanguage;
        if (UIImage* bg = items[static_cast<size_t>(i)].background) {
            bg->color = selected ? bgSelect : bgNormal;
            bg->style.outlineWidth = selected ? 4.0f : 1.5f;
        }
    }
}

void UILanguage::OnSelectLanguage(int index) {
    if (Finished() || index < 0 || index >= static_cast<int>(items.size()))
        return;
    // Comes after the range check, so a bad index neither stops the countdown nor brings up the
    // done button.
    MarkSelected();
    currentLanguage = index;
    Highlight();
    // The game reads in the tapped language at once, this popup included.
    Strings::Of(GetWorld()).SetLanguage(items[static_cast<size_t>(index)].code);
    FirebaseLogger::RegularEvent(GetWorld(), "On_select_language");
}

void UILanguage::OnSaveLanguage() {
    // Before any tap the index is -1, which must not reach the item lookup below.
    if (Finished() || currentLanguage < 0)
        return;
    const std::string& code = items[static_cast<size_t>(currentLanguage)].code;
    if (DataManager* dm = DataManager::Instance()) {
        Settings& settings = dm->StoredSettings();
        settings.SetString(LanguageSetting, code);
        // A failed write is logged and nothing more: the choice is still marked as made and the
        // popup still ends.
        if (FileResult saved = settings.Save(); !saved)
            Log::Error("[Language] Cannot store the language: " + saved.message);
        dm->_player.chooseLang = true;
        dm->Save();
    }
    FirebaseLogger::RegularEvent(GetWorld(), "On_save_language");
    LoadGame();
}

void UILanguage::OnClosing(bool chosen) {
    if (!chosen && !languageBefore.empty())
        Strings::Of(GetWorld()).SetLanguage(languageBefore);
}

} // namespace game
