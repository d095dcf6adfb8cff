/*
 * Copies lines between a StringList and a vector; Line and SetLine use at(), so an index not held,
 * negative ones included, throws std::out_of_range.
 */
#include "gui/layer_window/edited_layers.h"

#include <utility>

namespace quiltera {

void EditedLayers::SetLines(const StringList& lines) { lines_ = lines.Lines(); }

StringList EditedLayers::Lines() const {
    StringList lines;
    for (const std::string& line : lines_) lines.Add(line);
    return lines;
}

const std::string& EditedLayers::Line(int i) const {
    return lines_.at(static_cast<std::size_t>(i));
}

void EditedLayers::SetLine(int i, std::string line) {
    lines_.at(static_cast<std::size_t>(i)) = std::move(line);
}

}  // namespace quiltera
