// quiltera-cli: the join, the unjoin and the layer tools of Quiltera from the command line.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/console.h"
#include "fileaccess/disk_file_access.h"
#include "fs/disk_file_system.h"
#include "os/heap_tuning.h"
#include "quiltera_version.h"

namespace quiltera::cli {
namespace {

// The stream is the caller's choice: help that was asked for goes to stdout as a result, while the
// same text after a usage error goes to stderr and leaves stdout empty.
void PrintUsage(std::ostream& out) {
    out << "Usage:\n";
    for (const auto& command : Commands()) out << "  quiltera-cli " << command.usage << '\n';
    out << "  quiltera-cli --help | /? | --version\n"
           "\n"
           "Exit status: 0 success, 1 an operation's failure (its message on stderr),\n"
           "2 usage error, 3 any other error (a file that can't be read or written, a count\n"
           "that isn't a number).\n";
}

// Messages can quote file contents; the contract is one line on stderr.
std::string OneLine(std::string text) {
    // Each character is replaced one for one, so a CR LF pair becomes two spaces and the length
    // stays the same.
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

int Run(const std::vector<std::string>& args, FileAccess& disk) {
    if (args.empty()) {
        PrintUsage(std::cerr);
        return kExitUsage;
    }
    // "/?" is how Windows programs are asked for help.
    if (args[0] == "--help" || args[0] == "/?") {
        PrintUsage(std::cout);
        return kExitSuccess;
    }
    if (args[0] == "--version") {
        std::cout << "quiltera-cli " QUILTERA_VERSION "\n";
        return kExitSuccess;
    }
    // The first command whose name equals the first argument runs, with that name cut off its
    // arguments. Its return value is the exit status.
    for (const auto& command : Commands()) {
        if (args[0] != command.name) continue;
        // Only UsageError is caught here, because its answer needs this command's usage line. Any
        // other exception passes on to main, which ends with kExitError.
        try {
            return command.run({args.begin() + 1, args.end()}, disk);
        } catch (const UsageError& e) {
            std::cerr << "quiltera-cli: " << OneLine(e.what()) << "\nUsage: quiltera-cli "
                      << command.usage << '\n';
            return kExitUsage;
        }
    }
    std::cerr << "quiltera-cli: unknown command " << OneLine(args[0]) << '\n';
    PrintUsage(std::cerr);
    return kExitUsage;
}

}  // namespace
}  // namespace quiltera::cli

int main(int argc, char** argv) {
    quiltera::KeepLargeBlocksApart();
    try {
        // system is declared before disk, which is built on it, so it's also destroyed after it.
        // Both are made inside the try so that a failure here is reported too.
        quiltera::DiskFileSystem system;
        quiltera::DiskFileAccess disk(system);
        return quiltera::cli::Run(quiltera::cli::CommandLineArguments(argc, argv), disk);
    } catch (const std::exception& e) {
        std::cerr << "quiltera-cli: "
                  << quiltera::cli::OneLine(quiltera::cli::MessageText(e.what())) << '\n';
        return quiltera::cli::kExitError;
    }
}
