// The join with directory texts as Windows users give them, on a file system that ignores
// letter case in names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>

#include "join/join.h"
#include "tests/join/test_doubles.h"
#include "tests/join/workspace.h"
#include "tests/support/local_disk.h"

namespace quiltera {
namespace {

using namespace testing;

const char* const kCote = "C\xC3\xB4te";  // "Côte" in UTF-8, as directory texts are

const Lines kMainMapIni{"[VERSION]",        "V=5", "",        "[ADD_MAPS_REF]",
                        "0=\\Old\\map.ini", "",    "[OTHER]", "K=1"};

// The main map.ini after a join whose references name `refs` (Windows-1252).
Lines JoinedMapIni(const std::vector<std::string>& refs) {
    Lines lines(kMainMapIni.begin(), kMainMapIni.begin() + 4);
    for (std::size_t i = 0; i < refs.size(); ++i)
        lines.push_back(std::to_string(i) + "=\\" + refs[i] + "\\map.ini");
    lines.insert(lines.end(), kMainMapIni.begin() + 5, kMainMapIni.end());
    return lines;
}

// A source map of one layer whose file holds identifier 5; `names` gives its files' names.
struct SourceNames {
    std::string mapIni = "map.ini", exportCfg = "export.cfg", layer = "l.lay";
};
void WriteSource(const Workspace& ws, const std::string& dir, const SourceNames& names = {}) {
    ws.Write(dir + "/" + names.mapIni, {"[VERSION]"});
    ws.Write(dir + "/" + names.exportCfg, {"[LAYERS]", "NUMBER=1", "0=1 " + dir + " 0", "[GROUPS]",
                                           "NUMBER=0", "[POI]", "a", "b", "CAT_NUMBER=0"});
    ws.Layer(dir + "/" + names.layer, 5);
}

void WriteMain(const Workspace& ws) {
    ws.Write("Main/map.ini", kMainMapIni);
    ws.Write("Main/export.cfg", {"[LAYERS]", "NUMBER=0"});
}

std::string Replaced(std::string text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

std::string UpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

TEST(WindowsJoin, DirectoryTextsAsWindowsWritesThem) {
    struct Case {
        const char* what;
        std::function<std::string(const std::string&)> form;
        std::vector<std::string> refs;
    };
    const std::vector<std::string> asListed{"Coast", "C\xF4te", "Hills"};
    const Case cases[] = {
        {"drive letter and backslashes", [](const std::string& dir) { return dir; }, asListed},
        {"forward slashes", [](const std::string& dir) { return Replaced(dir, '\\', '/'); },
         asListed},
        {"a trailing backslash", [](const std::string& dir) { return dir + "\\"; }, asListed},
        {"other letter case", UpperAscii, {"COAST", "C\xF4TE", "HILLS"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Workspace ws;
        WriteMain(ws);
        const std::vector<std::string> sources{"Coast", kCote, "Hills"};
        for (const auto& source : sources) WriteSource(ws, source);
        // Under C:\...\Temp, so a drive letter and backslashes are what the join sees.
        ASSERT_EQ(ws.Dir("Coast").substr(1, 2), ":\\");

        StringList list;
        for (const auto& source : sources) list.Add(c.form(ws.Dir(source)));
        RecordingHost host;
        LocalDisk disk;
        EXPECT_TRUE(JoinSourceMaps(c.form(ws.Dir("Main")), list, host, disk));
        EXPECT_TRUE(host.messages.empty());
        const Lines joined = JoinedMapIni(c.refs);
        EXPECT_EQ(ws.Read("Main/map.ini"), joined);
        for (const auto& source : sources)
            EXPECT_EQ(ws.Read(source + "/basemap.ini"), joined) << source;
        EXPECT_EQ(ws.LayerId("Coast/l.lay"), 1000);
        EXPECT_EQ(ws.LayerId(std::string(kCote) + "/l.lay"), 1001);
        EXPECT_EQ(ws.LayerId("Hills/l.lay"), 1002);
    }
}

// Windows finds map.ini, export.cfg, basemap.ini and *.lay whatever their letter case, and a
// replaced file keeps a single name.
TEST(WindowsJoin, FileNamesIgnoreLetterCase) {
    Workspace ws;
    WriteMain(ws);
    WriteSource(ws, "Coast");
    WriteSource(ws, "Hills", {"MAP.INI", "EXPORT.CFG", "L.LAY"});
    ws.Write("Hills/BASEMAP.INI", {"old"});
    StringList list(Lines{ws.Dir("Coast"), ws.Dir("Hills")});
    RecordingHost host;
    LocalDisk disk;
    EXPECT_TRUE(JoinSourceMaps(ws.Dir("Main"), list, host, disk));
    EXPECT_TRUE(host.messages.empty());
    const Lines joined = JoinedMapIni({"Coast", "Hills"});
    EXPECT_EQ(ws.Read("Hills/basemap.ini"), joined);
    EXPECT_EQ(ws.LayerId("Hills/L.LAY"), 1001);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(ws.Path("Hills")))
        names.push_back(UpperAscii(entry.path().filename().string()));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"BASEMAP.INI", "EXPORT.CFG", "L.LAY", "MAP.INI"}));
}

}  // namespace
}  // namespace quiltera
