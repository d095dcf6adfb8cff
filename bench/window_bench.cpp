// quiltera-window-bench: how long the window takes for a join, next to the command line's time
// for the same join, the longest time the window went without handling events during it, and
// how long filling "Main ex cfg" with the merged export.cfg takes.
// Both runs back up as they always do; the backup sets and the window's settings go into the
// workspace folder, never the user's. Runs offscreen unless QT_QPA_PLATFORM says otherwise.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "bench/synthetic_maps.h"
#include "fileaccess/disk_file_access.h"
#include "fs/disk_file_system.h"
#include "gui/common/dialogs.h"
#include "gui/common/settings_store.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/memo_lines.h"
#include "join/map_files.h"

namespace quiltera::bench {
namespace fs = std::filesystem;
namespace {

// Yes to the prompt; anything else the join shows is a failure of the benchmark.
class BenchDialogs : public Dialogs {
public:
    bool Confirm(QWidget*, const QString&, const QString&) override { return true; }
    void Message(QWidget*, const QString& text) override { Fail(text); }
    void Failure(QWidget*, const QString& text, const QString&) override { Fail(text); }
    bool ConfirmFiles(QWidget*, const QString&, const QString&, const QStringList&) override {
        return false;
    }
    bool ChooseDirectory(QWidget*, QString&) override { return false; }
    void ShowError(QWidget*, const QString& message) override { Fail(message); }
    void About(QWidget*, const QString&, const QString&) override {}
    bool OpenUrl(const QUrl&) override { return false; }

    QString failure;

private:
    void Fail(const QString& text) {
        if (failure.isEmpty()) failure = text;
    }
};

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RunCli(const QString& cli, const QString& command, const Workspace& ws) {
    QStringList args = {command, QString::fromStdString(ws.mainDir)};
    for (const std::string& map : ws.maps) args.append(QString::fromStdString(map));
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(cli, args);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw std::runtime_error("quiltera-cli " + command.toStdString() + " failed");
}

int Main(int argc, char** argv, FileAccess& disk) {
    WorkspaceShape shape;
    int runs = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (arg == "--maps") shape.maps = value;
        else if (arg == "--entries") shape.entries = value;
        else if (arg == "--layer-files") shape.layerFiles = value;
        else if (arg == "--runs") runs = std::max(1, value);
        else throw std::invalid_argument("unknown option " + arg);
    }
    std::random_device device;
    const fs::path root =
        fs::temp_directory_path() / ("quiltera-window-bench-" + std::to_string(device()));
    const Workspace ws = BuildWorkspace(root / "maps", shape);
    qputenv("QUILTERA_BACKUP_DIR",
            QString::fromStdString((root / "backups").string()).toLocal8Bit());
    SettingsStore::SetLocation(QString::fromStdString((root / "pnQuiltera.ini").string()));
    BenchDialogs dialogs;
    SetAppDialogs(&dialogs);
    const QString cli = QStringLiteral(QUILTERA_CLI);

    MainWindow form(disk);
    form.mainDirEdit_->setText(QString::fromStdString(ws.mainDir));
    for (const std::string& map : ws.maps)
        form.sourceMapList_->addItem(QString::fromStdString(map));
    form.show();
    QApplication::processEvents();

    // Rounds of the same join by each; an unjoin between them puts the maps back. A timer that
    // fires every 5 ms while the window joins measures the longest time between two turns of
    // its event loop: how long the window went without handling events.
    double cliJoin = 1e9, windowJoin = 1e9, longestGap = 0;
    QTimer ticks;
    auto last = std::chrono::steady_clock::now();
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const auto now = std::chrono::steady_clock::now();
        longestGap = std::max(longestGap, std::chrono::duration<double>(now - last).count());
        last = now;
    });
    for (int run = 0; run < runs; ++run) {
        cliJoin = std::min(cliJoin, Seconds([&] { RunCli(cli, "join", ws); }));
        RunCli(cli, "unjoin", ws);
        windowJoin = std::min(windowJoin, Seconds([&] {
                                  last = std::chrono::steady_clock::now();
                                  ticks.start(5);
                                  form.joinButton_->click();
                                  QApplication::processEvents();  // the repaint is part of it
                                  ticks.stop();
                              }));
        if (!dialogs.failure.isEmpty()) throw std::runtime_error(dialogs.failure.toStdString());
        RunCli(cli, "unjoin", ws);
    }

    StringList merged;
    RunCli(cli, "join", ws);
    merged.LoadFromFile(MapFilePath(ws.mainDir, "export.cfg"));
    std::uintmax_t bytes = fs::file_size(MapFilePath(ws.mainDir, "export.cfg"));
    // Blocked: the call itself; whole: until the last slice is in.
    double fill = 1e9, wholeFill = 1e9;
    for (int run = 0; run < runs; ++run) {
        form.mainExportCfgMemo_->clear();
        fill = std::min(fill, Seconds([&] { ShowFileLines(*form.mainExportCfgMemo_, merged); }));
        form.mainExportCfgMemo_->clear();
        wholeFill = std::min(wholeFill, Seconds([&] {
                                 ShowFileLines(*form.mainExportCfgMemo_, merged);
                                 while (form.mainExportCfgMemo_->blockCount() < merged.Count())
                                     QApplication::processEvents();
                             }));
    }
    SetAppDialogs(nullptr);

    std::printf("workspace: %d maps x %d entries, %d layer files per map; best of %d runs\n",
                shape.maps, shape.entries, shape.layerFiles, runs);
    std::printf("merged export.cfg: %.2f MiB, %d lines\n", bytes / (1024.0 * 1024.0),
                merged.Count());
    std::printf(
        "memo fill (Main ex cfg)   %8.3f s blocked (target <= 0.2 s), %.3f s until "
        "the last line is in\n",
        fill, wholeFill);
    std::printf("join, command line        %8.3f s\n", cliJoin);
    std::printf("join, window              %8.3f s  %.2fx the command line's\n", windowJoin,
                windowJoin / cliJoin);
    std::printf("window without events     %8.3f s  longest, during a join (target <= 0.2 s)\n",
                longestGap);
    fs::remove_all(root);
    return 0;
}

}  // namespace
}  // namespace quiltera::bench

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    try {
        quiltera::DiskFileSystem system;
        quiltera::DiskFileAccess disk(system);
        return quiltera::bench::Main(argc, argv, disk);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quiltera-window-bench: %s\n", e.what());
        return 1;
    }
}
