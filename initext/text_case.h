// Letter case as the map files use it: 8-bit Windows-1252 text. "Letter case ignored" everywhere
// in the program (index-of, header search, the join's names lists, the working-list filter)
// means this one comparison.
#pragma once

#include <string_view>

namespace quiltera {

// The lower-case partner of a Windows-1252 byte. A-Z, 0xC0-0xDE (but 0xD7) map to the byte 0x20
// above; 0x8A, 0x8C, 0x8E map to 0x9A, 0x9C, 0x9E; 0x9F maps to 0xFF. Every other byte,
// lower-case letters included, maps to itself.
unsigned char FoldCase(unsigned char c);

// True when both texts have the same length and, byte by byte, the same FoldCase result.
// No other normalisation: blanks count, NUL counts.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace quiltera
