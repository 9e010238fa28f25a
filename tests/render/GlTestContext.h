#pragma once

#include "engine/render/Video.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace engine::testing {

// One hidden offscreen GL 3.3 context per test binary. Mesa is held to 3.3 so nothing newer slips in.
inline Video* OffscreenVideo() {
    static std::unique_ptr<Video> video = [] {
        setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 0);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        VideoDef def;
        def.backend = VideoBackend::Offscreen;
        def.width = 320;
        def.height = 180;
        def.vsync = false;
        return CreateVideo(def).video;
    }();
    return video.get();
}

inline std::string SourceRoot() {
    const char* root = std::getenv("CRESTLINE_SOURCE_ROOT");
    return root != nullptr ? root : ".";
}

} // namespace engine::testing
