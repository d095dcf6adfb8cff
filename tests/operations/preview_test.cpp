// A preview of the join and the unjoin lists exactly what the real run then writes, and how it
// ends, also when the run stops half-way; and it never touches the disk.
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <set>
#include <variant>

#include "join/join.h"
#include "join/map_files.h"
#include "operations/preview_run.h"
#include "tests/safety/map_fixture.h"
#include "tests/support/local_disk.h"

namespace quiltera {
namespace {

using testing::MapFixture;
using testing::Tree;

// Each case plays one join or unjoin twice over the same fixture directories, first as a preview
// and then for real through RunOnDisk, and holds the two against each other. The setup damages the
// fixture first, so the damage belongs to the snapshot both runs start from. The real run follows
// only after the tree has proved unchanged by the preview. Outcome kinds and messages are compared
// first, then the previewed changes with the bytes found on the disk before and after the real
// run.
RunOutcome RunOnDisk(bool join, const std::string& mainDir, StringList list) {
    LocalDisk disk;
    QuietJoinHost host;
    try {
        bool ok = join ? JoinSourceMaps(mainDir, list, host, disk)
                       : UnjoinSourceMaps(mainDir, list, host, disk);
        // The core reports a foreseen stop by returning false and leaving its text in the host; an
        // exception is kept apart as Errored, so a case can demand one or the other.
        return ok ? RunOutcome::Succeeded() : RunOutcome::Failed(host.message);
    } catch (const std::exception& e) {
        return RunOutcome::Errored(e.what());
    }
}

// An empty `message` skips the text comparison, which is how the cases that succeed or end in an
// exception are written.
struct Case {
    const char* name;
    bool join;
    std::function<void(const MapFixture&)> setup;
    RunOutcome::Kind kind;
    std::function<std::string(const MapFixture&)> message;  // checked for a failure only
};

// The text must be there: if find gave npos, replace would throw std::out_of_range, so the case
// can't go on with an undamaged fixture.
void RemoveGroups(const MapFixture& maps) {
    auto file = maps.Root() / "c" / "export.cfg";
    std::string bytes = testing::ReadBytes(file);
    bytes.replace(bytes.find("[GROUPS]"), 8, "[OTHER]");
    testing::WriteBytes(file, bytes);
}

// Only the digit changes, so the line keeps its place and length and the count alone is
// unreadable: NUMBER=1 becomes NUMBER=x.
void BadGroupCount(const MapFixture& maps) {
    auto file = maps.Root() / "c" / "export.cfg";
    std::string bytes = testing::ReadBytes(file);
    bytes.replace(bytes.find("NUMBER=1"), 8, "NUMBER=x");
    testing::WriteBytes(file, bytes);
}

// The expected messages are functions because they hold paths of the temporary fixture, which
// exists only once the case runs.
const Case kCases[] = {
    {"join", true, [](const MapFixture&) {}, RunOutcome::Kind::Success, nullptr},
    {"join stops at the groups of the last map", true, RemoveGroups, RunOutcome::Kind::Failure,
     [](const MapFixture& m) {
         return "JOIN FAIL: error combining groups: " + PathUtf8(m.Root() / "c" / "export.cfg");
     }},
    {"join stops at a read-only basemap.ini", true,
     [](const MapFixture& m) { testing::MakeReadOnly(m.Root() / "b" / "basemap.ini"); },
     RunOutcome::Kind::Failure,
     [](const MapFixture& m) {
         return "JOIN FAIL: error copying basemap.ini name for map " + m.Dir("b") +
                ": the file is read-only";
     }},
    {"join ends at a count that isn't a number", true, BadGroupCount, RunOutcome::Kind::Error,
     nullptr},
    {"join stops at a read-only layer file", true,
     [](const MapFixture& m) { testing::MakeReadOnly(m.Root() / "c" / "rivers.lay"); },
     RunOutcome::Kind::Failure,
     [](const MapFixture& m) {
         // make_preferred turns the slash into the platform's own separator, a backslash on
         // Windows, as the message joins directory and file name with it.
         return "JOIN FAIL: layer file can't be written: " + m.Dir("c") +
                PathUtf8(std::filesystem::path("/").make_preferred()) + "rivers.lay";
     }},
    {"unjoin", false, [](const MapFixture&) {}, RunOutcome::Kind::Success, nullptr},
    {"unjoin stops without the first map's export.cfg", false,
     [](const MapFixture& m) { std::filesystem::remove(m.Root() / "a" / "export.cfg"); },
     RunOutcome::Kind::Failure,
     [](const MapFixture& m) {
         return "SPLIT FAIL: export.cfg doesn't exist for map 1: " +
                PathUtf8(m.Root() / "a" / "export.cfg");
     }},
    {"unjoin ends at a read-only main map.ini", false,
     [](const MapFixture& m) { testing::MakeReadOnly(m.Root() / "main" / "map.ini"); },
     RunOutcome::Kind::Error, nullptr},
};

// An ASSERT that fails here leaves the whole test, so the cases after it don't run; an EXPECT lets
// them go on.
TEST(Preview, ListsExactlyWhatTheRealRunWritesAndTouchesNothing) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        MapFixture maps;
        c.setup(maps);
        LocalDisk disk;
        // The list is built after the setup, from the directories as the case left them. The
        // unjoin takes the source maps as they are, without a working list.
        StringList list =
            c.join ? JoinWorkingList(disk, maps.main, maps.Sources()) : StringList(maps.Sources());
        const Tree before = testing::TreeOf(maps.Root());

        // The preview gets a sets folder of its own, apart from the maps, so the tree comparison
        // covers the map files alone.
        testing::TempDir backups;
        Preview preview = PreviewSourceMaps(c.join, maps.main, list, disk, backups.path());
        ASSERT_EQ(testing::TreeOf(maps.Root()), before) << "the preview wrote to the disk";

        // RunOnDisk takes the list by value, so whatever the core does to it stays in the copy.
        RunOutcome real = RunOnDisk(c.join, maps.main, list);
        const Tree after = testing::TreeOf(maps.Root());
        EXPECT_EQ(preview.outcome.kind, c.kind) << preview.outcome.message;
        EXPECT_EQ(real.kind, c.kind) << real.message;
        if (c.message) {
            EXPECT_EQ(preview.outcome.message, c.message(maps));
            EXPECT_EQ(real.message, c.message(maps));
        }

        // Only changes that alter something are collected: a file listed with equal old and new
        // bytes is checked below but doesn't count as written.
        std::set<std::string> previewed;
        for (const FileChange& change : preview.changes) {
            const std::string key = testing::RelativeKey(ChangedFile(change), maps.Root());
            SCOPED_TRACE(key);
            if (const auto* text = std::get_if<TextFileChange>(&change)) {
                // Old bytes are present exactly when the file existed before the run; a file the
                // run creates has none.
                ASSERT_EQ(text->oldBytes.has_value(), before.count(key) == 1);
                if (text->oldBytes) {
                    EXPECT_EQ(*text->oldBytes, before.at(key));
                }
                ASSERT_EQ(after.count(key), 1u);
                EXPECT_EQ(text->newBytes, after.at(key));
                if (text->Changed()) previewed.insert(key);
            } else {
                // A change that isn't a text change must be a layer change, or std::get throws.
                // The layer file must also be in both trees, as at() throws for a missing key.
                const auto& layer = std::get<LayerIdChange>(change);
                EXPECT_EQ(layer.oldId, testing::LayerIdOf(before.at(key)));
                EXPECT_EQ(layer.newId, testing::LayerIdOf(after.at(key)));
                if (layer.Changed()) previewed.insert(key);
            }
        }
        // This set comes from the two trees alone, without the preview: a file counts when it is
        // new or its bytes differ.
        std::set<std::string> written;
        for (const auto& [key, bytes] : after) {
            if (!before.count(key) || before.at(key) != bytes) written.insert(key);
        }
        // Equality catches both errors, a written file the preview missed and a previewed change
        // that never came.
        EXPECT_EQ(previewed, written);
        // A failure the inputs decide is found before the first write.
        EXPECT_EQ(written.empty(), c.kind != RunOutcome::Kind::Success);
    }
}

}  // namespace
}  // namespace quiltera
