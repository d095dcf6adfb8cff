// What the join and the unjoin need of whoever runs them: the window (message box, settings
// round trip, the two memos) or the command-line tool.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "initext/string_list.h"

namespace quiltera {

class JoinHost {
public:
    virtual ~JoinHost() = default;
    // An expected failure ("JOIN FAIL: ...", "SPLIT FAIL: ..."): shown once, then the run stops.
    virtual void ShowMessage(const std::string& text) = 0;
    // The entries dropped from the working list for want of a map.ini, as listed; called once
    // per run, only when there are some, before SaveAndReloadSettings. The run goes on
    // without them, so the user must be told which they were.
    virtual void LeftOut(const std::vector<std::string>& dirs) = 0;
    // The layer-named entries the run leaves out (links, special files; map_file_guard.h),
    // before its first write; called only when there are any.
    virtual void ShowLeftOutEntries(const std::vector<std::filesystem::path>& entries) = 0;
    // SaveSettings then LoadSettings, right after the maps without map.ini were dropped.
    virtual void SaveAndReloadSettings() = 0;
    // The new main map.ini, just before it is saved ("New Main Ini").
    virtual void ShowMapIni(const StringList& lines) = 0;
    // The new main export.cfg, just before it is saved ("Main ex cfg"); the join only.
    virtual void ShowExportCfg(const StringList& lines) = 0;
    // How far the run has come: `done` of the working list's `count` maps are through (their
    // layer files renumbered and, in a join, their export.cfg merged). Nothing by default.
    virtual void MapDone(int done, int count) {
        (void)done;
        (void)count;
    }
};

// A host for runs nobody watches (a preview, a benchmark): it keeps the last failure message
// and the entries left out, and shows nothing; the settings are left alone.
class QuietJoinHost : public JoinHost {
public:
    void ShowMessage(const std::string& text) override { message = text; }
    void LeftOut(const std::vector<std::string>& dirs) override { leftOut = dirs; }
    void ShowLeftOutEntries(const std::vector<std::filesystem::path>& entries) override {
        leftOutEntries = entries;
    }
    void SaveAndReloadSettings() override {}
    void ShowMapIni(const StringList&) override {}
    void ShowExportCfg(const StringList&) override {}

    std::string message;
    std::vector<std::string> leftOut;
    std::vector<std::filesystem::path> leftOutEntries;
};

}  // namespace quiltera
