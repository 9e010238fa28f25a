#pragma once

#include "engine/audio/AudioClip.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AudioDevice;

// Clips by resource name for one device, each made once. A sound file in the content folder
// ("<name>.ogg" or "<name>.wav") wins over the built-in sound of the same name, so recorded
// sounds can replace synthesised ones without a code change.
class ClipLibrary {
public:
    explicit ClipLibrary(AudioDevice& device) : device(&device) {}

    // Null, logged once per name, when neither a file nor a built-in sound exists.
    std::shared_ptr<AudioClip> Get(std::string_view name);
    void Clear() { clips.clear(); }

private:
    AudioDevice* device;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
};

} // namespace engine
