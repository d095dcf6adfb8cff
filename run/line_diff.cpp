#include "run/line_diff.h"

#include <dtl/dtl.hpp>

#include <algorithm>
#include <cstddef>

#include "initext/string_list.h"

namespace quiltera {

namespace {

constexpr int kContext = 3;
// Above this many lines dtl is told to bound its memory (its result stays a valid script).
constexpr std::size_t kHugeLines = 20000;

// "CR LF", "LF", "CR" or "mixed", and whether the last line goes without one.
std::string DescribeLineEnds(std::string_view text) {
    bool crlf = false, lf = false, cr = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            crlf = true;
            ++i;
        } else if (text[i] == '\r') {
            cr = true;
        } else if (text[i] == '\n') {
            lf = true;
        }
    }
    int kinds = crlf + lf + cr;
    std::string form = kinds == 0  ? "none"
                       : kinds > 1 ? "mixed"
                       : crlf      ? "CR LF"
                       : lf        ? "LF"
                                   : "CR";
    bool lastOpen = !text.empty() && text.back() != '\n' && text.back() != '\r';
    if (lastOpen && kinds > 0) form += ", none after the last line";
    return form;
}

// Unified hunk range: "start,count", "start" for a count of 1, and the line before for none.
std::string Range(int start, int count) {
    if (count == 1) return std::to_string(start);
    return std::to_string(count == 0 ? start - 1 : start) + "," + std::to_string(count);
}

char Mark(DiffLine::Kind kind) {
    return kind == DiffLine::Kind::Same ? ' ' : kind == DiffLine::Kind::Removed ? '-' : '+';
}

}  // namespace

std::vector<DiffLine> DiffLines(std::string_view oldText, std::string_view newText) {
    const StringList a = StringList::FromText(oldText);
    const StringList b = StringList::FromText(newText);
    dtl::Diff<std::string> diff(a.Lines(), b.Lines());
    if (static_cast<std::size_t>(a.Count()) + static_cast<std::size_t>(b.Count()) > kHugeLines)
        diff.onHuge();
    diff.compose();

    std::vector<DiffLine> lines;
    std::vector<DiffLine> added;  // held back so that a change reads as removals, then additions
    for (const auto& [text, info] : diff.getSes().getSequence()) {
        if (info.type == dtl::SES_ADD) {
            added.push_back({DiffLine::Kind::Added, text, 0, static_cast<int>(info.afterIdx)});
            continue;
        }
        if (info.type == dtl::SES_COMMON) {
            lines.insert(lines.end(), added.begin(), added.end());
            added.clear();
        }
        DiffLine::Kind kind =
            info.type == dtl::SES_DELETE ? DiffLine::Kind::Removed : DiffLine::Kind::Same;
        lines.push_back({kind, text, static_cast<int>(info.beforeIdx),
                         kind == DiffLine::Kind::Same ? static_cast<int>(info.afterIdx) : 0});
    }
    lines.insert(lines.end(), added.begin(), added.end());
    return lines;
}

std::optional<std::string> LineEndNote(std::string_view oldText, std::string_view newText) {
    // An empty text has no line ends to compare; the diff shows every line.
    if (oldText == newText || oldText.empty() || newText.empty()) return std::nullopt;
    std::string before = DescribeLineEnds(oldText), after = DescribeLineEnds(newText);
    bool sameLines = StringList::FromText(oldText) == StringList::FromText(newText);
    if (before == after && !sameLines) return std::nullopt;
    return "line ends: " + before + " -> " + after;
}

std::string UnifiedDiff(const std::optional<std::string>& oldText, std::string_view newText,
                        const std::string& name, const ShowLine& showLine) {
    if (oldText && *oldText == newText) return {};
    std::string out = "--- " + (oldText ? name : std::string("/dev/null")) + "\n+++ " + name + "\n";
    if (oldText) {
        if (auto note = LineEndNote(*oldText, newText)) out += "\\ " + *note + "\n";
    }
    std::vector<DiffLine> lines = DiffLines(oldText.value_or(std::string()), newText);

    // Hunks: runs of changes with up to kContext common lines around them; two runs closer
    // than 2 * kContext common lines share one hunk.
    const int total = static_cast<int>(lines.size());
    std::vector<int> oldBefore(total + 1, 0),
        newBefore(total + 1, 0);  // lines of each text before j
    for (int j = 0; j < total; ++j) {
        oldBefore[j + 1] = oldBefore[j] + (lines[j].kind != DiffLine::Kind::Added);
        newBefore[j + 1] = newBefore[j] + (lines[j].kind != DiffLine::Kind::Removed);
    }
    int i = 0;
    while (i < total) {
        while (i < total && lines[i].kind == DiffLine::Kind::Same) ++i;
        if (i == total) break;
        int begin = std::max(0, i - kContext);
        int end = i;  // one past the last change of the hunk
        for (int j = i; j < total; ++j) {
            if (lines[j].kind != DiffLine::Kind::Same) {
                end = j + 1;
            } else if (j - end >= 2 * kContext) {
                break;
            }
        }
        int stop = std::min(total, end + kContext);

        std::string body;
        for (int j = begin; j < stop; ++j) {
            body += Mark(lines[j].kind);
            body += showLine ? showLine(lines[j].text) : lines[j].text;
            body += '\n';
        }
        out += "@@ -" + Range(oldBefore[begin] + 1, oldBefore[stop] - oldBefore[begin]) + " +" +
               Range(newBefore[begin] + 1, newBefore[stop] - newBefore[begin]) + " @@\n" + body;
        i = stop;
    }
    return out;
}

}  // namespace quiltera
