#pragma once

#include <string>
#include <string_view>

namespace engine {

// Decodes UTF-8. Malformed bytes (overlong forms, surrogates, truncated sequences, code points past
// U+10FFFF) each become U+FFFD, and *valid (when given) turns false.
std::u32string DecodeUtf8(std::string_view text, bool* valid = nullptr);
std::string EncodeUtf8(std::u32string_view text);
// True when the text is well-formed UTF-8 (the check untrusted files are held to).
bool IsValidUtf8(std::string_view text);

} // namespace engine
