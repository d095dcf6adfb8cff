// The subcommands of quiltera-cli and what they share. main.cpp dispatches through Commands().
//
// To add a command: declare its run function below, add one line to the table in commands.cpp
// and its source file to cli/CMakeLists.txt. A run function gets the arguments after the
// command's name and the program's disk, and returns the exit status; it throws UsageError for a
// malformed command line and lets quiltera::Error out for an unexpected failure (main.cpp reports
// both).
#pragma once

#include <initializer_list>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fileaccess/file_access.h"

namespace quiltera::cli {

// The exit statuses of every command.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // an expected failure: its message alone on stderr
inline constexpr int kExitUsage = 2;    // a malformed command line: the usage on stderr
inline constexpr int kExitError = 3;    // anything else: one line naming the file or the text

struct Command {
    const char* name;
    // The program's disk is handed to each.
    int (*run)(const std::vector<std::string>& args, FileAccess& disk);
    // The command's synopsis line(s) for --help and usage errors, without the program name.
    const char* usage;
};

// The table of commands, in the order --help lists them.
std::span<const Command> Commands();

// A command line that doesn't fit the command's usage; main prints the reason and the usage.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& reason) : std::runtime_error(reason) {}
};

// A command's arguments split into the options in front ("--show") and the rest. Options
// must come before the first other argument; "--" ends them. An option outside `allowed`
// throws UsageError.
struct ParsedArgs {
    std::set<std::string> options;
    std::vector<std::string> positional;
};
ParsedArgs ParseArgs(const std::vector<std::string>& args,
                     std::initializer_list<std::string_view> allowed);

// The run functions of the table.
int RunJoin(const std::vector<std::string>& args, FileAccess& disk);
int RunUnjoin(const std::vector<std::string>& args, FileAccess& disk);
int RunRebase(const std::vector<std::string>& args, FileAccess& disk);
int RunCheck(const std::vector<std::string>& args, FileAccess& disk);
int RunInfo(const std::vector<std::string>& args, FileAccess& disk);

}  // namespace quiltera::cli
