/*
 * Lists the layer lines of a map and edits one of them from the command line. For an edit,
 * ParseChange turns the arguments into a LayerChange, and ConsoleEditHost applies it when the edit
 * operation hands over the layer lines. What the arguments alone can show is checked before that;
 * whether the index and the detail settings exist is checked in the callback, which throws
 * UsageError too. The listing uses the same host without a change, just for its messages.
 */
#include "cli/layer_commands.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <limits>
#include <optional>

#include "cli/commands.h"
#include "cli/console.h"
#include "cli/safety_commands.h"
#include "dispprop/layer_edit.h"
#include "dispprop/layer_line.h"
#include "error/error.h"
#include "initext/cp1252.h"
#include "operations/map_edits.h"

namespace quiltera::cli {
namespace {

// The changes of one `layer` command, checked as far as the command line alone allows.
struct LayerChange {
    // Counts from 0; ParseChange replaces the -1 before anyone reads it.
    int index = -1;
    // An empty optional leaves that field of the line as it is.
    std::optional<std::string> name1, name2, colour, style;  // Windows-1252, one field each
    // `setting` counts from 1, as typed, while `field` and `level` count from 0; Apply does the
    // shift.
    struct Level {
        int setting, field, level;
    };
    std::vector<Level> levels;
};

// A decimal number from `low` to `high`; UsageError naming `what` otherwise.
int Number(const std::string& text, int low, int high, const std::string& what) {
    int value = 0;
    // from_chars stops at the first character it can't use, so "12x" yields 12 with `end` at the
    // x; comparing `end` with the end of the text refuses it. A leading space or plus sign is
    // refused as well, and a number too large for int comes back as an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low ||
        value > high)
        throw UsageError(what + " must be a number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not \"" + text + "\"");
    return value;
}

// A text as the window would take it into the line: one word in Windows-1252.
std::string FieldText(const std::string& argument, const std::string& option) {
    // Both tests protect the line's format: the file holds Windows-1252, and a text with a space
    // would become two fields and shift those behind it.
    const std::optional<std::string> bytes = Utf8ToCp1252(argument);
    if (!bytes || !IsSingleField(*bytes))
        throw UsageError(option +
                         " needs one word without spaces in characters of "
                         "Windows-1252, not \"" +
                         argument + "\"");
    return *bytes;
}

// Here DIR and INDEX come first and the options follow, the reverse of ParseArgs, and most options
// take values. `dir` receives the text as typed; RunLayer makes it absolute.
LayerChange ParseChange(const std::vector<std::string>& args, std::string& dir) {
    if (args.size() < 2 || args[0].starts_with("--") || args[1].starts_with("--"))
        throw UsageError("DIR and INDEX are needed, before the options");
    dir = args[0];
    LayerChange change;
    change.index = Number(args[1], 0, std::numeric_limits<int>::max(), "INDEX");
    // Each row ties an option to the field it fills, so one piece of code reads all four. A
    // further text option also needs its place in the nothing-to-change test and in Apply.
    const std::pair<const char*, std::optional<std::string> LayerChange::*> texts[] = {
        {"--name1", &LayerChange::name1},
        {"--name2", &LayerChange::name2},
        {"--colour", &LayerChange::colour},
        {"--style", &LayerChange::style}};
    for (std::size_t i = 2; i < args.size();) {
        const std::string& option = args[i];
        if (option == "--level") {
            // Three values must follow. With --level at index 2, the last one is at index 5, so at
            // least six arguments are needed.
            if (i + 3 >= args.size()) throw UsageError("--level needs SETTING FIELD LEVEL");
            // May be given repeatedly; the levels are kept in the order typed. SETTING has no real
            // upper limit yet, because the number of detail settings is known only once the layer
            // line is read.
            change.levels.push_back(
                {Number(args[i + 1], 1, std::numeric_limits<int>::max(), "SETTING"),
                 Number(args[i + 2], 0, kLevelFieldsPerBlock - 1, "FIELD"),
                 Number(args[i + 3], 0, kZoomStepCount - 1, "LEVEL")});
            i += 4;
            continue;
        }
        const auto text = std::find_if(std::begin(texts), std::end(texts),
                                       [&](const auto& t) { return option == t.first; });
        if (text == std::end(texts)) throw UsageError("unknown option " + option);
        if (i + 1 >= args.size()) throw UsageError(option + " needs a text");
        std::optional<std::string>& slot = change.*(text->second);
        // A second use is refused even with the same text, so no value silently replaces another.
        if (slot) throw UsageError(option + " is given twice");
        slot = FieldText(args[i + 1], option);
        i += 2;
    }
    if (!change.name1 && !change.name2 && !change.colour && !change.style && change.levels.empty())
        throw UsageError("nothing to change: give --name1, --name2, --colour, --style or --level");
    return change;
}

// The console in place of the window: messages to stderr; the edit is the command line's.
class ConsoleEditHost : public LayerEditHost {
public:
    // Keeps the pointer without owning it, so the change must outlive the host. It may be null
    // only where no edit is asked for, since EditLayers reads it unchecked.
    explicit ConsoleEditHost(const LayerChange* change) : change_(change) {}

    void ShowMessage(const std::string& text) override { std::cerr << MessageText(text) << '\n'; }

    // The list is touched only by the Put at the end, so a false return or an exception leaves the
    // lines as they were.
    bool EditLayers(StringList& layers) override {
        // Number has already ruled out negative values, so only the upper end is left: in a list
        // of 5 layers, 4 is the last index accepted.
        if (change_->index >= layers.Count())
            throw UsageError("INDEX " + std::to_string(change_->index) + " is not in the list of " +
                             std::to_string(layers.Count()) + " layers");
        std::optional<LayerLine> record = LayerLine::Read(layers.Get(change_->index));
        if (!record) {
            ShowMessage(std::string(kNoDetailInfoMessage));
            return false;
        }
        // As in the window: a line with a level field that isn't a number is not rebuilt.
        const std::optional<std::string> line = record->Changed(
            change_->index, [this](LayerLine& changed) { Apply(changed); },
            [this](const ConversionError& error) { ShowMessage(error.what()); });
        if (!line) return false;
        layers.Put(change_->index, *line);
        return true;
    }

    // The command line is the Yes.
    bool ConfirmSave(std::string_view) override { return true; }

private:
    // Called from within Changed, on the line that it passes in. A setting that doesn't exist
    // throws out through EditLayers before the new line is put into the list.
    void Apply(LayerLine& record) const {
        if (change_->name1) record.SetName1(*change_->name1);
        if (change_->name2) record.SetName2(*change_->name2);
        if (change_->colour) record.SetColour(*change_->colour);
        if (change_->style) record.SetStyle(*change_->style);
        for (const LayerChange::Level& level : change_->levels) {
            // With two detail settings, 2 is accepted and becomes block 1 in SetLevel, while 3 is
            // refused.
            if (level.setting > record.DetailBlocks())
                throw UsageError("SETTING " + std::to_string(level.setting) + " is beyond the " +
                                 std::to_string(record.DetailBlocks()) +
                                 " detail settings of layer " + std::to_string(change_->index));
            record.SetLevel(level.setting - 1, level.field, level.level);
        }
    }

    const LayerChange* change_;
};

}  // namespace

// Reads and prints only, so the host gets no change. When the file can't be loaded, the exit
// status reports a failure.
int RunLayers(const std::vector<std::string>& args, FileAccess& disk) {
    const auto parsed = ParseArgs(args, {});
    if (parsed.positional.size() != 1) throw UsageError("DIR is needed");
    ConsoleEditHost host(nullptr);
    LayerFile file;
    if (!LoadLayerFile(DirectoryArgument(parsed.positional[0]), host, disk, file))
        return kExitFailure;
    for (const std::string& line : file.layers.Lines()) std::cout << ConsoleText(line) << '\n';
    return kExitSuccess;
}

int RunLayer(const std::vector<std::string>& args, FileAccess& disk) {
    std::vector<std::string> rest = args;
    // The run flags are taken out of a copy of the arguments first, because ParseChange would
    // refuse them as unknown options.
    const RunFlags flags{TakeFlag(rest, kDryRun), TakeFlag(rest, kForce), TakeFlag(rest, kQuiet)};
    std::string dir;
    const LayerChange change = ParseChange(rest, dir);
    dir = DirectoryArgument(dir);
    // `change` lives in this function until the edit is over, as the host's pointer requires.
    ConsoleEditHost editor(&change);
    PlainRunHost host;
    return TellRun(EditMapLayers(dir, Options(flags), disk, editor, host), flags);
}

}  // namespace quiltera::cli
