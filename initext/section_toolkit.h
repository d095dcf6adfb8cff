// Line-level operations on INI-style texts held as a StringList: numbered entries, the key/value
// split, count lines, and reading and writing the entry block of a numbered section. No state;
// each operation works only on what it is given.
//
// A numbered section: line s is the header (the first line equal to the header text, letter
// case ignored: StringList::IndexOf), line s+offset the count line (key beginning with the count
// key, value n), lines s+offset+1 .. s+offset+n the entry lines. A count line that would lie
// past the last line counts as no count line. Nothing here reads or writes past the end of the
// list, and no operation inserts or removes a line.
#pragma once

#include <string>
#include <string_view>

#include "initext/string_list.h"

namespace quiltera {

// Space, TAB, LF, VT, FF, CR. No byte of 0x80 or above is a blank.
// Inline: the splits and field walks ask it for every byte.
inline bool IsBlank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// True when the line is: optional blanks, one or more digits 0-9, optional blanks, "=" (then
// anything). "-1=x", "1 2=x" and "12" are not.
bool IsNumberedEntry(std::string_view line);

// Cuts the line at its first "=": `key` gets the text before it and `value` the text after it,
// each without leading and trailing blanks (blanks inside stay; any length, nothing is cut).
// Returns true when the line has "="; false, with both set empty, when it hasn't.
bool SplitKeyValue(std::string_view line, std::string& key, std::string& value);
// The same as views into `line`, for callers that copy no more than they keep.
bool SplitKeyValue(std::string_view line, std::string_view& key, std::string_view& value);

// The end of the key/value lines below line `header`: the index of the first line after it
// that has no "=" or is a section header (a whole line from "[" to "]", "[X=Y]" included), or
// lines.Count() when none is. `header` must lie inside the list.
int KeyValueLinesEnd(const StringList& lines, int header);

// The integer value of a count line: -1 when the line has no "=" or its key doesn't begin with
// `name` (the first name.size() bytes compared with A-Z folded to a-z only; an empty name
// matches every key). Otherwise the value converted by StrToInt, which throws ConversionError
// (`"<value>" is not a valid integer value`) when it isn't a decimal 32-bit integer. A stored
// -1 can't be told from no match.
int ReadCountValue(std::string_view name, std::string_view line);

// Clears `entries`, then:
//   - header absent: returns, `count` left as the caller set it;
//   - no count line (no match, or past the end): count = -1;
//   - otherwise count = the count line's value n, and each of the lines s+offset+1 ..
//     s+offset+n that exists and holds "=" adds "<k>=<value>" to entries, k counting these
//     lines from 0 (the file's own key is not kept, the value is trimmed). A line without "="
//     adds nothing and takes no number, so entry k is the block's k-th line with "=" (line k
//     when every line holds "="). Lines past the end are absent.
// `lines` is not changed. Throws ConversionError from ReadCountValue, its Line() the index of
// the count line.
void ReadNumberedBlock(std::string_view header, std::string_view countKey, int offset,
                       StringList& entries, const StringList& lines, int& count);

// Writes `entries` back over the entry lines of the section:
//   - header absent: nothing changes, `count` left as the caller set it;
//   - no count line (no match, or past the end): nothing changes, count = -1;
//   - otherwise each entry is put, byte for byte, on the block's line that its own number
//     names, counted as ReadNumberedBlock counts them: entry "k=..." (the digits of an entry
//     shaped as IsNumberedEntry says) goes to the k-th of the lines s+offset+1 .. s+offset+n
//     that hold "=". An entry without such a number, or numbered beyond those lines, is not
//     written; when two entries name the same line, the first one wins. Lines without "=",
//     lines no entry names and lines below the block keep their text. count = the number of
//     lines written.
// For the entries of ReadNumberedBlock, each goes back onto the line it came from; on a block
// whose lines all hold "=" this is line i := entry i for i below min(n, entries.Count()). The
// count line is never rewritten. Throws ConversionError from ReadCountValue as
// ReadNumberedBlock does.
void WriteNumberedBlock(std::string_view header, std::string_view countKey, int offset,
                        const StringList& entries, StringList& lines, int& count);

}  // namespace quiltera
