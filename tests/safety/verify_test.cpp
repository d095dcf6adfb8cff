// What a run checks of its own writes, and what a set tells of the maps afterwards: the
// SHA-256 of the texts (against the FIPS 180-4 examples), the read-back before the set is
// closed, and the verification of a set's files.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "backup/sha256.h"
#include "error/error.h"
#include "fileaccess/forwarding_file_access.h"
#include "join/join.h"
#include "join/map_files.h"
#include "run/backup_run.h"
#include "run/restore.h"
#include "run/set_verify.h"
#include "tests/join/test_doubles.h"
#include "tests/operations/core_run.h"
#include "tests/safety/map_fixture.h"
#include "tests/support/local_disk.h"

namespace quiltera {
namespace {

namespace fs = std::filesystem;
using testing::MapFixture;
using testing::TempDir;

TEST(Sha256, GivesTheFips180Examples) {
    const struct {
        std::string text, digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) EXPECT_EQ(Sha256Hex(c.text), c.digest) << c.text.size();
}

// The disk, but the texts and layer identifiers it stores are not the ones it was given.
class LyingDisk : public ForwardingFileAccess {
public:
    explicit LyingDisk(bool texts) : ForwardingFileAccess(disk_), texts_(texts) {}

    void WriteBytes(const fs::path& file, std::string_view bytes) override {
        if (!texts_ || file.filename() != "export.cfg") return disk_.WriteBytes(file, bytes);
        disk_.WriteBytes(file, std::string(bytes) + "not what the run wrote\r\n");
    }
    bool StoreLayerId(const LayerIdWrite& write) override {
        return disk_.StoreLayerId(
            {write.file, texts_ ? write.value : write.value + 1, write.stateRead});
    }

private:
    LocalDisk disk_;
    bool texts_;
};

bool Join(const MapFixture& maps, FileAccess& files) {
    testing::RecordingHost host;
    StringList list = JoinWorkingList(files, maps.main, maps.Sources());
    return JoinSourceMaps(maps.main, list, host, files);
}

BackupSet NewestSet(const fs::path& root) {
    LocalDisk disk;
    return LoadBackupSet(disk, ListBackupSets(disk, root).front().folder);
}

TEST(ReadBack, AJoinWhoseFilesHoldOtherThanItWroteEndsInAnErrorAndCanBeRestored) {
    for (const bool texts : {true, false}) {
        MapFixture maps;
        TempDir backups;
        const testing::Tree before = testing::TreeOf(maps.Root());
        LyingDisk lying(texts);
        try {
            testing::RunCore({"join", maps.main, {}, testing::InSets(backups.path())}, lying,
                             [&](FileAccess& f) { return Join(maps, f); });
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            const std::string named = texts ? "export.cfg " : ".lay ";
            EXPECT_NE(std::string(e.what()).find(named), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("stays unfinished"), std::string::npos);
        }
        const BackupSet set = NewestSet(backups.path());
        EXPECT_TRUE(set.Unfinished()) << StatusText(set.status);
        LocalDisk disk;
        EXPECT_TRUE(RestoreBackupSet(set, true, disk, backups.path()).restored);
        EXPECT_EQ(testing::TreeOf(maps.Root()), before);
    }
}

// The copies of map.ini are recorded together before the first: one that fails leaves it and
// those after it unwritten, which the read-back knows, and the set puts back those before it.
TEST(ReadBack, AWriteThatFailedIsNoDifference) {
    for (const int copy : {2, 3, 4}) {  // writes 2 to 4: the copies over a, b and c
        SCOPED_TRACE("write " + std::to_string(copy) + " fails");
        MapFixture maps;
        TempDir backups;
        const testing::Tree before = testing::TreeOf(maps.Root());
        testing::FaultyDisk faulty(copy, /*failByResult=*/true);
        EXPECT_FALSE(testing::RunCore({"join", maps.main, {}, testing::InSets(backups.path())},
                                      faulty, [&](FileAccess& f) { return Join(maps, f); })
                         .Ok());
        ASSERT_EQ(faulty.writes.size(), static_cast<std::size_t>(copy));
        EXPECT_EQ(faulty.writes.back().kind, testing::FaultyDisk::Kind::Copy);
        const BackupSet set = NewestSet(backups.path());
        EXPECT_EQ(set.status, SetStatus::Failure);
        LocalDisk disk;
        EXPECT_TRUE(RestoreBackupSet(set, false, disk, backups.path()).restored);
        EXPECT_EQ(testing::TreeOf(maps.Root()), before);
    }
}

TEST(VerifySet, TellsEachFileThatChangedSinceTheRun) {
    MapFixture maps;
    TempDir backups;
    LocalDisk disk;
    ASSERT_TRUE(testing::RunCore({"join", maps.main, {}, testing::InSets(backups.path())}, disk,
                                 [&](FileAccess& f) { return Join(maps, f); })
                    .Ok());
    const BackupSet set = NewestSet(backups.path());
    for (const auto& entry : set.entries) {
        if (!entry.layer) {
            EXPECT_EQ(entry.sha256, Sha256Hex(testing::ReadBytes(entry.file)));
        }
    }
    const auto all = VerifyBackupSet(set, disk);
    ASSERT_FALSE(all.empty());
    for (const auto& file : all) EXPECT_TRUE(file.asLeft) << file.file;

    testing::WriteBytes(maps.Root() / "b" / "basemap.ini", "edited\r\n");
    disk.WriteLayerId(maps.Root() / "c" / "roads.lay", 7);
    // A set made before the digests were kept is compared by its stored texts.
    const fs::path manifest = set.folder / "manifest.json";
    const std::string withDigests = testing::ReadBytes(manifest);
    for (const bool digests : {true, false}) {
        if (!digests)
            testing::WriteBytes(
                manifest, std::regex_replace(withDigests, std::regex(",\"[0-9a-f]{64}\"\\]"), "]"));
        std::vector<std::string> changed;
        for (const auto& file : VerifyBackupSet(LoadBackupSet(disk, set.folder), disk))
            if (!file.asLeft)
                changed.push_back(file.file.filename().string() + " of " +
                                  file.file.parent_path().filename().string());
        EXPECT_EQ(changed, (std::vector<std::string>{"basemap.ini of b", "roads.lay of c"}))
            << digests;
    }
}

}  // namespace
}  // namespace quiltera
