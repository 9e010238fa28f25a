#pragma once

#include "engine/core/FileResult.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

template <typename T> struct FileValue {
    T value{};
    FileResult result;

    bool Ok() const { return result.Ok(); }
};

// The one way the game reads a whole file: regular files only (a FIFO, a device or a folder in
// place of a file is refused at once, never waited on), and never more than maxBytes, so a damaged
// or hostile file cannot exhaust memory. Each kind of file passes the cap that suits it.
FileValue<std::string> ReadFileText(const std::filesystem::path& path, std::size_t maxBytes);
FileValue<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path, std::size_t maxBytes);

// Size caps per kind of content, far above what the game ships and far below what hurts.
namespace ReadCap {
inline constexpr std::size_t Catalogue = 4u * 1024u * 1024u;
inline constexpr std::size_t Course = 16u * 1024u * 1024u;
inline constexpr std::size_t Theme = 1u * 1024u * 1024u;
inline constexpr std::size_t BikeFeel = 64u * 1024u;
inline constexpr std::size_t Font = 32u * 1024u * 1024u;
inline constexpr std::size_t Image = 64u * 1024u * 1024u;
} // namespace ReadCap

} // namespace engine
