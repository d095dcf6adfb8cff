// What the fuzz targets share: a check that stops the run like a crash, so libFuzzer keeps the
// input, and the split of an input into named parts, so the seed corpora stay readable text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quiltera::fuzz {

// Prints `what` and aborts when `ok` is false.
void Check(bool ok, const char* what);

struct Part {
    std::string name;   // the text after "%%%% " on the part's opening line
    std::string bytes;  // the lines up to the next opening line, each with its own line end
};

// The parts of `input`. Part 0 is the text before the first line that starts with "%%%%" (empty
// name); each such line opens another part (the line itself is no part's bytes), at most
// `maxParts` of them: after that, the opening lines are bytes of the last part.
std::vector<Part> SplitParts(std::string_view input, std::size_t maxParts);

}  // namespace quiltera::fuzz
