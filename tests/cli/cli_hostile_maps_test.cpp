// quiltera-cli on map folders made to lead its writes astray: links, FIFOs, second names and
// folder names that don't fit a line. A fault stops the run before its first write with its
// message; an entry that only looks like a layer file is left out and named. The dry run ends
// the same way, and nothing inside or outside the maps changes but what the run means to write.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "initext/message_text.h"
#include "join/map_file_guard.h"
#include "os/path_utf8.h"
#include "tests/cli/cli_runner.h"
#include "tests/safety/map_fixture.h"

namespace quiltera {
namespace {

namespace fs = std::filesystem;
using testing::MapFixture;
using testing::TempDir;
using testing::Tree;

// The maps, a folder beside them in the fixture's temporary folder, and one elsewhere.
struct Hostile {
    fs::path Map(const char* relative) const { return maps.Root() / relative; }
    std::string Text(const char* relative) const { return PathUtf8(Map(relative)); }
    fs::path Beside() const { return maps.dir / "beside"; }
    fs::path Beside(const char* name) const { return Beside() / name; }
    fs::path Outside(const char* name) const { return outside / name; }
    // `relative` in the maps, its bytes moved to `target` and a link to it in its place.
    void LinkAway(const char* relative, const fs::path& target) const {
        testing::WriteBytes(target, testing::ReadBytes(Map(relative)));
        fs::remove(Map(relative));
        fs::create_symlink(target, Map(relative));
    }
    void Fifo(const char* relative) const {
        fs::remove(Map(relative));
        ASSERT_EQ(::mkfifo(Map(relative).c_str(), 0644), 0);
    }

    MapFixture maps;
    TempDir outside;
};

// The regular files of the maps, map folders that are links followed, file links left out.
Tree MapFiles(const fs::path& root) {
    Tree tree;
    for (auto it = fs::recursive_directory_iterator(
             root, fs::directory_options::follow_directory_symlink);
         it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_symlink() && it->is_regular_file())
            // Named as the maps name it, not where a folder link leads.
            tree[it->path().lexically_relative(root).generic_string()] =
                testing::ReadBytes(it->path());
    }
    return tree;
}

// What every name under `root` is (a link, a FIFO, a file), links not followed.
std::map<std::string, fs::file_type> Kinds(const fs::path& root) {
    std::map<std::string, fs::file_type> kinds;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        kinds[testing::RelativeKey(entry.path(), root)] = entry.symlink_status().type();
    return kinds;
}

using Setup = std::function<void(const Hostile&)>;
using Texts = std::function<std::vector<std::string>(const Hostile&)>;

std::vector<std::string> Join(const Hostile& h) {
    return {"join", h.maps.main, h.Text("a"), h.Text("b"), h.Text("c")};
}
std::vector<std::string> Unjoin(const Hostile& h) {
    return {"unjoin", h.maps.main, h.Text("a"), h.Text("b"), h.Text("c")};
}
std::vector<std::string> Rebase(const Hostile& h) { return {"rebase", h.Text("b"), "2000"}; }

struct Case {
    const char* what;
    Texts args;
    Setup fault;
    Texts err;   // the lines on stderr
    bool stops;  // exit 1 and nothing written; else exit 0 with the faulty entry left out
    Setup common = nullptr;  // made in the clean maps too, which show what a run gives
};

Texts LeftOut(const char* relative) {
    return [relative](const Hostile& h) -> std::vector<std::string> {
        return {LeftOutText(h.Map(relative))};
    };
}
Texts Says(const char* prefix, const char* text, const char* relative) {
    return [=](const Hostile& h) -> std::vector<std::string> {
        return {std::string(prefix) + text + h.Text(relative)};
    };
}
constexpr const char* kLinked = "map file is a link or not a regular file: ";
constexpr const char* kNames = "layer file has more than one name: ";

std::vector<Case> Cases() {
    const Texts none = [](const Hostile&) { return std::vector<std::string>{}; };
    const auto manyLayers = [](const Hostile& h) {
        for (int i = 0; i < 300; ++i)
            testing::WriteBytes(h.Map("b") / ("m" + std::to_string(i) + ".lay"),
                                testing::LayerBytes(500 + i, 24));
    };
    const auto oddFolder = [](const char* name) {
        return Case{name,
                    [name](const Hostile& h) {
                        auto args = Join(h);
                        args.push_back(h.Text(name));
                        return args;
                    },
                    [name](const Hostile& h) { fs::copy(h.Map("c"), h.Map(name)); },
                    [name](const Hostile& h) -> std::vector<std::string> {
                        return {"JOIN FAIL: error creating ini name for map 1: " +
                                MessageUtf8(h.Text(name))};
                    },
                    true};
    };
    return {
        {"a layer file linked outside", Join,
         [](const Hostile& h) {
             testing::WriteBytes(h.Outside("secret.bin"), testing::LayerBytes(1, 24));
             fs::create_symlink(h.Outside("secret.bin"), h.Map("b/zz.lay"));
         },
         LeftOut("b/zz.lay"), false},
        {"a layer file linked to another map's", Join,
         [](const Hostile& h) { fs::create_symlink("../a/roads.lay", h.Map("b/zz.lay")); },
         LeftOut("b/zz.lay"), false},
        {"a dangling layer link", Join,
         [](const Hostile& h) { fs::create_symlink(h.Outside("none.lay"), h.Map("b/zz.lay")); },
         LeftOut("b/zz.lay"), false},
        {"a FIFO as a layer file", Join, [](const Hostile& h) { h.Fifo("c/zz.lay"); },
         LeftOut("c/zz.lay"), false},
        {"a layer link among files written by threads", Join,
         [](const Hostile& h) {
             testing::WriteBytes(h.Beside("secret.lay"), testing::LayerBytes(2, 24));
             fs::create_symlink(h.Beside("secret.lay"), h.Map("b/zz.lay"));
         },
         LeftOut("b/zz.lay"), false, manyLayers},
        {"a layer link in a rebase", Rebase,
         [](const Hostile& h) { fs::create_symlink(h.Outside("x.lay"), h.Map("b/a.lay")); },
         LeftOut("b/a.lay"), false},
        {"a map folder that is a link", Join,
         [](const Hostile& h) {
             fs::create_directories(h.Beside());
             fs::rename(h.Map("b"), h.Beside("b"));
             fs::create_directory_symlink(h.Beside("b"), h.Map("b"));
         },
         none, false},
        {"a layer file hard-linked to another map's", Join,
         [](const Hostile& h) { fs::create_hard_link(h.Map("a/roads.lay"), h.Map("b/zz.lay")); },
         [](const Hostile& h) -> std::vector<std::string> {
             return {"JOIN FAIL: layer file under two names: " + h.Text("a/roads.lay") + " and " +
                     h.Text("b/zz.lay")};
         },
         true},
        {"two layer files each under two names: the name met first again is named", Join,
         [](const Hostile& h) {
             fs::create_hard_link(h.Map("a/roads.lay"), h.Map("c/zz.lay"));
             fs::create_hard_link(h.Map("b/roads.lay"), h.Map("b/zz.lay"));
         },
         [](const Hostile& h) -> std::vector<std::string> {
             return {"JOIN FAIL: layer file under two names: " + h.Text("b/roads.lay") + " and " +
                     h.Text("b/zz.lay")};
         },
         true},
        {"a layer file hard-linked outside", Join,
         [](const Hostile& h) { fs::create_hard_link(h.Map("c/rivers.lay"), h.Outside("v.lay")); },
         Says("JOIN FAIL: ", kNames, "c/rivers.lay"), true},
        {"a layer file hard-linked outside, in a rebase", Rebase,
         [](const Hostile& h) {
             fs::create_directories(h.Beside());
             fs::create_hard_link(h.Map("b/roads.lay"), h.Beside("v.lay"));
         },
         Says("REBASE FAIL: ", kNames, "b/roads.lay"), true},
        {"the main map.ini linked outside", Join,
         [](const Hostile& h) { h.LinkAway("main/map.ini", h.Outside("victim.ini")); },
         Says("JOIN FAIL: ", kLinked, "main/map.ini"), true},
        {"a basemap.ini linked beside the maps", Join,
         [](const Hostile& h) { h.LinkAway("b/basemap.ini", h.Beside("victim.ini")); },
         Says("JOIN FAIL: ", kLinked, "b/basemap.ini"), true},
        {"the main export.cfg linked outside", Join,
         [](const Hostile& h) { h.LinkAway("main/export.cfg", h.Outside("victim.cfg")); },
         Says("JOIN FAIL: ", kLinked, "main/export.cfg"), true},
        {"a FIFO as a basemap.ini", Join, [](const Hostile& h) { h.Fifo("c/basemap.ini"); },
         Says("JOIN FAIL: ", kLinked, "c/basemap.ini"), true},
        {"a basemap.ini linked outside, in an unjoin", Unjoin,
         [](const Hostile& h) { h.LinkAway("a/basemap.ini", h.Outside("victim.ini")); },
         Says("SPLIT FAIL: ", kLinked, "a/basemap.ini"), true},
        {"an export.cfg linked outside, in a layer edit",
         [](const Hostile& h) -> std::vector<std::string> {
             return {"layer", h.Text("a"), "0", "--name1", "X"};
         },
         [](const Hostile& h) { h.LinkAway("a/export.cfg", h.Outside("victim.cfg")); },
         Says("", "Edit Map Layer Properties: export.cfg is a link or not a regular file: ",
              "a/export.cfg"),
         true},
        oddFolder("line\nbreak"),
        oddFolder("tab\there"),
        oddFolder("not UTF-8 \xFF"),
    };
}

// Stderr without what the check of a join's result says (the fixture's identifiers leave gaps,
// so the maps' ranges overlap): its finding lines and its summary line.
std::string WithoutCheck(const std::string& err) {
    std::string kept;
    std::size_t start = 0;
    for (std::size_t end; (end = err.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = err.substr(start, end - start + 1);
        const bool check =
            line.rfind("error: identifier: ", 0) == 0 ||
            line.find(" found in 3 maps (joined); identifiers used: ") != std::string::npos;
        if (!check) kept += line;
    }
    return kept + err.substr(start);
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// Everything the run could reach: the maps' files and kinds, and the folders around them.
struct Snapshot {
    explicit Snapshot(const Hostile& h)
        : maps(MapFiles(h.maps.Root())),
          kinds(Kinds(h.maps.Root())),
          beside(fs::exists(h.Beside()) ? testing::TreeOf(h.Beside()) : Tree()),
          outside(testing::TreeOf(h.outside.path())) {}
    bool operator==(const Snapshot&) const = default;

    Tree maps;
    std::map<std::string, fs::file_type> kinds;
    Tree beside, outside;
};

TEST(CliHostileMaps, FaultsStopBeforeTheFirstWriteAndOddEntriesAreLeftOut) {
    TempDir io;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        Hostile clean, h;
        for (const Hostile* maps : {&clean, &h}) {
            if (c.common) c.common(*maps);
        }
        c.fault(h);
        const Snapshot before(h);
        const auto cli = [&](const Hostile& on, bool dry) {
            std::vector<std::string> args = c.args(on);
            if (dry) args.insert(args.begin() + 1, "--dry-run");
            return testing::RunCli(args, io.path(), io / "backups");
        };

        const testing::CliResult dry = cli(h, true);
        EXPECT_EQ(dry.status, c.stops ? 1 : 0);
        EXPECT_EQ(WithoutCheck(dry.err), Lines(c.err(h)));
        EXPECT_TRUE(Snapshot(h) == before);

        const testing::CliResult real = cli(h, false);
        EXPECT_EQ(real.status, dry.status);
        // The run's own line of what it did comes after what it has in common with the preview.
        EXPECT_EQ(real.err.substr(0, dry.err.size()), dry.err);
        const Snapshot after(h);
        if (c.stops) {
            EXPECT_TRUE(after == before);
            continue;
        }
        // The run went as it goes without the faulty entry; what the links name is as it was.
        ASSERT_EQ(cli(clean, false).status, 0);
        EXPECT_EQ(after.maps, MapFiles(clean.maps.Root()));
        EXPECT_EQ(after.outside, before.outside);
        for (const auto& [name, kind] : before.kinds) EXPECT_EQ(after.kinds.at(name), kind) << name;
        for (const auto& [name, bytes] : before.beside) {
            // A map folder moved beside is the map's own.
            if (!name.starts_with("b/")) {
                EXPECT_EQ(after.beside.at(name), bytes) << name;
            }
        }
    }
}

}  // namespace
}  // namespace quiltera
