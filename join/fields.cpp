/*
 * Finds a numbered field in a text and returns it or splices new text in its place. The bounds are
 * byte offsets that never pass the text's end, so a missing field comes out empty and the substr
 * calls can't throw.
 */
#include "join/fields.h"

#include "initext/section_toolkit.h"

namespace quiltera {
namespace {

struct Span {
    std::size_t begin;
    std::size_t end;
};

// Where field `number` lies: the one walk both GetField and ReplaceField make.
Span FindField(std::string_view text, int number, std::optional<char> separator) {
    const auto endsField = [&](char c) {
        return separator ? c == *separator : IsBlank(static_cast<unsigned char>(c));
    };
    const auto skipBlanks = [&](std::size_t i) {
        while (i < text.size() && IsBlank(static_cast<unsigned char>(text[i]))) ++i;
        return i;
    };
    const auto skipField = [&](std::size_t i) {
        while (i < text.size() && !endsField(text[i])) ++i;
        return i;
    };
    std::size_t i = 0;
    for (int field = 1; field < number; ++field) {
        i = skipField(skipBlanks(i));
        // Without this step the walk would stay at the first separator. In "a,,b" it moves i from
        // 1 to 2, where the next separator makes field 2 empty.
        if (separator && i < text.size()) ++i;
    }
    const std::size_t begin = skipBlanks(i);
    return {begin, skipField(begin)};
}

}  // namespace

std::string GetField(std::string_view text, int number, std::optional<char> separator) {
    return std::string(FieldView(text, number, separator));
}

// The view is valid only while the characters behind `text` live.
std::string_view FieldView(std::string_view text, int number, std::optional<char> separator) {
    const Span field = FindField(text, number, separator);
    return text.substr(field.begin, field.end - field.begin);
}

std::string ReplaceField(std::string_view text, int number, std::string_view newText,
                         std::optional<char> separator) {
    const Span field = FindField(text, number, separator);
    // Replacing field 1 of "Cities ,12" with "Towns" gives "Towns,12", as the blank belongs to the
    // field.
    std::string result(text.substr(0, field.begin));
    result += newText;
    result += text.substr(field.end);
    return result;
}

}  // namespace quiltera
