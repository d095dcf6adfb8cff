#include "join/unique_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "initext/text_case.h"

namespace quiltera {
namespace {

// The plain algorithm: the counter starts at 0 on every call and each candidate is compared
// with every name in the list.
std::string RestartFromZero(const std::string& name, std::vector<std::string>& names) {
    for (int c = 0;; ++c) {
        const std::string candidate = name + "_" + std::to_string(c);
        bool taken = false;
        for (const auto& used : names) taken = taken || EqualsIgnoreCase(used, candidate);
        if (!taken) {
            names.push_back(candidate);
            return candidate;
        }
    }
}

TEST(MakeUniqueName, SameResultsAsTheRestartFromZeroSearch) {
    struct Step {
        bool add;  // Add the name, or ask MakeUniqueName for it
        std::string name;
    };
    using Steps = std::vector<Step>;
    // Many clashes of one name, with later candidates taken ahead of the search.
    Steps many{{true, "X"}};
    for (int i = 0; i < 120; ++i) {
        many.push_back({false, i % 2 ? "X" : "x"});
        if (i % 7 == 0) many.push_back({true, "X_" + std::to_string(i / 2 + 3)});
    }
    const Steps scenarios[] = {
        many,
        {{true, "Roads"}, {false, "Roads"}, {false, "Roads"}, {false, "roads"}},
        // Candidates already taken are skipped, also when they were added in between.
        {{true, "A"},
         {true, "A_0"},
         {true, "a_2"},
         {false, "A"},
         {false, "A"},
         {true, "A_4"},
         {false, "A"},
         {false, "A"}},
        // A renamed name can clash itself: "A_0" asked after "A" gave "A_0".
        {{true, "A"}, {false, "A"}, {false, "A_0"}, {false, "A_0"}, {false, "A"}},
        // Windows-1252 letters fold with their partner: CAFÉ_0 is café_0.
        {{true, "caf\xE9"}, {false, "CAF\xC9"}, {false, "caf\xE9"}},
        {{false, ""}, {false, ""}},
    };
    for (const auto& steps : scenarios) {
        NameList names;
        std::vector<std::string> plain;
        for (const auto& step : steps) {
            SCOPED_TRACE(step.name);
            if (step.add) {
                names.Add(step.name);
                plain.push_back(step.name);
            } else {
                EXPECT_EQ(MakeUniqueName(step.name, names), RestartFromZero(step.name, plain));
            }
        }
        for (const auto& name : plain) EXPECT_TRUE(names.Contains(name)) << name;
    }
}

// Noted names are no names of the list during a merge, but no renaming makes them; they join
// the list at its end, so a later merge's search may go on where this one stopped.
TEST(NameList, NotedNamesAreSkippedByRenamingsAndJoinAtTheEnd) {
    NameList names;
    names.Add("Roads");
    EXPECT_FALSE(names.NoteOrClash("Roads_0"));
    EXPECT_FALSE(names.NoteOrClash("ROADS_2"));
    EXPECT_TRUE(names.NoteOrClash("roads"));  // held already: a clash
    EXPECT_FALSE(names.Contains("Roads_0"));
    EXPECT_TRUE(names.Contains("Roads"));
    EXPECT_EQ(MakeUniqueName("Roads", names), "Roads_1");
    EXPECT_EQ(MakeUniqueName("roads", names), "roads_3");
    names.EndMerge();
    for (const char* name : {"Roads", "roads_0", "Roads_1", "Roads_2", "Roads_3"})
        EXPECT_TRUE(names.Contains(name)) << name;
    EXPECT_EQ(MakeUniqueName("Roads", names), "Roads_4");
    // Without notes the search is the plain one again.
    EXPECT_EQ(MakeUniqueName("Rail", names), "Rail_0");
}

TEST(NameList, IgnoresLetterCaseOnly) {
    NameList names;
    names.Add("Roads");
    EXPECT_TRUE(names.Contains("ROADS"));
    EXPECT_TRUE(names.Contains("roads"));
    EXPECT_FALSE(names.Contains("Roads "));
    EXPECT_FALSE(names.Contains("Road"));
}

}  // namespace
}  // namespace quiltera
