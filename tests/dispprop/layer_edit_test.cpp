/*
 * Drives EditLayerProperties on an export.cfg in a temporary folder, with a scripted host in place
 * of the user. The function reads the layers, hands the list to EditLayers and, if that returns
 * true, asks whether to save; Cancel leads to ResumeEditing and another question. It returns true
 * only when the answer was yes and the file was written. The tests set the host's script before
 * the call, then check what the host recorded and the exact bytes of the file.
 */
#include "dispprop/layer_edit.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>

#include "dispprop/layer_line.h"
#include "error/error.h"
#include "tests/files.h"
#include "tests/support/local_disk.h"
#include "tests/temp_dir.h"

namespace quiltera {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Stands in for the window: applies `edit` to the layer list, answers the question.
class ScriptedHost : public LayerEditHost {
public:
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    bool EditLayers(StringList& layers) override {
        // Copied before `edit` runs, so the tests see the list as it was read and not as it was
        // changed.
        shown = layers;
        if (edit) edit(layers);
        return goOn;
    }
    bool ConfirmSave(std::string_view question) override {
        questions.emplace_back(question);
        return answer;
    }
    // The scripted answers while there are some, then ConfirmSave's.
    SaveAnswer AskSave(std::string_view question) override {
        // The base class falls back on ConfirmSave, which records the question itself. Recording
        // it here as well would count it twice.
        if (answers.empty()) return LayerEditHost::AskSave(question);
        questions.emplace_back(question);
        const SaveAnswer next = answers.front();
        answers.pop_front();
        return next;
    }
    bool ResumeEditing(StringList& layers) override {
        // Keeps the list as it comes in, before `resume` changes it, to show which edits lived
        // through the Cancel.
        resumedWith.push_back(layers);
        if (resume) resume(layers);
        return true;
    }

    std::function<void(StringList&)> edit, resume;
    // Used up from the front, one for each question.
    std::deque<SaveAnswer> answers;
    std::vector<StringList> resumedWith;
    bool goOn = true;
    bool answer = false;
    // Stays empty until EditLayers is called, which is how the tests tell that the editor was
    // never opened.
    std::optional<StringList> shown;
    std::vector<std::string> messages, questions;
};

// Level field 1 of block 0 of layer 0 set to 7, as a pick in the window does it.
void PickLevel(StringList& layers) {
    // The result is dereferenced without a check, so layer 0 must be a line that LayerLine can
    // read. The tests that use this edit put kLayerA there.
    LayerLine record = *LayerLine::Read(layers.Get(0));
    record.SetLevel(0, 1, 7);
    // The block "0 1 2 3 4 5" becomes "0 7 2 3 4 5", and Rebuild puts two spaces between the parts
    // of the line.
    layers.Put(0, record.Rebuild());
}

// These hold no "0=" in front, as the tests add the number each case needs. Their single spaces
// make an untouched line easy to tell from a rebuilt one.
const std::string kLayerA = "A B 0 1 2 3 4 5 RED MSOLID_LINE";
const std::string kLayerC = "C D 0 1 2 3 4 5 BLUE DOT_LINE";
const std::string kLayerE = "E F 0 1 2 3 4 5 RED DOT_LINE";

// Name 2 of layer 1 set to "Q", as typing in the window does it.
void SetName2Of1(StringList& layers) {
    LayerLine record = *LayerLine::Read(layers.Get(1));
    record.SetName2("Q");
    layers.Put(1, record.Rebuild());
}

TEST(EditLayerProperties, WritesTheLayersBackOnYesOnly) {
    struct Case {
        const char* name;
        std::string file;
        std::function<void(StringList&)> edit;
        bool yes;
        StringList shown;
        std::optional<std::string> saved;  // nullopt: the file stays byte for byte
    };
    // Numbered from 1, with a tab after one "=" and trailing spaces, so that the renumbering and
    // trimming show both in the list and in the saved file.
    const std::string twoLayers =
        "[HEAD]\nX=1\n[LAYERS]\nNUMBER = 2\n1 = " + kLayerA + "  \n2=\t" + kLayerC + "\n[GROUPS]\n";
    // NUMBER counts lines below it, not entries. With NUMBER=3 over a layer, a blank line and a
    // layer, the list has two entries, and a further "2=" line is left as it is. The last two
    // cases have no usable block: the list is empty, but yes still writes the lines with CR LF
    // ends, even after a lone CR or a last line without an end.
    const Case cases[] = {
        {"no leaves the file", twoLayers, PickLevel, false,
         StringList({"0=" + kLayerA, "1=" + kLayerC}), std::nullopt},
        {"yes without change renumbers, trims and ends lines in CR LF", twoLayers, nullptr, true,
         StringList({"0=" + kLayerA, "1=" + kLayerC}),
         "[HEAD]\r\nX=1\r\n[LAYERS]\r\nNUMBER = 2\r\n0=" + kLayerA + "\r\n1=" + kLayerC +
             "\r\n[GROUPS]\r\n"},
        {"a changed layer comes back rebuilt", twoLayers, PickLevel, true,
         StringList({"0=" + kLayerA, "1=" + kLayerC}),
         "[HEAD]\r\nX=1\r\n[LAYERS]\r\nNUMBER = 2\r\n0=A  B  0 7 2 3 4 5  RED  MSOLID_LINE\r\n1=" +
             kLayerC + "\r\n[GROUPS]\r\n"},
        {"a count of 3 over four entry lines leaves the fourth",
         "[LAYERS]\r\nNUMBER=3\r\n0=" + kLayerA + "\r\n1=x\r\n2=y\r\n3= fourth  \r\n", PickLevel,
         true, StringList({"0=" + kLayerA, "1=x", "2=y"}),
         "[LAYERS]\r\nNUMBER=3\r\n0=A  B  0 7 2 3 4 5  RED  MSOLID_LINE\r\n1=x\r\n2=y\r\n"
         "3= fourth  \r\n"},
        // Entries are numbered among the entry lines; each goes back onto its own line.
        {"a block line without = keeps its place",
         "[LAYERS]\r\nNUMBER=3\r\n0=" + kLayerA + "\r\n\r\n2=" + kLayerC + "\r\n[POI]\r\n",
         PickLevel, true, StringList({"0=" + kLayerA, "1=" + kLayerC}),
         "[LAYERS]\r\nNUMBER=3\r\n0=A  B  0 7 2 3 4 5  RED  MSOLID_LINE\r\n\r\n1=" + kLayerC +
             "\r\n[POI]\r\n"},
        {"the seen case: the second layer edited below a blank line",
         "[LAYERS]\r\nNUMBER=3\r\n0=" + kLayerA + "\r\n\r\n1=" + kLayerC + "\r\n2=" + kLayerE +
             "\r\n",
         SetName2Of1, true, StringList({"0=" + kLayerA, "1=" + kLayerC}),
         "[LAYERS]\r\nNUMBER=3\r\n0=" + kLayerA +
             "\r\n\r\n1=C  Q  0 1 2 3 4 5  BLUE  DOT_LINE\r\n2=" + kLayerE + "\r\n"},
        {"no layers section: an empty list, yes writes the lines back", "[GROUPS]\nNUMBER=1\n0=G\r",
         nullptr, true, StringList(), "[GROUPS]\r\nNUMBER=1\r\n0=G\r\n"},
        {"a count line of another key: an empty list", "[LAYERS]\nCOUNT=1\n0=" + kLayerA, nullptr,
         true, StringList(), "[LAYERS]\r\nCOUNT=1\r\n0=" + kLayerA + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteBytes(dir / "export.cfg", c.file);
        ScriptedHost host;
        host.edit = c.edit;
        host.answer = c.yes;
        LocalDisk disk;
        // The result follows the answer and not whether anything changed: yes returns true even in
        // the cases without an edit.
        EXPECT_EQ(EditLayerProperties(dir.path().string(), host, disk), c.yes);
        EXPECT_EQ(host.shown, c.shown);
        // Exactly one question per run, asked even when the list is unchanged.
        EXPECT_EQ(host.questions, std::vector<std::string>{"Save changes?"});
        EXPECT_TRUE(host.messages.empty());
        EXPECT_EQ(ReadBytes(dir / "export.cfg"), c.saved.value_or(c.file));
    }
}

TEST(EditLayerProperties, StopsBeforeTheEditorWhenTheFileCantBeUsed) {
    TempDir dir;
    LocalDisk disk;
    ScriptedHost host;
    EXPECT_FALSE(EditLayerProperties(dir.path().string(), host, disk));
    const std::string path = (dir / "export.cfg").string();
    EXPECT_EQ(host.messages,
              std::vector<std::string>{
                  "Edit Map Layer Properties: export.cfg doesn't exist for map " + path});
    EXPECT_FALSE(host.shown.has_value());
    EXPECT_TRUE(host.questions.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "export.cfg"));

    // A directory of that name is no file either.
    std::filesystem::create_directory(dir / "export.cfg");
    EXPECT_FALSE(EditLayerProperties(dir.path().string(), host, disk));
    // The host is the same as before, so its messages add up: one for the missing file and one for
    // the directory.
    EXPECT_EQ(host.messages.size(), 2u);

    TempDir bad;
    const std::string text = "[LAYERS]\nNUMBER=x\n0=" + kLayerA + "\n";
    WriteBytes(bad / "export.cfg", text);
    // A bad count is thrown to the caller, unlike the missing file, which is told through
    // ShowMessage. Without the ADD_FAILURE the test would pass if nothing were thrown.
    try {
        EditLayerProperties(bad.path().string(), host, disk);
        ADD_FAILURE() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_EQ(std::string(e.what()), "\"x\" is not a valid integer value in \"" +
                                             (bad / "export.cfg").string() + "\", line 2");
    }
    // As the host is shared by the three calls, this shows that none of them reached the editor.
    EXPECT_FALSE(host.shown.has_value());
    EXPECT_TRUE(host.questions.empty());
    EXPECT_EQ(ReadBytes(bad / "export.cfg"), text);
}

TEST(EditLayerProperties, AnAbandonedEditWritesNothingAndAsksNothing) {
    TempDir dir;
    const std::string text = "[LAYERS]\nNUMBER=1\n0=" + kLayerA + "\n";
    WriteBytes(dir / "export.cfg", text);
    ScriptedHost host;
    host.edit = PickLevel;
    host.goOn = false;
    // A yes is ready, so if the question were asked after all, the file would be saved and the
    // last check would fail.
    host.answer = true;
    LocalDisk disk;
    EXPECT_FALSE(EditLayerProperties(dir.path().string(), host, disk));
    EXPECT_TRUE(host.questions.empty());
    EXPECT_EQ(ReadBytes(dir / "export.cfg"), text);
}

// Cancel goes back to the editor with the list as it was left, then asks again; only the
// last answer decides what is written.
TEST(EditLayerProperties, CancelEditsOnWithEveryEditKept) {
    using Answer = LayerEditHost::SaveAnswer;
    const std::string text = "[LAYERS]\nNUMBER=2\n0=" + kLayerA + "\n1=" + kLayerC + "\n";
    const std::string both =
        "[LAYERS]\r\nNUMBER=2\r\n0=A  B  0 7 2 3 4 5  RED  MSOLID_LINE\r\n"
        "1=C  Q  0 1 2 3 4 5  BLUE  DOT_LINE\r\n";
    const struct {
        std::deque<Answer> answers;
        std::optional<std::string> saved;
    } cases[] = {
        {{Answer::Cancel, Answer::Yes}, both},
        {{Answer::Cancel, Answer::No}, std::nullopt},
        {{Answer::Cancel, Answer::Cancel, Answer::Yes}, both},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers.size());
        TempDir dir;
        WriteBytes(dir / "export.cfg", text);
        ScriptedHost host;
        host.edit = PickLevel;
        // With two Cancels this runs twice. The look for 'Q' makes the second round leave the list
        // alone, so the edit made in the first has to last by itself.
        host.resume = [](StringList& layers) {
            if (layers.Get(1).find('Q') == std::string::npos) SetName2Of1(layers);
        };
        host.answers = c.answers;
        LocalDisk disk;
        EXPECT_EQ(EditLayerProperties(dir.path().string(), host, disk), c.saved.has_value());
        // As many questions as scripted answers means that each round asked once and that the run
        // ended on the last answer.
        EXPECT_EQ(host.questions.size(), c.answers.size());
        // Has to be an ASSERT, which ends the test, because the next check reads element 0.
        ASSERT_FALSE(host.resumedWith.empty());
        EXPECT_EQ(host.resumedWith[0].Get(0), "0=A  B  0 7 2 3 4 5  RED  MSOLID_LINE")
            << "the first round's edit is kept";
        EXPECT_EQ(ReadBytes(dir / "export.cfg"), c.saved.value_or(text));
    }
}

}  // namespace
}  // namespace quiltera
