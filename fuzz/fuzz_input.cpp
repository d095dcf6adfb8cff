/*
 * Walks the input once, line by line, adding to the last part opened, and ends the process when a
 * check fails.
 */
#include "fuzz/fuzz_input.h"

#include <cstdio>
#include <cstdlib>

namespace quiltera::fuzz {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
}

std::vector<Part> SplitParts(std::string_view input, std::size_t maxParts) {
    constexpr std::string_view kOpening = "%%%%";
    std::vector<Part> parts(1);
    std::size_t pos = 0;
    while (pos < input.size()) {
        std::size_t end = input.find('\n', pos);
        // The line keeps its '\n'; a last line without one runs to the end of the input, so pos
        // moves on every round.
        end = end == std::string_view::npos ? input.size() : end + 1;
        const std::string_view line = input.substr(pos, end - pos);
        // parts already counts part 0: with maxParts 1, the first opening line sees size 1 and
        // opens a part, the second sees 2 and stays bytes.
        if (line.starts_with(kOpening) && parts.size() <= maxParts) {
            std::string_view name = line.substr(kOpening.size());
            while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
                name.remove_suffix(1);
            if (name.starts_with(' ')) name.remove_prefix(1);
            parts.push_back({std::string(name), {}});
        } else {
            parts.back().bytes += line;
        }
        pos = end;
    }
    return parts;
}

}  // namespace quiltera::fuzz
