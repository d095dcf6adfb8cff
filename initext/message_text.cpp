#include "initext/message_text.h"

#include "initext/cp1252.h"
#include "initext/path_utf8.h"

namespace quiltera {
namespace {

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

}  // namespace

std::string MessageBytes(std::string_view cp1252) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    std::size_t plain = 0;  // start of the run not yet converted
    for (std::size_t i = 0; i < cp1252.size(); ++i) {
        const auto c = static_cast<unsigned char>(cp1252[i]);
        if (!IsControl(c)) continue;
        text += Cp1252ToUtf8(cp1252.substr(plain, i - plain));
        text += "\\x";
        text += kHex[c >> 4];
        text += kHex[c & 0xF];
        plain = i + 1;
    }
    return text + Cp1252ToUtf8(cp1252.substr(plain));
}

std::string FileLinePlace(const std::filesystem::path& file, int index) {
    return "\"" + PathUtf8(file) + "\", line " + std::to_string(index + 1);
}

}  // namespace quiltera
