/*
 * Checks how work is split over threads and how exceptions come back from them. ForEachPart is
 * given ranges to cover and a callback that records what it received; RunAlongside is given two
 * calls that record their thread and may throw. The callbacks share counters and lists with the
 * test, which reads them after the call under test has ended.
 */
#include "parallel/parallel_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quiltera {
namespace {

TEST(ParallelParts, EveryItemOnceInConsecutiveParts) {
    struct Case {
        // The expected number of parts is count / smallest, at least 1 and at most `most`: 255 /
        // 128 gives 1, 256 / 128 gives 2, and 10000 / 128 gives 78, cut to 8. No items make no
        // parts, and a smallest of 0 acts as 1.
        std::size_t count, smallest, most, parts;
    };
    const Case cases[] = {
        {0, 128, 8, 0},     {1, 128, 8, 1},    {255, 128, 8, 1}, {256, 128, 8, 2},
        {10000, 128, 8, 8}, {1000, 128, 1, 1}, {3, 1, 8, 3},     {10, 0, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " items, " + std::to_string(c.smallest) +
                     " at least, " + std::to_string(c.most) + " parts at most");
        // Atomic, since parts may run at the same time.
        std::vector<std::atomic<int>> seen(c.count);
        std::mutex partsLock;
        std::vector<std::pair<std::size_t, std::size_t>> parts;
        ForEachPart(c.count, c.smallest, c.most, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) ++seen[i];
            const std::lock_guard<std::mutex> lock(partsLock);
            parts.emplace_back(begin, end);
        });
        EXPECT_EQ(parts.size(), c.parts);
        // Parts may end in any order, so they are sorted by their start before the gaps between
        // them are checked.
        std::sort(parts.begin(), parts.end());
        std::size_t next = 0;
        for (const auto& [begin, end] : parts) {
            EXPECT_EQ(begin, next);
            // A single part may be smaller than `smallest` when there are fewer items than that.
            EXPECT_GE(end - begin, std::min(c.count, c.smallest));
            next = end;
        }
        EXPECT_EQ(next, c.count);
        EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](const auto& n) { return n == 1; }));
    }
}

// The first part's exception, once every other part has done its work.
TEST(ParallelParts, AnExceptionGoesUpAfterEveryPartIsDone) {
    std::atomic<std::size_t> done{0};
    try {
        // 1000 items make four parts of 250, starting at 0, 250, 500 and 750. Two throw and the
        // other two add 250 each, hence 500 below.
        ForEachPart(1000, 100, 4, [&](std::size_t begin, std::size_t end) {
            if (begin == 250 || begin == 750) throw std::runtime_error(std::to_string(begin));
            done += end - begin;
        });
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        // The part at 250 wins over the one at 750 by position, whichever threw first.
        EXPECT_STREQ(error.what(), "250");
    }
    EXPECT_EQ(done, 500u);
}

// Both calls run on threads of their own and both end before anything goes up: the
// foreground's exception first, else the background's.
TEST(ParallelParts, WhatRunsAlongsideEndsBeforeAnExceptionGoesUp) {
    struct Case {
        bool foregroundThrows, backgroundThrows;
        const char* thrown;  // nullptr: none
    };
    const Case cases[] = {{false, false, nullptr},
                          {true, false, "foreground"},
                          {false, true, "background"},
                          {true, true, "foreground"}};
    for (const Case& c : cases) {
        std::atomic<int> ended{0};
        std::thread::id foregroundThread, backgroundThread;
        const auto call = [&](bool throws, const char* name, std::thread::id& on) {
            on = std::this_thread::get_id();
            // Counted before the throw, so that a call that fails counts as run too.
            ++ended;
            if (throws) throw std::runtime_error(name);
        };
        std::string thrown;
        try {
            RunAlongside([&] { call(c.foregroundThrows, "foreground", foregroundThread); },
                         [&] { call(c.backgroundThrows, "background", backgroundThread); });
        } catch (const std::runtime_error& error) {
            thrown = error.what();
        }
        EXPECT_EQ(thrown, c.thrown ? c.thrown : "");
        EXPECT_EQ(ended, 2);
        // The foreground call runs on the caller's own thread; the background call gets another.
        EXPECT_EQ(foregroundThread, std::this_thread::get_id());
        EXPECT_NE(backgroundThread, foregroundThread);
    }
}

}  // namespace
}  // namespace quiltera
