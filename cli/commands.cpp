/*
 * Ties the command names to their run functions and splits the arguments for those functions.
 * Commands() hands out a view of a constant table that lives as long as the program, so callers
 * neither copy nor free it. ParseArgs knows no options itself: each caller passes the ones it
 * accepts, and the split ends at the first argument that isn't an option.
 */
#include "cli/commands.h"

#include <algorithm>

#include "cli/layer_commands.h"
#include "cli/safety_commands.h"

namespace quiltera::cli {
namespace {

const Command kCommands[] = {
    {"join", RunJoin, "join [--show] [--dry-run] [--force] MAIN SOURCE..."},
    {"unjoin", RunUnjoin, "unjoin [--show] [--dry-run] [--force] MAIN SOURCE..."},
    {"rebase", RunRebase, "rebase [--dry-run] [--force] DIR BASE"},
    {"layers", RunLayers, "layers DIR"},
    {"layer", RunLayer,
     "layer DIR INDEX [--name1 T] [--name2 T] [--colour T] [--style T]\n"
     "                     [--level SETTING FIELD LEVEL]... [--dry-run] [--force]\n"
     "                     (INDEX: the number before \"=\" that `layers` prints,\n"
     "                     the layer's place among the entry lines, from 0)"},
    {"backups", RunBackups, "backups [--remove [--force] | --finish] [SET]"},
    {"restore", RunRestore, "restore SET [--force]"},
};

}  // namespace

std::span<const Command> Commands() { return kCommands; }

ParsedArgs ParseArgs(const std::vector<std::string>& args,
                     std::initializer_list<std::string_view> allowed) {
    ParsedArgs parsed;
    std::size_t i = 0;
    // For "--show -- --x y" the loop stores --show, steps over the "--" and leaves "--x" and "y"
    // as positional, so a folder name may begin with two dashes. A single dash doesn't make an
    // option.
    for (; i < args.size() && args[i].starts_with("--"); ++i) {
        if (args[i] == "--") {
            ++i;
            break;
        }
        // Options are compared as whole words, so "--json=1" is unknown even where "--json" is
        // allowed.
        if (std::find(allowed.begin(), allowed.end(), args[i]) == allowed.end())
            throw UsageError("unknown option " + args[i]);
        parsed.options.insert(args[i]);
    }
    parsed.positional.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    return parsed;
}

}  // namespace quiltera::cli
