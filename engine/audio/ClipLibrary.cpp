/*
 * Finds a clip by name in three steps: the cache, then a sound file, then the built-in sounds.
 * Whatever comes out, even null, goes into the cache, so later calls for that name end at the
 * first lookup until Clear is called.
 */
#include "engine/audio/ClipLibrary.h"

#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <filesystem>
#include <optional>

namespace engine {

std::shared_ptr<AudioClip> ClipLibrary::Get(std::string_view name) {
    auto it = clips.find(name);
    if (it != clips.end())
        return it->second;

    std::shared_ptr<AudioClip> clip;
    std::string key(name);
    if (IsValidResourcePath(name)) {
        // Ogg is tried before wav. A file that fails to decode only logs a warning, so a broken
        // ogg still leaves the wav and then the built-in sound to try.
        for (const char* extension : {".ogg", ".wav"}) {
            auto path = Resources::Resolve(key + extension);
            std::error_code ec;
            if (!path || !std::filesystem::is_regular_file(*path, ec))
                continue;
            PcmResult decoded = DecodeAudioFile(*path);
            if (decoded.Ok()) {
                clip = device->CreateClip(decoded.pcm, key);
                break;
            }
            Log::Warning("[Audio] " + decoded.error);
        }
    }
    if (!clip) {
        if (!SoundLibrary::KeepsForClips()) {
            if (std::optional<PcmData> built = SoundLibrary::Build(name))
                clip = device->CreateClip(*built, key);
        } else if (const PcmData* pcm = SoundLibrary::Get(name)) {
            clip = device->CreateClip(*pcm, key);
        }
    }
    if (!clip)
        Log::Warning("[Audio] No sound named '" + key + "'");
    // A miss is remembered too, so a missing sound is reported once, not every frame.
    clips.emplace(std::move(key), clip);
    return clip;
}

} // namespace engine
