// The LAY_COLOR line below "[COLORS4BITS]": "LAY_COLOR=" count, then count entries of three
// tokens (a layer number and two tokens carried untouched). Tokens may be of any length and are
// separated by runs of blanks.
#pragma once

#include <string>
#include <string_view>

#include "initext/string_list.h"

namespace quiltera {

// "LAY_COLOR=" (whatever the line's key), the count token as written, then each entry with its
// layer number raised by `offset` when it is 0 or more (negative ones are carried as they are)
// and written after one space. A single blank before a carried token is kept as it is, a
// longer run becomes one space. A count larger than the entries present stops at the end of
// the line; text after the counted entries is dropped. Numbers are read as an optional sign
// and the leading digits ("12x" is 12, "x" is 0).
std::string ShiftLayColorLine(std::string_view line, int offset);

// "LAY_COLOR=", the sum of both lines' counts, the text after the first line's count token and
// the text after the second's, as written.
std::string MergeLayColorLines(std::string_view first, std::string_view second);

// Carries the source's colour line into the merged configuration, its layer numbers shifted by
// `layerOffset`: merged into the merged line when both have "[COLORS4BITS]" (inserted below the
// merged header when that is the last line), appended with an empty line and the source's
// header when only the source has it. A source without the section, or whose header is its last
// line, changes nothing.
void MergeColourSection(StringList& merged, const StringList& source, int layerOffset);

}  // namespace quiltera
