// The start-up and utility screens drawn offscreen through the real boot from the shared
// screenshot table ($TMPDIR/crestline-shots), and the garage in a second language.

#include "engine/core/Log.h"
#include "engine/ui/Label.h"
#include "tests/ui/Screenshots.h"
#include "ui/startup/UILanguage.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;
using screenstest::ScreensWorld;

TEST(StartupShots, TheStartupScreensAndAGermanGarageAreDrawn) {
    Log::SetConsole(false);
    shelltest::ShellWorldDef def = shots::OffscreenDef();
    ASSERT_NE(def.video, nullptr);
    for (const char* name : {"splash", "language", "age", "rate", "update", "more games"}) {
        SCOPED_TRACE(name);
        ScreensWorld game({}, false, def);
        Image frame = shots::Shoot(game, shots::Row(name));
        EXPECT_EQ(frame.width, shots::Width);
    }
    ScreensWorld game({}, false, def);
    shots::Shoot(game, shots::Row("garage in German"));
    // The pill's caption is the last of its tinted parts.
    auto* drive = dynamic_cast<Label*>(game.garage()->driveButton->tinted.back());
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(drive->Text(), "FAHREN");
}

} // namespace
