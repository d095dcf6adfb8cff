/*
 * Formats a preview as text, collecting diffs and layer lines in separate strings so that the
 * diffs come first even when the run mixes both kinds; an identifier going from 3 to 7 ends its
 * line with "3 -> 7".
 */
#include "safety/preview_report.h"

#include <variant>

#include "safety/line_diff.h"

namespace quiltera {

std::string FormatPreview(const Preview& preview) {
    std::string diffs, layers;
    for (const FileChange& change : preview.changes) {
        if (const auto* text = std::get_if<TextFileChange>(&change)) {
            diffs += UnifiedDiff(text->oldBytes, text->newBytes, text->file.string());
        } else if (const auto& layer = std::get<LayerIdChange>(change); layer.Changed()) {
            layers += layer.file.string() + ": layer identifier " + std::to_string(layer.oldId) +
                      " -> " + std::to_string(layer.newId) + "\n";
        }
    }
    return diffs + layers;
}

}  // namespace quiltera
