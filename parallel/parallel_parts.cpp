/*
 * Splits an index range into contiguous parts and runs them on short-lived threads, the calling
 * thread taking part 0. Exceptions are kept per part, and the lowest part's is rethrown once the
 * threads are joined. RunAlongside uses the same path with two parts.
 */
#include "parallel/parallel_parts.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace quiltera {

void ForEachPart(std::size_t count, std::size_t smallest, std::size_t most,
                 const std::function<void(std::size_t, std::size_t)>& work) {
    // With count 10, smallest 3 and most 8 this gives 3 parts: 0 to 3, 3 to 6 and 6 to 10.
    const std::size_t parts = std::clamp(count / std::max<std::size_t>(smallest, 1), std::size_t{1},
                                         std::max<std::size_t>(most, 1));
    if (parts == 1) {
        if (count > 0) work(0, count);
        return;
    }
    const auto begin = [&](std::size_t part) { return count * part / parts; };
    std::vector<std::exception_ptr> errors(parts);
    const auto run = [&](std::size_t part) {
        try {
            work(begin(part), begin(part + 1));
        } catch (...) {
            errors[part] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    std::vector<std::size_t> unstarted;
    // Reserved before a thread starts: a reallocation that threw later would destroy joinable
    // threads, which terminates the program.
    threads.reserve(parts - 1);
    unstarted.reserve(parts - 1);
    for (std::size_t part = 1; part < parts; ++part) {
        try {
            threads.emplace_back(run, part);
        } catch (const std::system_error&) {
            unstarted.push_back(part);
        }
    }
    run(0);
    // Parts whose thread couldn't start run here, one after another, so their indexes aren't
    // skipped.
    for (const std::size_t part : unstarted) run(part);
    for (std::thread& thread : threads) thread.join();
    for (const std::exception_ptr& error : errors) {
        if (error) std::rethrow_exception(error);
    }
}

void RunAlongside(const std::function<void()>& foreground,
                  const std::function<void()>& background) {
    ForEachPart(2, 1, 2, [&](std::size_t begin, std::size_t) {
        if (begin == 0) {
            foreground();
        } else {
            background();
        }
    });
}

std::size_t LayerFileThreads() {
    static const std::size_t threads =
        std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    return threads;
}

}  // namespace quiltera
