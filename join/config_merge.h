// Merging one source map's export.cfg into the merged configuration: the numbered sections
// "[LAYERS]", "[GROUPS]" and "[POI]", and the "[ICS_FILE]" pair. (The colour line: lay_color.h.)
#pragma once

#include <optional>
#include <string_view>

#include "error/error.h"
#include "initext/string_list.h"
#include "join/unique_names.h"

namespace quiltera {

// What a numbered section looks like: its header, the count line's key and offset below the
// header, and where an entry's name stands in its value (field number and separator, nullopt
// for runs of blanks; see fields.h).
struct SectionShape {
    std::string_view header;
    std::string_view countKey;
    int countOffset;
    int nameField;
    std::optional<char> separator;
};

inline constexpr SectionShape kLayersSection{"[LAYERS]", "NUMBER", 1, 2, std::nullopt};
inline constexpr SectionShape kGroupsSection{"[GROUPS]", "NUMBER", 1, 1, std::nullopt};
inline constexpr SectionShape kPoiSection{"[POI]", "CAT_NUMBER", 3, 1, ','};

// The names of a target section's entries, carried from one merge into the same target to
// the next, so that each merge costs the source's entries only. Valid while nothing but these
// merges changes that section's entries; empty (filled = false) before the first.
struct SectionNames {
    bool filled = false;
    int entries = 0;  // the target's count they were taken at; another count refills them
    NameList names;
};

struct MergeCounts {
    int targetCount;  // entries the target section held before (the join's layer offset)
    int sourceCount;  // entries appended
};

// A count value that isn't a number, met by MergeNumberedSection: Line() is the count line's
// index in the list that holds it, InSource() tells whether that list is the source.
class MergeCountError : public ConversionError {
public:
    MergeCountError(const ConversionError& error, bool inSource)
        : ConversionError(error), inSource_(inSource) {}
    bool InSource() const { return inSource_; }

private:
    bool inSource_;
};

// Appends the source section's entries below the target's last entry, numbered on from the
// target's count, and rewrites the target's count line as countKey "=" total. A source entry
// whose name the target's entries (or earlier renamed ones) already use, letter case ignored,
// gets MakeUniqueName's name in its name field, a name that neither the target's entries nor
// any of the source's entries hold; the source entry's key is dropped. An empty or absent name
// never clashes. Equal names of the source that don't clash stay as they are.
// Nullopt, with nothing changed, when either list lacks the header or its count line (also
// when that line would lie past the end), a count is negative or announces more entry lines
// than follow the count line, or one of the source's entry lines has no "=".
// A count value that isn't a number throws MergeCountError (both count lines are read before
// either is judged, the target's first).
std::optional<MergeCounts> MergeNumberedSection(const SectionShape& shape, StringList& target,
                                                const StringList& source);
// The same, with the target's names kept in `names` for the next merge into this target.
std::optional<MergeCounts> MergeNumberedSection(const SectionShape& shape, StringList& target,
                                                const StringList& source, SectionNames& names);

// When the merged configuration has no "[ICS_FILE]" and the source has one: appends an empty
// line, the source's header and the line below it (the header alone when it is the source's
// last line).
void CarryIconFileSection(StringList& merged, const StringList& source);

}  // namespace quiltera
