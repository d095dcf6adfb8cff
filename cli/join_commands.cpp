// The join, the unjoin and the rebase of layer identifiers from the command line.
#include <charconv>
#include <iostream>

#include "cli/commands.h"
#include "cli/console.h"
#include "cli/safety_commands.h"
#include "join/join_host.h"
#include "join/map_file_guard.h"
#include "join/map_files.h"
#include "operations/map_edits.h"
#include "operations/source_maps.h"

namespace quiltera::cli {
namespace {

void TellLeftOut(const std::vector<std::filesystem::path>& entries) {
    for (const auto& entry : entries) std::cerr << MessageText(LeftOutText(entry)) << '\n';
}

// The command line is the confirmation and there is no settings store; failures go to stderr
// and, with --show, the new texts to stdout as the window's two tabs would show them.
class ConsoleHost : public JoinHost {
public:
    explicit ConsoleHost(bool show) : show_(show) {}

    void ShowMessage(const std::string& text) override { std::cerr << MessageText(text) << '\n'; }
    // A warning, not a failure: the run goes on and may still succeed.
    void LeftOut(const std::vector<std::string>& dirs) override {
        for (const auto& dir : dirs)
            std::cerr << MessageText("warning: left out, no map.ini: " + dir) << '\n';
    }
    void ShowLeftOutEntries(const std::vector<std::filesystem::path>& entries) override {
        TellLeftOut(entries);
    }
    void SaveAndReloadSettings() override {}
    void ShowMapIni(const StringList& lines) override { Show("New Main Ini", lines); }
    void ShowExportCfg(const StringList& lines) override { Show("Main ex cfg", lines); }

private:
    void Show(const char* caption, const StringList& lines) {
        if (!show_) return;
        std::cout << "== " << caption << " ==\n";
        for (const auto& line : lines.Lines()) std::cout << ConsoleText(line) << '\n';
    }

    bool show_;
};

RunFlags Flags(const ParsedArgs& parsed) {
    return {parsed.options.count(kDryRun) != 0, parsed.options.count(kForce) != 0,
            parsed.options.count(kQuiet) != 0};
}

using Operation = Outcome (*)(const SourceMapsRequest&, FileAccess&, JoinHost&, RunHost&);

// `join` leaves out the sources equal to MAIN, as the window's Join button does; `unjoin`
// takes every source.
int RunJoinOrUnjoin(const std::vector<std::string>& args, FileAccess& disk, Operation operation,
                    bool leaveOutMain) {
    const auto parsed = ParseArgs(args, {"--show", kDryRun, kForce, kQuiet});
    if (parsed.positional.empty()) throw UsageError("MAIN is missing");
    const std::string mainDir = DirectoryArgument(parsed.positional[0]);
    std::vector<std::string> sources;
    for (auto it = parsed.positional.begin() + 1; it != parsed.positional.end(); ++it)
        sources.push_back(DirectoryArgument(*it));
    const RunFlags flags = Flags(parsed);
    SourceMapsRequest request{
        mainDir, leaveOutMain ? JoinWorkingList(disk, mainDir, sources) : StringList(sources),
        Options(flags)};
    ConsoleHost host(parsed.options.count("--show") != 0);
    PlainRunHost plain;
    return TellRun(operation(request, disk, host, plain), flags);
}

}  // namespace

int RunJoin(const std::vector<std::string>& args, FileAccess& disk) {
    return RunJoinOrUnjoin(args, disk, JoinMaps, true);
}

int RunUnjoin(const std::vector<std::string>& args, FileAccess& disk) {
    return RunJoinOrUnjoin(args, disk, UnjoinMaps, false);
}

int RunRebase(const std::vector<std::string>& args, FileAccess& disk) {
    const auto parsed = ParseArgs(args, {kDryRun, kForce, kQuiet});
    if (parsed.positional.size() != 2) throw UsageError("DIR and BASE are needed");
    const std::string dir = DirectoryArgument(parsed.positional[0]);
    const std::string& text = parsed.positional[1];
    int base = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || base < 0 ||
        base > 65535)
        throw UsageError("BASE must be a number from 0 to 65535, not \"" + text + "\"");
    PlainRunHost host;
    const RunFlags flags = Flags(parsed);
    const Outcome outcome = RebaseMap(dir, base, Options(flags), disk, host);
    TellLeftOut(outcome.leftOutEntries);
    return TellRun(outcome, flags);
}

}  // namespace quiltera::cli
