// The whole join, then the whole unjoin, on map directories held in memory. Input: parts
// (fuzz_input.h) named "<directory>/<file>", the files' bytes; the first directory named is the
// main one, the others in the order first named are the working list of both runs. Nothing
// crashes, an expected failure is shown with its prefix, and an operation run again after its
// success leaves every file as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "error/error.h"
#include "fuzz/fuzz_input.h"
#include "join/join.h"
#include "join/map_files.h"
#include "tests/support/memory_file_access.h"

using namespace quiltera;

namespace {

constexpr std::size_t kMaxFiles = 40;

struct Workspace {
    testing::MemoryFileAccess files;
    std::vector<std::string> dirs;  // directory texts, main first
};

Workspace ReadWorkspace(std::string_view input) {
    Workspace ws;
    for (const auto& part : fuzz::SplitParts(input, kMaxFiles)) {
        // One name a directory: "Main/" beside "Main" would be the main map as its own source,
        // which the working list can't tell (the directory texts differ).
        const std::size_t slash = part.name.find('/');
        if (slash == 0 || slash == std::string::npos || slash + 1 == part.name.size() ||
            part.name.find('/', slash + 1) != std::string::npos)
            continue;
        const std::string dir = "/maps/" + part.name.substr(0, slash);
        bool known = false;
        for (const auto& d : ws.dirs) known = known || d == dir;
        if (!known) ws.dirs.push_back(dir);
        ws.files.files[MapFilePath(dir, part.name.substr(slash + 1))] = part.bytes;
    }
    return ws;
}

using Operation = bool (*)(const std::string&, StringList&, JoinHost&, FileAccess&);

// Runs the operation; after a success, runs it again and requires the same files.
void CheckOperation(Operation operation, std::string_view prefix, Workspace& ws,
                    StringList working) {
    QuietJoinHost host;
    try {
        if (!operation(ws.dirs.front(), working, host, ws.files)) {
            fuzz::Check(host.message.starts_with(prefix), "failure message has its prefix");
            return;
        }
        const auto after = ws.files.files;
        QuietJoinHost again;
        fuzz::Check(operation(ws.dirs.front(), working, again, ws.files), "second run succeeds");
        fuzz::Check(ws.files.files == after, "second run changes nothing");
    } catch (const Error&) {
        // an unexpected failure (a count that isn't a number): reported, the run stops
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Workspace ws = ReadWorkspace(std::string_view(reinterpret_cast<const char*>(data), size));
    if (ws.dirs.empty()) return 0;
    CheckOperation(JoinSourceMaps, "JOIN FAIL: ", ws,
                   JoinWorkingList(ws.files, ws.dirs.front(), ws.dirs));
    CheckOperation(UnjoinSourceMaps, "SPLIT FAIL: ", ws,
                   JoinWorkingList(ws.files, ws.dirs.front(), ws.dirs));
    return 0;
}
