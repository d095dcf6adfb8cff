// Line-level operations on INI-style texts held as a StringList: numbered entries, the key/value
// split, count lines, and reading and writing the entry block of a numbered section.
//
// A numbered section: line s is the header (found with IndexOf), line s+offset the count line
// (key beginning with the count key, value n), lines s+offset+1 .. s+offset+n the entries.
// Nothing here reads or writes past the end of the list.
#pragma once

#include <string>
#include <string_view>

#include "initext/string_list.h"

namespace quiltera {

// Space, TAB, LF, VT, FF, CR. No byte of 0x80 or above is a blank.
bool IsBlank(unsigned char c);

// Optional blanks, one or more digits, optional blanks, then "=".
bool IsNumberedEntry(std::string_view line);

// Splits at the first "="; key and value with surrounding blanks removed (any length).
// False, with both empty, when the line has no "=".
bool SplitKeyValue(std::string_view line, std::string& key, std::string& value);

// The value of a line whose key begins with `name` (A-Z folded only), or -1 when the line has no
// "=" or its key doesn't begin with the name. A value that isn't a 32-bit decimal integer with
// optional sign throws ConversionError quoting the text.
int ReadCountValue(std::string_view name, std::string_view line);

// The count line value at header+offset, or -1 when the header is absent (then `count` is left
// as it was), the line lies past the end, or it isn't a count line.
// Entries come back as "%i=" + value, numbered by position in the block; lines without "=" add
// nothing but use up their number. Entry lines past the end of the list are absent.
void ReadNumberedBlock(std::string_view header, std::string_view countKey, int offset,
                       StringList& entries, const StringList& lines, int& count);

// Puts each entry on the block line that its own number (the decimal number before its first
// "=") names; entries numbered outside the block or past the end of the list are not written;
// the count line and the block's length never change. `count` gets the number of lines the
// block may take (min of the count and the entries' count), or -1.
void WriteNumberedBlock(std::string_view header, std::string_view countKey, int offset,
                        const StringList& entries, StringList& lines, int& count);

}  // namespace quiltera
