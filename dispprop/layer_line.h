// The record held in one layer line of the "[LAYERS]" section of export.cfg: two names, one
// detail block of six zoom-level fields per detail setting, surplus fields, a colour and a
// style, all as whitespace-separated fields after the line's first "=". Taking a line apart and
// putting it together again after a change. Standard library only.
//
// Whitespace is space, TAB, LF, VT, FF and CR; no byte of 0x80 or above (0xA0 included) is
// whitespace. Fields and keys may be of any length.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "error/error.h"

namespace quiltera {

inline constexpr int kLevelFieldsPerBlock = 6;
// Zoom levels are positions 0 .. kZoomStepCount-1 of the zoom scale.
inline constexpr int kZoomStepCount = 18;

// What the user is told when a layer line can't be shown or changed: it has no detail block,
// or there is no memory for its fields.
inline constexpr std::string_view kNoDetailInfoMessage = "no detail info found";
inline constexpr std::string_view kNoFieldMemoryMessage = "error allocating memory for vals:1";

// The number of whitespace-separated fields after the first `separator`; 0 when the text holds
// no separator.
int CountFields(std::string_view text, char separator);

// Copies the fields after the first `separator`, in order, into fields[0], fields[1], ...;
// stops after `count` fields, at the end of the text, or at the end of `fields`. Elements that
// no field reached keep what they held. Does nothing when count < 1 or there is no separator.
void SplitFields(std::string_view text, char separator, int count, std::span<std::string> fields);

// The text up to and including its first `separator`, then fields[0 .. count-1] joined by one
// space (at most fields.size() of them). Empty when count < 1 or the text has no separator.
std::string JoinFields(std::string_view text, char separator, int count,
                       std::span<const std::string> fields);

// One layer line taken apart. Only lines with at least one detail block (10 fields or more)
// are read into one. A change is made by reading the line's current text, setting the new
// values and rebuilding it.
class LayerLine {
public:
    // The line's fields, or nullopt when it carries no display properties (no "=", or fewer
    // than 10 fields).
    static std::optional<LayerLine> Read(std::string_view line);

    // B = (d - 4) / 6, at least 1.
    int DetailBlocks() const;
    const std::string& Name1() const { return fields_[0]; }
    const std::string& Name2() const { return fields_[1]; }
    const std::string& Colour() const { return fields_[fields_.size() - 2]; }
    const std::string& Style() const { return fields_[fields_.size() - 1]; }
    // The text of level field `field` (0 .. 5, stored order) of detail block `block`
    // (0 .. DetailBlocks()-1). Throws quiltera::Error when either is out of range.
    const std::string& LevelText(int block, int field) const;
    // The same field as a zoom level: a decimal integer with optional sign that fits 32 bits.
    // Throws quiltera::ConversionError (StrToInt) quoting the text otherwise. The value is not
    // range checked: a level outside the zoom scale is read without complaint.
    int Level(int block, int field) const;

    // Where level field `field` of detail block `block` stands, in the window's words, when
    // the line is layer `layer` of the list: layer 2 "Roads", detail setting 1, "Layer visible"
    // from (Name 1 shown as MessageBytes shows it).
    std::string LevelPlace(int layer, int block, int field) const;
    // Throws the ConversionError of the first level field (detail block by block, in stored
    // order) that isn't an integer, placed with LevelPlace(layer, ...); nothing when none is.
    void CheckLevels(int layer) const;
    // One change of the line as every editor makes it, the line being layer `layer`: the line
    // rebuilt after `change` made it on a copy. nullopt, after `refuse` got the ConversionError
    // of CheckLevels, when a level field isn't an integer: a rebuild would respace the line
    // around a field it can't read, so it stays as it is. Throws what `change` throws.
    std::optional<std::string> Changed(
        int layer, const std::function<void(LayerLine&)>& change,
        const std::function<void(const ConversionError&)>& refuse) const;

    // The four texts; each must be one field (IsSingleField), else quiltera::Error is thrown
    // and the record is unchanged.
    void SetName1(std::string text) { SetText(0, std::move(text)); }
    void SetName2(std::string text) { SetText(1, std::move(text)); }
    void SetColour(std::string text) { SetText(fields_.size() - 2, std::move(text)); }
    void SetStyle(std::string text) { SetText(fields_.size() - 1, std::move(text)); }
    // Writes `level` in decimal; the same range checks as LevelText.
    void SetLevel(int block, int field, int level);

    // The rebuilt line: the key and "=" as read, Name 1, two spaces, Name 2, two spaces, the
    // level and surplus fields with one space between neighbours, two spaces, the colour, two
    // spaces, the style.
    std::string Rebuild() const;

private:
    LayerLine(std::string key, std::vector<std::string> fields)
        : key_(std::move(key)), fields_(std::move(fields)) {}
    std::size_t LevelIndex(int block, int field) const;
    void SetText(std::size_t index, std::string text);

    std::string key_;  // up to and including the first "="
    std::vector<std::string> fields_;
};

// A text that can stand as Name 1, Name 2, colour or style: not empty and one field (no
// whitespace in it).
bool IsSingleField(std::string_view text);

}  // namespace quiltera
