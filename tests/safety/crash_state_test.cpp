// A power cut at any point of a run leaves the maps as they were, or as the run left them with
// a finished set, or an unfinished set whose restore gives the old bytes back; and never a
// finished set over maps the run didn't finish. Each run is recorded once (crash_states.h),
// then every state a power loss after each of its calls could leave is built on the disk and
// met with the real listing and restore. The same run with its syncs left out of the record
// must be caught, or the check could pass by seeing nothing.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "backup/backup_set.h"
#include "dispprop/layer_edit.h"
#include "join/join.h"
#include "join/map_files.h"
#include "run/backup_run.h"
#include "run/restore.h"
#include "run/run_plan.h"
#include "tests/operations/core_run.h"
#include "tests/safety/crash_states.h"
#include "tests/safety/map_fixture.h"
#include "tests/support/local_disk.h"

namespace quiltera {
namespace {

namespace fs = std::filesystem;
using testing::DiskState;
using testing::MapFixture;
using testing::Tree;

// The layer edit as a user makes it: one name changed, then Yes.
class RenamingHost : public LayerEditHost {
public:
    void ShowMessage(const std::string&) override {}
    bool EditLayers(StringList& layers) override {
        layers.Put(0, "0=Lanes Roads 1 2");
        return true;
    }
    bool ConfirmSave(std::string_view) override { return true; }
};

enum class Operation { Join, Unjoin, LayerEdit };

// The operation with its guard and backup set, as the command line runs it.
void RunOperation(Operation operation, const MapFixture& maps, const fs::path& backups,
                  FileAccess& disk) {
    if (operation == Operation::LayerEdit) {
        const std::string dir = maps.Dir("b");
        RenamingHost host;
        testing::RunCore({"layer", dir, PlanLayerEdit(dir), testing::InSets(backups)}, disk,
                         [&](FileAccess& files) { return EditLayerProperties(dir, host, files); });
        return;
    }
    const bool join = operation == Operation::Join;
    const StringList list =
        join ? JoinWorkingList(disk, maps.main, maps.Sources()) : StringList(maps.Sources());
    QuietJoinHost host;
    testing::RunCore({join ? "join" : "unjoin", maps.main, PlanSourceMapsRun(maps.main, list, disk),
                      testing::InSets(backups)},
                     disk, [&](FileAccess& files) {
                         StringList working = list;
                         return join ? JoinSourceMaps(maps.main, working, host, files)
                                     : UnjoinSourceMaps(maps.main, working, host, files);
                     });
}

std::set<std::string> SetNames(const fs::path& backups) {
    LocalDisk disk;
    std::set<std::string> names;
    for (const BackupSet& set : ListBackupSets(disk, backups)) names.insert(set.name);
    return names;
}

// What the user finds after the power cut, checked as the user would: why the state fails the
// promise, or empty when it keeps it.
std::string Check(const MapFixture& maps, const fs::path& backups, const Tree& before,
                  const Tree& after, const std::set<std::string>& earlierSets) {
    const Tree now = testing::TreeOf(maps.Root());
    std::vector<BackupSet> own;
    for (BackupSet& set : ListBackupSets(testing::TheDisk(), backups)) {
        if (!earlierSets.count(set.name)) own.push_back(std::move(set));
    }
    for (const BackupSet& set : own) {
        if (set.status == SetStatus::Success && now != after)
            return "set " + StatusText(set.status) + " over maps half-way";
    }
    if (now == before) return {};
    if (now == after && !own.empty() && own.front().status == SetStatus::Success) return {};
    if (own.empty() || !own.front().Unfinished()) {
        return "maps changed, and no set to put them back (" +
               (own.empty() ? std::string("none") : StatusText(own.front().status)) + ")";
    }
    const BackupSet summary = own.front();
    if (summary.Damaged())
        return "the set that would put the maps back is damaged: " + summary.damage;
    const BackupSet set = LoadBackupSet(testing::TheDisk(), summary.folder);
    if (auto why = WhyNotRestorable(set, testing::TheDisk())) return "not restorable: " + *why;
    testing::UnsyncedDisk disk;
    const RestoreResult restore = RestoreBackupSet(set, false, disk, backups);
    if (!restore.restored) {
        return restore.refusal ? "restore refused: " + DescribeRefusal(*restore.refusal)
                               : "restore found files changed since the run";
    }
    if (testing::TreeOf(maps.Root()) != before) return "the restore didn't give the old bytes";
    return {};
}

// Every crash point with five choices of what reached the disk. Under Windows (Wine, where each
// state costs far more) a sample: the model is the seam's and the same on both, and what differs,
// the disk beneath, meets every state of the sample.
#ifdef _WIN32
constexpr std::size_t kCrashPointStep = 3;
constexpr std::uint32_t kSeeds = 3;
#else
constexpr std::size_t kCrashPointStep = 1;
constexpr std::uint32_t kSeeds = 5;
#endif

struct Case {
    const char* name;
    Operation operation;
    bool dropSyncs;  // the run's syncs left out: the check must find states that fail
};

void PrintTo(const Case& test, std::ostream* out) { *out << test.name; }

class CrashStateTest : public ::testing::TestWithParam<Case> {};

TEST_P(CrashStateTest, EveryStateAPowerCutLeavesHasAWayBack) {
    const Case& test = GetParam();
    MapFixture maps;
    const fs::path root = maps.dir.path(), backups = root / "backups";
    LocalDisk disk;
    // The unjoin puts back a join, as it does for users.
    if (test.operation == Operation::Unjoin) RunOperation(Operation::Join, maps, backups, disk);

    const DiskState start = DiskState::Read(root);
    const Tree before = testing::TreeOf(maps.Root());
    const std::set<std::string> earlierSets = SetNames(backups);
    testing::CallRecordingDisk recording(test.dropSyncs);
    RunOperation(test.operation, maps, backups, recording);
    const Tree after = testing::TreeOf(maps.Root());
    ASSERT_NE(after, before) << "the run changed nothing";
    ASSERT_GT(recording.calls.size(), 10u);

    std::size_t failed = 0, states = 0;
    std::string first;
    for (std::size_t count = 0; count <= recording.calls.size(); count += kCrashPointStep) {
        for (std::uint32_t seed = 0; seed < kSeeds; ++seed) {
            testing::CrashState(start, recording.calls, count, seed).WriteTo(root);
            ++states;
            const std::string why = Check(maps, backups, before, after, earlierSets);
            if (why.empty()) continue;
            if (failed++ == 0)
                first = why + " (after call " + std::to_string(count) + ", seed " +
                        std::to_string(seed) + ")";
        }
        if (test.dropSyncs && failed > 0) break;  // caught: that is all this case asks
    }
    if (test.dropSyncs) {
        EXPECT_GT(failed, 0u) << "a run without its syncs kept every promise in " << states
                              << " states: the check sees nothing";
    } else {
        EXPECT_EQ(failed, 0u) << failed << " of " << states << " states, first: " << first;
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, CrashStateTest,
                         ::testing::Values(Case{"Join", Operation::Join, false},
                                           Case{"Unjoin", Operation::Unjoin, false},
                                           Case{"LayerEdit", Operation::LayerEdit, false},
                                           Case{"JoinWithoutSyncs", Operation::Join, true},
                                           Case{"UnjoinWithoutSyncs", Operation::Unjoin, true},
                                           Case{"LayerEditWithoutSyncs", Operation::LayerEdit,
                                                true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quiltera
