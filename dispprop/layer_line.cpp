/*
 * Takes a layer line apart into its key and its whitespace-separated fields, and puts it together
 * again after a change. LayerLine::Read counts the fields first, turns away a line too short for a
 * detail block, and then splits into a vector of exactly that size. Editing goes through Changed,
 * which checks the level fields, applies the caller's change to a copy and returns the rebuilt
 * text, so the record it was called on stays as read. Fields are kept as text, and a level becomes
 * a number only when asked for.
 */
#include "dispprop/layer_line.h"

#include <algorithm>

#include "error/error.h"
#include "initext/int_text.h"
#include "initext/message_text.h"
#include "initext/section_toolkit.h"

namespace quiltera {
namespace {

// Where char is signed, the cast keeps bytes of 0x80 and above from reaching IsBlank as negative
// values.
bool IsSpace(char c) { return IsBlank(static_cast<unsigned char>(c)); }

// Calls `onField` with each field of `text` after its first separator, in order, until it
// returns false. False when the text holds no separator.
template <typename OnField>
bool ForEachField(std::string_view text, char separator, OnField onField) {
    const std::size_t sep = text.find(separator);
    if (sep == std::string_view::npos) return false;
    std::size_t pos = sep + 1;
    while (pos < text.size()) {
        while (pos < text.size() && IsSpace(text[pos])) ++pos;
        if (pos == text.size()) break;
        std::size_t end = pos;
        while (end < text.size() && !IsSpace(text[end])) ++end;
        if (!onField(text.substr(pos, end - pos))) break;
        pos = end;
    }
    return true;
}

}  // namespace

int CountFields(std::string_view text, char separator) {
    int count = 0;
    ForEachField(text, separator, [&](std::string_view) {
        ++count;
        return true;
    });
    return count;
}

void SplitFields(std::string_view text, char separator, int count, std::span<std::string> fields) {
    if (count < 1) return;
    const std::size_t limit = std::min(static_cast<std::size_t>(count), fields.size());
    std::size_t next = 0;
    ForEachField(text, separator, [&](std::string_view field) {
        // True only when `fields` is empty: otherwise the return below ends the walk as soon as
        // the last place is filled.
        if (next == limit) return false;
        fields[next++] = std::string(field);
        return next < limit;
    });
}

std::string JoinFields(std::string_view text, char separator, int count,
                       std::span<const std::string> fields) {
    if (count < 1) return {};
    const std::size_t sep = text.find(separator);
    if (sep == std::string_view::npos) return {};
    const std::size_t n = std::min(static_cast<std::size_t>(count), fields.size());
    std::string result(text.substr(0, sep + 1));
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) result += ' ';
        result += fields[i];
    }
    return result;
}

std::optional<LayerLine> LayerLine::Read(std::string_view line) {
    const int d = CountFields(line, '=');
    // Two names, the colour and the style take 4 fields. 9 fields give 5 / 6 = 0 and are refused,
    // 10 give one block, and 17 give two blocks with one surplus field. Without "=" d is 0, and -4
    // / 6 rounds toward zero, so that is refused too.
    if ((d - 4) / kLevelFieldsPerBlock < 1) return std::nullopt;
    std::vector<std::string> fields(static_cast<std::size_t>(d));
    SplitFields(line, '=', d, fields);
    return LayerLine(std::string(line.substr(0, line.find('=') + 1)), std::move(fields));
}

int LayerLine::DetailBlocks() const {
    return (static_cast<int>(fields_.size()) - 4) / kLevelFieldsPerBlock;
}

// Levels start after the two names, so block 1, field 3 is 2 + 6 + 3 = 11. The range check keeps a
// caller from reaching surplus fields, the colour or the style as if they were levels.
std::size_t LayerLine::LevelIndex(int block, int field) const {
    if (block < 0 || block >= DetailBlocks() || field < 0 || field >= kLevelFieldsPerBlock)
        throw Error("level field " + std::to_string(field) + " of detail block " +
                    std::to_string(block) + " is not in a line of " +
                    std::to_string(DetailBlocks()) + " detail blocks");
    return 2 + static_cast<std::size_t>(kLevelFieldsPerBlock) * static_cast<std::size_t>(block) +
           static_cast<std::size_t>(field);
}

const std::string& LayerLine::LevelText(int block, int field) const {
    return fields_[LevelIndex(block, field)];
}

int LayerLine::Level(int block, int field) const { return StrToInt(LevelText(block, field)); }

std::string LayerLine::LevelPlace(int layer, int block, int field) const {
    static const char* const kRanges[] = {"Layer visible", "Background invisible", "Names visible"};
    static_cast<void>(LevelIndex(block, field));  // throws for a field out of range
    // Fields come in from/to pairs: field 3 gives 3 / 2 = 1, "Background invisible", and being odd
    // it is the "to" end.
    return "layer " + std::to_string(layer) + " \"" + MessageBytes(Name1()) +
           "\", detail setting " + std::to_string(block + 1) + ", \"" + kRanges[field / 2] + "\" " +
           (field % 2 ? "to" : "from");
}

void LayerLine::CheckLevels(int layer) const {
    for (int block = 0; block < DetailBlocks(); ++block) {
        for (int field = 0; field < kLevelFieldsPerBlock; ++field) {
            try {
                // Called only for its exception; the number is dropped.
                Level(block, field);
            } catch (const ConversionError& error) {
                throw error.In(LevelPlace(layer, block, field));
            }
        }
    }
}

std::optional<std::string> LayerLine::Changed(
    int layer, const std::function<void(LayerLine&)>& change,
    const std::function<void(const ConversionError&)>& refuse) const {
    try {
        // The check looks at the line as it was read, before the change, so even a change that
        // would overwrite the unreadable level is refused.
        CheckLevels(layer);
    } catch (const ConversionError& error) {
        refuse(error);
        return std::nullopt;
    }
    LayerLine changed = *this;
    change(changed);
    return changed.Rebuild();
}

void LayerLine::SetLevel(int block, int field, int level) {
    fields_[LevelIndex(block, field)] = std::to_string(level);
}

void LayerLine::SetText(std::size_t index, std::string text) {
    if (!IsSingleField(text)) throw Error("'" + text + "' is not one word without spaces");
    fields_[index] = std::move(text);
}

std::string LayerLine::Rebuild() const {
    // The two spaces around the names, colour and style come from padding those elements
    // before the single-space join.
    std::vector<std::string> padded = fields_;
    // Names "A" and "B", levels 1 to 6, colour "RED" and style "X" become "A  B  1 2 3 4 5 6  RED
    // X" after the key. At least 10 fields are present, so these four elements are distinct.
    padded[0] += ' ';
    padded[1] += ' ';
    padded[padded.size() - 2].insert(0, 1, ' ');
    padded[padded.size() - 1].insert(0, 1, ' ');
    return JoinFields(key_, '=', static_cast<int>(padded.size()), padded);
}

bool IsSingleField(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (IsSpace(c)) return false;
    return true;
}

}  // namespace quiltera
