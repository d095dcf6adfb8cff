/*
 * Gathers text diffs and layer lines in two strings during one pass, so the layer lines follow all
 * the diffs even when the run wrote the two kinds in turn.
 */
#include "run/preview_report.h"

#include <variant>

#include "os/path_utf8.h"
#include "run/line_diff.h"

namespace quiltera {

std::string FormatPreview(const std::vector<FileChange>& changes, const ShowLine& showLine,
                          const ShowLine& showName) {
    auto name = [&](const std::filesystem::path& file) {
        return showName ? showName(PathUtf8(file)) : PathUtf8(file);
    };
    std::string diffs, layers;
    for (const FileChange& change : changes) {
        if (const auto* text = std::get_if<TextFileChange>(&change)) {
            // No check for a change is needed here: UnifiedDiff returns an empty string for equal
            // bytes. A layer change has no such filter and is tested with Changed().
            diffs += UnifiedDiff(text->oldBytes, text->newBytes, name(text->file), showLine);
        } else if (const auto& layer = std::get<LayerIdChange>(change); layer.Changed()) {
            layers += name(layer.file) + ": layer identifier " + std::to_string(layer.oldId) +
                      " -> " + std::to_string(layer.newId) + "\n";
        }
    }
    return diffs + layers;
}

}  // namespace quiltera
