/*
 * Checks, with real files in temporary folders, that a file is read whole and that replacing one
 * either puts the new bytes in place or throws and keeps the old ones. Typically a test puts known
 * bytes on disk, calls the writer, then compares both the bytes and the folder's names, so a
 * leftover temporary file fails it as surely as wrong content does. The table of writers lets one
 * test body hold the plain write, the copy and the saved string list to the same rules. Tests that
 * need a mount, another user or another owner skip themselves unless they run as root.
 */
#include "os/atomic_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "error/error.h"
#include "initext/string_list.h"
#include "tests/files.h"
#include "tests/temp_dir.h"

#ifdef __linux__
#include <sys/mount.h>
#include <unistd.h>
#endif
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace quiltera {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Runs `write` expecting quiltera::Error whose message holds every one of `parts`.
template <typename F>
void ExpectError(F write, const std::vector<std::string>& parts) {
    try {
        write();
        // Reached only if `write` didn't throw. An exception that is no Error isn't caught here:
        // it goes on to GoogleTest, which fails the test.
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        const std::string message = e.what();
        // The parts are looked for one by one, so their order and the words between them are free.
        for (const auto& part : parts) EXPECT_NE(message.find(part), std::string::npos) << message;
    }
}

TEST(ReadFileBytes, KeepsEveryByte) {
    testing::TempDir dir;
    // 300 rounds of 256 values make 76800 bytes, NUL and both line-end bytes among them.
    std::string all;
    for (int round = 0; round < 300; ++round)  // larger than one read
        for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    // The NUL needs its length given: made from the bare literal, the string would be empty and
    // repeat the first case.
    const std::string cases[] = {"", "\r\n", std::string("\0", 1), all};
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        testing::WriteBytes(dir / "f", bytes);
        EXPECT_EQ(ReadFileBytes(dir / "f"), bytes);
    }
}

TEST(ReadFileBytes, FailureNamesTheFileAndTheReason) {
    testing::TempDir dir;
    const auto missing = dir / "map.ini";
    ExpectError([&] { ReadFileBytes(missing); }, {missing.string(), "No such file"});
    // For a folder only the path is required in the message; the reason is left open.
    ExpectError([&] { ReadFileBytes(dir.path()); }, {dir.path().string()});
}

TEST(WriteFileAtomic, CreatesOrReplacesAndLeavesNoTemporaryFile) {
    testing::TempDir dir;
    const auto file = dir / "export.cfg";
    // One file takes these in turn: the first write creates it, the next empties it, and the last
    // is far shorter than the 200000 bytes before it, so a tail of old content would show.
    const std::string contents[] = {"first\r\n", "", std::string(200000, 'x'), "\xFF\0last"};
    for (const auto& bytes : contents) {
        SCOPED_TRACE(bytes.size());
        WriteFileAtomic(file, bytes);
        EXPECT_EQ(testing::ReadBytes(file), bytes);
        EXPECT_EQ(testing::Names(dir.path()), Names{"export.cfg"});
    }
}

// The three ways the program replaces a file; each must keep the old file on a failure.
struct Writer {
    const char* name;
    // Replaces `target` with `bytes`; `scratch` is a folder for a copy's source.
    void (*write)(const fs::path& target, const std::string& bytes, const fs::path& scratch);
};

// The lambdas capture nothing, which is what lets them become plain function pointers. That is why
// the scratch folder comes in as an argument.
const Writer kWriters[] = {
    {"WriteFileAtomic", [](const fs::path& target, const std::string& bytes,
                           const fs::path&) { WriteFileAtomic(target, bytes); }},
    {"CopyFileAtomic",
     [](const fs::path& target, const std::string& bytes, const fs::path& scratch) {
         // The source lies outside the target's folder, so that the folder's list of names shows
         // only what the writer left there.
         testing::WriteBytes(scratch / "source", bytes);
         CopyFileAtomic(scratch / "source", target);
     }},
    {"StringList::SaveToFile",
     [](const fs::path& target, const std::string& bytes, const fs::path&) {
         // The bytes are split into lines and joined again on this way. Both tests using the table
         // expect the write to fail, so they never compare that result.
         StringList::FromText(bytes).SaveToFile(target);
     }},
};

TEST(AtomicReplacement, ReadOnlyTargetIsNotReplaced) {
    for (const auto& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        testing::TempDir dir;
        testing::TempDir scratch;
        const auto file = dir / "map.ini";
        testing::WriteBytes(file, "old\r\n");
        // On POSIX, renaming a new file over an old one needs write permission on the folder only,
        // and root passes over the file's bits as well. So the refusal must come from a look at
        // the file itself, not from a failing system call.
        fs::permissions(file,
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        EXPECT_TRUE(IsReadOnlyFile(file));
        ExpectError([&] { writer.write(file, "new\r\n", scratch.path()); },
                    {file.string(), "read-only"});
        EXPECT_EQ(testing::ReadBytes(file), "old\r\n");
        EXPECT_EQ(testing::Names(dir.path()), Names{"map.ini"});
    }
}

TEST(WriteFileAtomic, FailureLeavesNothingBehind) {
    testing::TempDir dir;
    // The folder of the target doesn't exist.
    const auto orphan = dir / "missing" / "map.ini";
    ExpectError([&] { WriteFileAtomic(orphan, "x"); }, {orphan.string()});
    // The target is a directory.
    fs::create_directory(dir / "sub");
    ExpectError([&] { WriteFileAtomic(dir / "sub", "x"); }, {(dir / "sub").string()});
    EXPECT_TRUE(fs::is_directory(dir / "sub"));
    // This covers the first failure too: the absent folder "missing" was not created on the way.
    EXPECT_EQ(testing::Names(dir.path()), Names{"sub"});
    EXPECT_TRUE(fs::is_empty(dir / "sub"));
}

TEST(IsReadOnlyFile, Cases) {
    testing::TempDir dir;
    testing::WriteBytes(dir / "f", "x");
    EXPECT_FALSE(IsReadOnlyFile(dir / "f"));
    // An absent file must not count as read-only, or no new file could be created.
    EXPECT_FALSE(IsReadOnlyFile(dir / "absent"));
#ifndef _WIN32
    struct Case {
        fs::perms perms;
        bool readOnly;
    };
    // In these cases a single write bit, whichever class it belongs to, makes the file not
    // read-only. Having none makes it read-only even when the tests run as root.
    const Case cases[] = {
        {fs::perms::owner_read, true},
        {fs::perms::none, true},
        {fs::perms::owner_read | fs::perms::others_write, false},
        {fs::perms::group_write, false},
        {fs::perms::owner_write, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.perms));
        // Changing the bits takes ownership, not read or write permission, so the loop can go on
        // after the case with no bits at all.
        fs::permissions(dir / "f", c.perms);
        EXPECT_EQ(IsReadOnlyFile(dir / "f"), c.readOnly);
    }
#endif
}

#ifndef _WIN32
TEST(WriteFileAtomic, KeepsThePermissionBits) {
    testing::TempDir dir;
    const auto file = dir / "map.ini";
    // In octal these are 0640, 0777 and 0200. The second shows that the umask doesn't get its way:
    // under the common 022 a newly created file would end up as 0755.
    const fs::perms cases[] = {
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
        fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all,
        fs::perms::owner_write,
    };
    for (const auto perms : cases) {
        SCOPED_TRACE(static_cast<int>(perms));
        testing::WriteBytes(file, "old");
        fs::permissions(file, perms);
        WriteFileAtomic(file, "new");
        EXPECT_EQ(fs::status(file).permissions(), perms);
        // With 0200 the owner can't read the file back, so the bits are opened up once they have
        // been compared.
        fs::permissions(file, fs::perms::owner_all);
        EXPECT_EQ(testing::ReadBytes(file), "new");
    }
}

// The program's own files: a link is followed to the file it names.
TEST(WriteFileAtomic, FollowsSymbolicLinksByDefault) {
    testing::TempDir dir;
    fs::create_directory(dir / "real");
    testing::WriteBytes(dir / "real" / "map.ini", "old");
    fs::create_symlink("real/map.ini", dir / "hop");  // relative to the link's folder
    fs::create_symlink(dir / "hop", dir / "link");    // a chain of two
    WriteFileAtomic(dir / "link", "new");
    // A rename onto the link's own name would have put a plain file in its place.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "link")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "hop")));
    EXPECT_EQ(testing::ReadBytes(dir / "real" / "map.ini"), "new");
    EXPECT_EQ(testing::Names(dir / "real"), Names{"map.ini"});
    // A link to a file not there yet creates that file.
    fs::create_symlink("real/new.ini", dir / "dangling");
    WriteFileAtomic(dir / "dangling", "made");
    EXPECT_EQ(testing::ReadBytes(dir / "real" / "new.ini"), "made");
    // A loop of links is an error, not a hang.
    fs::create_symlink("loop2", dir / "loop1");
    fs::create_symlink("loop1", dir / "loop2");
    ExpectError([&] { WriteFileAtomic(dir / "loop1", "x"); }, {(dir / "loop1").string()});
}

// Map files: a link, dangling or not, and a FIFO are refused and stay as they are, and so does
// what a link names; a folder link above the target is followed, and a file with a second name
// gets a new file under the one written, the other keeping the old bytes.
TEST(WriteFileAtomic, RefusesLinksAndSpecialFilesWhenAsked) {
    testing::TempDir dir;
    testing::WriteBytes(dir / "real" / "map.ini", "old");
    fs::create_symlink("real/map.ini", dir / "link");
    fs::create_symlink("real/none.ini", dir / "dangling");
    // ASSERT, because without the FIFO its round would meet a free name. A plain open of a FIFO
    // for writing waits for a reader, so the refusal has to come before such an open.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    for (const char* name : {"link", "dangling", "fifo"}) {
        SCOPED_TRACE(name);
        // symlink_status looks at the link itself; status would follow it and find nothing behind
        // the dangling one.
        const fs::file_type type = fs::symlink_status(dir / name).type();
        ExpectError([&] { WriteFileAtomic(dir / name, "new", LinkRule::Refuse); },
                    {(dir / name).string(), kLinkRefused});
        ExpectError([&] { CopyFileAtomic(dir / "real" / "map.ini", dir / name, LinkRule::Refuse); },
                    {(dir / name).string(), kLinkRefused});
        EXPECT_EQ(fs::symlink_status(dir / name).type(), type);
    }
    EXPECT_EQ(testing::Names(dir / "real"), Names{"map.ini"});
    EXPECT_EQ(testing::ReadBytes(dir / "real" / "map.ini"), "old");

    fs::create_directory_symlink("real", dir / "folder");
    fs::create_hard_link(dir / "real" / "map.ini", dir / "second");
    WriteFileAtomic(dir / "folder" / "map.ini", "new", LinkRule::Refuse);
    EXPECT_EQ(testing::ReadBytes(dir / "real" / "map.ini"), "new");
    // Writing into the existing file would have changed it under both names.
    EXPECT_EQ(testing::ReadBytes(dir / "second"), "old");
}
#endif

TEST(CopyFileAtomic, CopiesEveryByteOverTheTarget) {
    testing::TempDir dir;
    // Ten bytes in all, over an old content of 35: a target that isn't cut shows its tail. The
    // lone CR and LF would not survive a conversion of line ends.
    std::string bytes = "a\rb\nc\r\n";
    bytes += std::string("\0\x80\xFF", 3);
    testing::WriteBytes(dir / "map.ini", bytes);
    testing::WriteBytes(dir / "basemap.ini", "old and longer than the new content");
    CopyFileAtomic(dir / "map.ini", dir / "basemap.ini");
    EXPECT_EQ(testing::ReadBytes(dir / "basemap.ini"), bytes);
    CopyFileAtomic(dir / "map.ini", dir / "fresh.ini");
    EXPECT_EQ(testing::ReadBytes(dir / "fresh.ini"), bytes);
    // The outer parentheses keep the macro from taking the commas in the braces as its own.
    EXPECT_EQ(testing::Names(dir.path()), (Names{"basemap.ini", "fresh.ini", "map.ini"}));
}

TEST(CopyFileAtomic, MissingSourceLeavesTheTarget) {
    testing::TempDir dir;
    testing::WriteBytes(dir / "basemap.ini", "old");
    // The message has to name the source, the file that is missing. Emptying the target before
    // opening the source would lose "old".
    ExpectError([&] { CopyFileAtomic(dir / "map.ini", dir / "basemap.ini"); },
                {(dir / "map.ini").string()});
    EXPECT_EQ(testing::ReadBytes(dir / "basemap.ini"), "old");
}

#ifdef __linux__
// A tmpfs of 64 KiB mounted on a fresh directory for the test's lifetime.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const fs::path& at) : at_(at) {
        fs::create_directory(at_);
        // Even root may be refused a mount, in a container for instance, so a failure is only
        // noted and the test decides to skip.
        mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    ~SmallFileSystem() {
        // MNT_DETACH takes the mount out of the tree at once, even if something in it is still
        // open.
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

private:
    fs::path at_;
    bool mounted_ = false;
};
#endif

TEST(AtomicReplacement, FullDiskLeavesTheOldFile) {
#ifndef __linux__
    GTEST_SKIP() << "needs a tmpfs";
#else
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    for (const auto& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        testing::TempDir dir;
        testing::TempDir scratch;
        const auto mountPoint = dir / "small";
        // Declared after `dir` and so destroyed before it: the file system is unmounted while its
        // directory still exists, also when the skip below returns early.
        SmallFileSystem small(mountPoint);
        if (!small.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";

        const auto file = mountPoint / "export.cfg";
        const std::string old = "[LAYERS]\r\n" + std::string(10000, 'o') + "\r\n";
        testing::WriteBytes(file, old);
        // Fill what is left of the file system.
        {
            // Each block is flushed so that a full disk shows up in the stream's state, which ends
            // the loop. The inner scope closes the file before the writer runs.
            std::ofstream filler(mountPoint / "filler", std::ios::binary);
            const std::string block(4096, 'f');
            while (filler.write(block.data(), block.size())) filler.flush();
        }
        // 100012 bytes, more than the 65536 of the whole file system, so this can't fit whatever
        // the filler left free.
        const std::string bigger = "[LAYERS]\r\n" + std::string(100000, 'n') + "\r\n";
        ExpectError([&] { writer.write(file, bigger, scratch.path()); },
                    {file.string(), "No space left"});
        EXPECT_EQ(testing::ReadBytes(file), old);
        // The unfinished new file has to be removed as well, although the disk is full.
        EXPECT_EQ(testing::Names(mountPoint), (Names{"export.cfg", "filler"}));
    }
#endif
}

// A leftover is named after the target: a dot, "map.ini", a dot, digits only, ".tmp". Of the nine
// files below, the ones numbered 12345678 and 7 go on every system; a missing dot, no digits,
// "12a", a further ending or another file's name keeps a file.
TEST(WriteFileAtomic, RemovesTheTemporaryFilesAKilledSaveLeft) {
    testing::TempDir dir;
    for (const char* name : {".map.ini.12345678.tmp", ".map.ini.7.tmp", ".MAP.INI.3.tmp",
                             ".map.ini.12a.tmp", ".map.ini..tmp", ".map.ini.1.tmp.x",
                             "map.ini.1.tmp", ".basemap.ini.1.tmp", ".map.ini.1.TMP"})
        testing::WriteBytes(dir / name, "left");
    // The name fits the pattern, but a folder is not a file some save left, so it stays.
    fs::create_directory(dir / ".map.ini.5.tmp");
    WriteFileAtomic(dir / "map.ini", "new");
    Names kept{".map.ini..tmp",      ".map.ini.1.tmp.x", ".map.ini.12a.tmp", ".map.ini.5.tmp",
               ".basemap.ini.1.tmp", "map.ini",          "map.ini.1.tmp"};
#ifndef _WIN32
    kept.insert(kept.end(), {".MAP.INI.3.tmp", ".map.ini.1.TMP"});  // another file's, here
#endif
    // The lists are compared element by element, and the names added above for one platform stand
    // at the end.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(testing::Names(dir.path()), kept);
    EXPECT_EQ(testing::ReadBytes(dir / "map.ini"), "new");
}

#ifndef _WIN32
// Runs `body` in a child process as the user nobody; its result is the child's.
bool AsNobody(const std::function<bool()>& body) {
    const pid_t child = ::fork();
    // The child must leave through _exit: returning would run the rest of the tests a second time,
    // and the destructors would remove folders the parent still uses.
    if (child == 0) {
        // The group goes first, since after setuid the process no longer has the right to change
        // it. An EXPECT in `body` would be lost with the child, hence the bool.
        const bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 && body();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    // False as well when the fork failed or a signal ended the child.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}
#endif

TEST(AtomicReplacement, AFileTheUserMayNotWriteIsNotReplacedThroughItsFolder) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX permissions";
#else
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file another user can't write";
    testing::TempDir dir;
    const auto folder = dir / "maps";
    fs::create_directory(folder);
    testing::WriteBytes(folder / "map.ini", "root's");
    fs::permissions(folder / "map.ini", fs::perms(0644));
    // Nobody now owns the folder and could rename a new file over root's; only the check of the
    // file itself stands in the way.
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    // Nobody has to pass through the outer folder to reach "maps".
    fs::permissions(dir.path(), fs::perms(0755));
    EXPECT_TRUE(AsNobody([&] {
        if (!IsReadOnlyFile(folder / "map.ini")) return false;
        try {
            WriteFileAtomic(folder / "map.ini", "nobody's");
            return false;
        } catch (const Error& e) {
            return std::string(e.what()).find("the file is read-only") != std::string::npos;
        }
    }));
    EXPECT_EQ(testing::ReadBytes(folder / "map.ini"), "root's");
    EXPECT_EQ(testing::Names(folder), Names{"map.ini"});
#endif
}

TEST(WriteFileAtomic, AsRootKeepsTheOwnerAndGroup) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX owners";
#else
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
    testing::TempDir dir;
    const auto file = dir / "export.cfg";
    testing::WriteBytes(file, "old");
    fs::permissions(file, fs::perms(0640));
    // The numbers need no entry in the user database. A file newly created by root would belong to
    // root, so the owner and group have to be carried over.
    ASSERT_EQ(::chown(file.c_str(), 1234, 5678), 0);
    WriteFileAtomic(file, "new");
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
    // The mask drops the file type and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(testing::ReadBytes(file), "new");
#endif
}

TEST(WriteFileAtomic, RelativePathLandsInTheWorkingFolder) {
    testing::TempDir dir;
    // The working folder is shared by the whole process, so it is put back before the checks and
    // before `dir` goes away.
    const auto previous = fs::current_path();
    fs::current_path(dir.path());
    WriteFileAtomic("map.ini", "new");
    fs::current_path(previous);
    EXPECT_EQ(testing::ReadBytes(dir / "map.ini"), "new");
    EXPECT_EQ(testing::Names(dir.path()), Names{"map.ini"});
}

}  // namespace
}  // namespace quiltera
