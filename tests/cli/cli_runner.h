// Runs the built quiltera-cli (its path in QUILTERA_CLI) the way a user does, through the shell,
// and captures its exit status and both output streams. The end-to-end tests of every command
// share it; they run natively only.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/files.h"

namespace quiltera::testing {

struct CliResult {
    int status;
    std::string out, err;
};

inline std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs the tool with `args`; the output streams pass through files in `scratch`. With a
// backupDir, the run keeps its backup sets there.
inline CliResult RunCli(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                        const std::filesystem::path& backupDir = {}) {
    std::string command;
    if (!backupDir.empty())
        command = "QUILTERA_BACKUP_DIR=" + ShellQuoted(backupDir.string()) + " ";
    command += ShellQuoted(QUILTERA_CLI);
    for (const auto& arg : args) command += " " + ShellQuoted(arg);
    const auto out = scratch / "cli-stdout", err = scratch / "cli-stderr";
    command += " >" + ShellQuoted(out.string()) + " 2>" + ShellQuoted(err.string());
    const int raw = std::system(command.c_str());
    const auto slurp = [](const std::filesystem::path& file) {
        std::string bytes = ReadBytes(file);
        std::filesystem::remove(file);
        return bytes;
    };
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
}

}  // namespace quiltera::testing
