// Line diffs of two texts, for the preview: lines are compared by content (split as
// StringList::FromText splits), with dtl, the diff template library, finding the shortest edit
// script.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quiltera {

struct DiffLine {
    enum class Kind { Same, Removed, Added };
    Kind kind = Kind::Same;
    std::string text;  // the line without its line end
    int oldLine = 0;   // 1-based line number in the old text, 0 for an added line
    int newLine = 0;   // 1-based line number in the new text, 0 for a removed line
};

// Every line of both texts in order: common lines, and removals before the additions that
// replace them.
std::vector<DiffLine> DiffLines(std::string_view oldText, std::string_view newText);

// How the text ends its lines, when old and new differ in that and not (only) in line
// contents, e.g. "line ends: LF -> CR LF"; nullopt when the line ends are alike, the texts are
// equal, or either is empty. A line diff alone would show such a file as unchanged.
std::optional<std::string> LineEndNote(std::string_view oldText, std::string_view newText);

// Turns a line of a map file (Windows-1252) into the form it is shown in; none keeps the bytes.
using ShowLine = std::function<std::string(std::string_view)>;

// A unified diff (three lines of context) of `oldText` (nullopt: the file doesn't exist yet)
// against `newText`, both labelled `name`; empty when the bytes are equal. A line-end change is
// told on a "\ " line after the headers. Each line goes through `showLine` when one is given.
std::string UnifiedDiff(const std::optional<std::string>& oldText, std::string_view newText,
                        const std::string& name, const ShowLine& showLine = nullptr);

}  // namespace quiltera
