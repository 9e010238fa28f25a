#pragma once

#include "engine/core/Resources.h"
#include "engine/render/Video.h"

#include <cstdlib>
#include <memory>
#include <string>

// The Mesa driver and LLVM keep allocations alive for the life of the process.
// Defined here because every test binary includes this header from exactly one file.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
    return "leak:libLLVM\nleak:swrast_dri\nleak:libgallium\nleak:libEGL_mesa\nleak:libGLX_mesa\nleak:libdrm\n"
           "leak:libglapi\nleak:libSDL2\n";
}

namespace engine::testing {

// One hidden offscreen GL 3.3 context per test binary, of the size its first caller asks for. Mesa is
// held to 3.3 so nothing newer slips in. Never torn down: closing it unloads the GL driver before the
// leak checker can name the driver's own allocations, which the suppressions above then could not match.
inline Video* OffscreenVideo(int width = 320, int height = 180) {
    static Video* video = [width, height] {
        setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 0);
        // No shader cache on disk: its writer thread trips the sanitizer's leak check at exit, and
        // tests should not write into the home folder.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        VideoDef def;
        def.backend = VideoBackend::Offscreen;
        def.width = width;
        def.height = height;
        def.vsync = false;
        return CreateVideo(def).video.release();
    }();
    return video;
}

inline std::string SourceRoot() {
    return Resources::ContentRoot().parent_path().string();
}

} // namespace engine::testing
