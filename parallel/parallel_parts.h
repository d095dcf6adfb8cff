// Many small independent calls split among a few threads: a renumbering opens thousands of
// layer files, and the system serves those calls side by side far faster than one by one.
#pragma once

#include <cstddef>
#include <functional>

namespace quiltera {

// Calls work(begin, end) on consecutive parts of [0, count) that together cover it once, at
// most `most` parts of at least `smallest` items (one part when count is smaller), each part on
// a thread of its own, the first on the caller's. Returns when every part is done; then the
// exception of the first part that threw, if any, goes up. A part whose thread can't be started
// runs on the caller's thread.
void ForEachPart(std::size_t count, std::size_t smallest, std::size_t most,
                 const std::function<void(std::size_t begin, std::size_t end)>& work);

// Calls `foreground` on the caller's thread while `background` runs on a thread of its own (or
// after it, when that thread can't be started); returns when both are done, then the exception
// of `foreground`, or else of `background`, goes up.
void RunAlongside(const std::function<void()>& foreground, const std::function<void()>& background);

// The threads a batch of layer files is given: the machine's, at most 8.
std::size_t LayerFileThreads();

}  // namespace quiltera
