// The join, the unjoin and the rebase of layer identifiers from the command line.
#include <charconv>
#include <iostream>

#include "check/check.h"
#include "check/check_report.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/safety_commands.h"
#include "join/disk_file_access.h"
#include "join/join.h"
#include "join/layer_ids.h"
#include "join/map_file_guard.h"
#include "join/map_files.h"
#include "safety/backup_location.h"
#include "safety/run_summary.h"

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

using Operation = bool (*)(const std::string&, StringList&, JoinHost&, FileAccess&);

// A join or unjoin that succeeded has its result checked: what the check finds goes to stderr,
// the exit status stays the run's.
void CheckResult(const std::string& mainDir, const StringList& working, FileAccess& files) {
    const CheckReport report = CheckWorkspace(
        {mainDir, JoinWorkingList(mainDir, working.Lines()).Lines(), BackupRoot()}, files);
    if (report.Sound()) return;
    for (const auto& finding : report.findings)
        if (finding.severity != "note") std::cerr << MessageText(FindingLine(finding)) << '\n';
    std::cerr << MessageText(SummaryLine(report)) << '\n';
}

// `join` leaves out the sources equal to MAIN, as the window's Join button does; `unjoin`
// takes every source.
int RunJoinOrUnjoin(const std::vector<std::string>& args, Operation operation, bool leaveOutMain) {
    const auto parsed = ParseArgs(args, {"--show", kDryRun, kForce, kQuiet});
    if (parsed.positional.empty()) throw UsageError("MAIN is missing");
    const std::string mainDir = DirectoryArgument(parsed.positional[0]);
    std::vector<std::string> sources;
    for (auto it = parsed.positional.begin() + 1; it != parsed.positional.end(); ++it)
        sources.push_back(DirectoryArgument(*it));
    StringList working = leaveOutMain ? JoinWorkingList(mainDir, sources) : StringList(sources);
    ConsoleHost host(parsed.options.count("--show") != 0);
    DiskFileAccess disk;
    return RunSafely(
        leaveOutMain ? "join" : "unjoin", mainDir, PlanSourceMapsRun(mainDir, working, disk),
        Flags(parsed), [&](FileAccess& files) { return operation(mainDir, working, host, files); },
        [&](const std::string& set) {
            const auto maps = static_cast<std::size_t>(working.Count());
            return leaveOutMain ? JoinSummary(maps, mainDir, set)
                                : UnjoinSummary(maps, mainDir, set);
        },
        [&](FileAccess& files) { CheckResult(mainDir, working, files); });
}

}  // namespace

int RunJoin(const std::vector<std::string>& args) {
    return RunJoinOrUnjoin(args, JoinSourceMaps, true);
}

int RunUnjoin(const std::vector<std::string>& args) {
    return RunJoinOrUnjoin(args, UnjoinSourceMaps, false);
}

int RunRebase(const std::vector<std::string>& args) {
    const auto parsed = ParseArgs(args, {kDryRun, kForce, kQuiet});
    if (parsed.positional.size() != 2) throw UsageError("DIR and BASE are needed");
    const std::string dir = DirectoryArgument(parsed.positional[0]);
    const std::string& text = parsed.positional[1];
    int base = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || base < 0 ||
        base > 65535)
        throw UsageError("BASE must be a number from 0 to 65535, not \"" + text + "\"");
    return RunSafely(
        "rebase", dir, PlanRebase(dir), Flags(parsed),
        [&](FileAccess& files) {
            const auto fail = [](const std::string& text) {
                std::cerr << MessageText("REBASE FAIL: " + text) << '\n';
                return false;
            };
            const MapFilesCheck check = CheckMapFiles(files, {}, {dir});
            TellLeftOut(check.leftOut);
            if (check.failure) return fail(*check.failure);
            const RebaseResult result = RebaseLayerIds(files, MapDirPath(dir), base);
            return result.status == RebaseStatus::Done || fail(RebaseFailureText(result, dir));
        },
        [&](const std::string& set) { return RebaseSummary(dir, base, set); });
}

}  // namespace quiltera::cli
