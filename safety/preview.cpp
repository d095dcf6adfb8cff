#include "safety/preview.h"

#include <exception>
#include <utility>

#include "join/join.h"
#include "join/join_host.h"
#include "safety/recording_file_access.h"

namespace quiltera {

namespace {

// Keeps the failure message; the settings and the two tabs are left alone.
class SilentHost : public JoinHost {
public:
    void ShowMessage(const std::string& text) override { message = text; }
    void SaveAndReloadSettings() override {}
    void ShowMapIni(const StringList&) override {}
    void ShowExportCfg(const StringList&) override {}

    std::string message;
};

using JoinOperation = bool (*)(const std::string&, StringList&, JoinHost&, FileAccess&);

Preview PreviewOperation(JoinOperation operation, const std::string& mainDir,
                         StringList workingList, FileAccess& disk) {
    return RecordRun(disk, [&](FileAccess& files) {
        SilentHost host;
        if (operation(mainDir, workingList, host, files)) return RunOutcome::Succeeded();
        return RunOutcome::Failed(host.message);
    });
}

}  // namespace

Preview RecordRun(FileAccess& disk, const std::function<RunOutcome(FileAccess&)>& operation) {
    RecordingFileAccess recording(disk);
    Preview preview;
    try {
        preview.outcome = operation(recording);
    } catch (const std::exception& e) {
        preview.outcome = RunOutcome::Errored(e.what());
    }
    preview.changes = recording.Changes();
    return preview;
}

Preview PreviewJoin(const std::string& mainDir, StringList workingList, FileAccess& disk) {
    return PreviewOperation(&JoinSourceMaps, mainDir, std::move(workingList), disk);
}

Preview PreviewUnjoin(const std::string& mainDir, StringList workingList, FileAccess& disk) {
    return PreviewOperation(&UnjoinSourceMaps, mainDir, std::move(workingList), disk);
}

}  // namespace quiltera
