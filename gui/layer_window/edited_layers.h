// What the layer window edits: the layer lines of one map as Windows-1252 bytes, which of them
// is shown, and the detail setting shown. The window's widgets only show it.
#pragma once

#include <string>
#include <vector>

#include "initext/string_list.h"

namespace quiltera {

class EditedLayers {
public:
    // Replaces the lines, byte for byte; the layer and the detail setting shown stay as they
    // were (an index outside the new lines shows nothing).
    void SetLines(const StringList& lines);
    StringList Lines() const;
    int Count() const { return static_cast<int>(lines_.size()); }
    // True for 0 <= i < Count().
    bool Holds(int i) const { return i >= 0 && i < Count(); }
    // Line i; i must be held.
    const std::string& Line(int i) const;
    void SetLine(int i, std::string line);

    // The index of the layer shown and edited; -1 until one is shown.
    int Current() const { return current_; }
    void SetCurrent(int i) { current_ = i; }
    // The detail setting shown, from 0 (the counter shows it from 1).
    int Detail() const { return detail_; }
    void SetDetail(int p) { detail_ = p; }

private:
    std::vector<std::string> lines_;
    int current_ = -1;
    int detail_ = 0;
};

}  // namespace quiltera
