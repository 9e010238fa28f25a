/*
 * Converts between UTF-8 bytes and code points. Decoding never fails outright: it puts U+FFFD in
 * place of malformed input, clears the optional flag and carries on, and the validity check is
 * that same decode with its text thrown away.
 */
#include "engine/core/Utf8.h"

namespace engine {

std::u32string DecodeUtf8(std::string_view text, bool* valid) {
    if (valid)
        *valid = true;
    // Smallest code point that needs each number of extra bytes. C0 80 decodes to 0, below the
    // 0x80 required for one extra byte, so it is rejected as overlong.
    static constexpr char32_t MinForLength[4] = {0, 0x80, 0x800, 0x10000};
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            out.push_back(U'\uFFFD');
            if (valid)
                *valid = false;
            ++i;
            continue;
        }
        int seen = 0;
        while (seen < extra && i + 1 + seen < text.size() &&
               (static_cast<unsigned char>(text[i + 1 + seen]) & 0xC0) == 0x80) {
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + 1 + seen]) & 0x3F);
            ++seen;
        }
        // Skips only the bytes that fitted, so the one that broke the sequence is read again as a
        // new start: E2 82 41 gives one U+FFFD, then 'A'.
        i += 1 + seen;
        if (seen < extra || cp < MinForLength[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(U'\uFFFD');
            if (valid)
                *valid = false;
            continue;
        }
        out.push_back(cp);
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t cp : text) {
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // U+20AC becomes E2 82 AC: top 4 bits, middle 6, low 6.
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

bool IsValidUtf8(std::string_view text) {
    bool valid = true;
    DecodeUtf8(text, &valid);
    return valid;
}

} // namespace engine
