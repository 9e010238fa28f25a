// The garage drawn offscreen in a second language, through the real boot from the shared
// screenshot table ($TMPDIR/crestline-shots); the table's own test draws the start-up screens.

#include "engine/core/Log.h"
#include "engine/ui/Label.h"
#include "tests/ui/Screenshots.h"
#include "ui/startup/UILanguage.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;
using screenstest::ScreensWorld;

TEST(StartupShots, TheGarageReadsInTheLanguageChosen) {
    Log::SetConsole(false);
    shelltest::ShellWorldDef def = shots::OffscreenDef();
    ASSERT_NE(def.video, nullptr);
    ScreensWorld game({}, false, def);
    shots::Shoot(game, shots::Row("garage in German"));
    // The pill's caption is the last of its tinted parts.
    auto* drive = dynamic_cast<Label*>(game.garage()->driveButton->tinted.back());
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(drive->Text(), "FAHREN");
}

} // namespace
