/*
 * Turns map-file bytes, UTF-8 texts and file places into text for messages. Both text conversions
 * write the bytes they can't show through the same escape helper, but pick them differently: one
 * tests single Windows-1252 bytes, the other has to recognise whole UTF-8 characters.
 */
#include "initext/message_text.h"

#include "initext/cp1252.h"
#include "os/path_utf8.h"

namespace quiltera {
namespace {

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

constexpr char kHex[] = "0123456789ABCDEF";

void AppendEscape(std::string& text, unsigned char c) {
    text += "\\x";
    text += kHex[c >> 4];
    text += kHex[c & 0xF];
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the valid UTF-8 character at the start of `text` (no overlong form, no
// surrogate, nothing above U+10FFFF), 0 when there is none.
std::size_t Utf8Length(std::string_view text) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
    else return 0;
    // Four leads narrow the second byte: E0 80 and F0 80 would start overlong forms, ED A0 a
    // surrogate, and F4 90 a value above U+10FFFF.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    if (text.size() < length || at(1) < low || at(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!IsContinuation(at(i))) return 0;
    }
    return length;
}

}  // namespace

std::string MessageUtf8(std::string_view utf8) {
    std::string text;
    text.reserve(utf8.size());
    while (!utf8.empty()) {
        const auto c = static_cast<unsigned char>(utf8[0]);
        const std::size_t length = Utf8Length(utf8);
        if (length == 0 || c < 0x20 || c == 0x7F) {
            // Only one byte is dropped before trying again, so a character after a broken lead
            // survives: C3 41 becomes \xC3 followed by "A".
            AppendEscape(text, c);
            utf8.remove_prefix(1);
            continue;
        }
        text.append(utf8.substr(0, length));
        utf8.remove_prefix(length);
    }
    return text;
}

std::string MessageBytes(std::string_view cp1252) {
    std::string text;
    std::size_t plain = 0;  // start of the run not yet converted
    for (std::size_t i = 0; i < cp1252.size(); ++i) {
        const auto c = static_cast<unsigned char>(cp1252[i]);
        if (!IsControl(c)) continue;
        text += Cp1252ToUtf8(cp1252.substr(plain, i - plain));
        AppendEscape(text, c);
        plain = i + 1;
    }
    // When the last byte was escaped, `plain` equals the size, for which `substr` gives an empty
    // view.
    return text + Cp1252ToUtf8(cp1252.substr(plain));
}

std::string FileLinePlace(const std::filesystem::path& file, int index) {
    return "\"" + PathUtf8(file) + "\", line " + std::to_string(index + 1);
}

}  // namespace quiltera
