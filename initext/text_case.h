// Letter case as the map files use it: 8-bit Windows-1252 text. "Letter case ignored" everywhere
// in the program (index-of, header search, the join's names lists, the working-list filter)
// means this one comparison.
#pragma once

#include <string_view>

namespace quiltera {

// The lower-case partner of a Windows-1252 byte: A-Z, 0xC0-0xDE (but 0xD7), 0x8A, 0x8C, 0x8E
// and 0x9F map to their partner; every other byte maps to itself.
unsigned char FoldCase(unsigned char c);

// True when both texts have the same length and equal bytes after FoldCase.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace quiltera
