// Writes every built-in sound as a WAV file, to listen to them outside the game:
//   soundexport <folder>        e.g. soundexport /tmp/sounds → /tmp/sounds/sfx/coin.wav …
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/SoundLibrary.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

// A sound that can't be written is reported and counted, and the loop goes on to the next. The
// exit code is 0 when no write failed, 1 when some did and 2 for a wrong number of arguments.
int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: soundexport <folder>\n");
        return argc == 2 ? 0 : 2;
    }
    const std::filesystem::path root = argv[1];
    int failures = 0;
    for (const std::string& name : engine::SoundLibrary::Names()) {
        const engine::PcmData* pcm = engine::SoundLibrary::Get(name);
        std::filesystem::path path = root / (name + ".wav");
        std::error_code ec;
        // A name such as sfx/coin holds a folder, which must exist before the file is opened. An
        // error here doesn't stop the loop; it shows up in the write test below.
        std::filesystem::create_directories(path.parent_path(), ec);
        std::vector<uint8_t> bytes = engine::EncodeWav(*pcm);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A stream that failed to open stays failed through the write, so one test covers both
        // cases.
        if (!out) {
            std::fprintf(stderr, "%s: cannot write\n", path.c_str());
            ++failures;
            continue;
        }
        std::printf("%-22s %6.2f s  %s\n", name.c_str(), pcm->Duration(), path.c_str());
    }
    return failures ? 1 : 0;
}
