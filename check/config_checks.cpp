// The merged export.cfg of a joined workspace.
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "check/workspace_view.h"
#include "dispprop/layer_line.h"
#include "error/error.h"
#include "initext/message_text.h"
#include "initext/section_toolkit.h"
#include "join/config_merge.h"
#include "join/fields.h"
#include "join/map_files.h"
#include "join/unique_names.h"

namespace quiltera::check {
namespace {

// Where a numbered section's entries stand in one text.
struct Section {
    int countLine = -1;  // -1: no count line
    int count = -1;
    int entriesPresent = 0;  // entry lines directly below the count line
};

std::optional<int> EntryNumber(std::string_view line) {
    std::string_view key, value;
    if (!IsNumberedEntry(line) || !SplitKeyValue(line, key, value)) return std::nullopt;
    int number = -1;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), number);
    if (error != std::errc() || end != key.data() + key.size()) return std::nullopt;
    return number;
}

// The section's place, or nullopt when its header or count line is missing (a finding, when
// `file` is given) or the count isn't a number (thrown as ConversionError).
std::optional<Section> FindSection(const SectionShape& shape, const StringList& lines) {
    const int header = lines.IndexOf(shape.header);
    Section section;
    section.countLine = header + shape.countOffset;
    if (header < 0 || section.countLine >= lines.Count()) return std::nullopt;
    section.count = ReadCountValue(shape.countKey, lines.Get(section.countLine));
    if (section.count < 0) return std::nullopt;
    for (int i = section.countLine + 1; i < lines.Count() && IsNumberedEntry(lines.Get(i)); ++i)
        ++section.entriesPresent;
    return section;
}

// True when the layer line has no detail block or every level field of its detail blocks is a
// whole number, as LayerLine::CheckLevels would find; without a record of its own, since a
// merged configuration holds tens of thousands of layer lines. `fields`: CountFields's.
bool LevelsAreNumbers(std::string_view line, int fields) {
    const int levels = (fields - 4) / 6 * kLevelFieldsPerBlock;
    std::size_t at = line.find('=') + 1;
    for (int field = 0; field < 2 + levels; ++field) {
        while (at < line.size() && IsBlank(static_cast<unsigned char>(line[at]))) ++at;
        const std::size_t start = at;
        while (at < line.size() && !IsBlank(static_cast<unsigned char>(line[at]))) ++at;
        if (field < 2) continue;
        std::string_view text = line.substr(start, at - start);
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
        if (text.empty() || text.front() < '0' || text.front() > '9') return false;
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size()) return false;
    }
    return true;
}

class MergedConfig {
public:
    MergedConfig(const WorkspaceView& view, StringList lines)
        : view_(view),
          lines_(std::move(lines)),
          file_(MapFilePath(view.report.mainDir, "export.cfg")) {}

    void Check() {
        for (const SectionShape* shape : {&kLayersSection, &kGroupsSection, &kPoiSection}) {
            const auto section = Find(*shape);
            if (!section) continue;
            CheckNumbering(*shape, *section);
            if (shape == &kLayersSection) {
                layers_ = section->count;
                CheckLayerLines(*section);
            }
            CheckNames(*shape, *section);
        }
        CheckColourLine();
    }

private:
    void Add(int line, std::string message, std::string remedy,
             std::string_view kind = "config") const {
        view_.Add(kind, "error", view_.report.mainDir, file_, line, std::move(message),
                  std::move(remedy));
    }

    std::optional<Section> Find(const SectionShape& shape) const {
        try {
            const auto section = FindSection(shape, lines_);
            if (!section)
                Add(-1, std::string(shape.header) + " or its count line is missing", "join again");
            return section;
        } catch (const ConversionError& error) {
            Add(lines_.IndexOf(shape.header) + shape.countOffset, error.Reason(), "join again");
            return std::nullopt;
        }
    }

    void CheckNumbering(const SectionShape& shape, const Section& section) const {
        const std::string header(shape.header);
        if (section.count != section.entriesPresent)
            Add(section.countLine,
                header + " counts " + std::to_string(section.count) + " entries but holds " +
                    std::to_string(section.entriesPresent),
                "join again");
        const int shown = std::min(section.count, section.entriesPresent);
        for (int i = 0; i < shown; ++i) {
            const int line = section.countLine + 1 + i;
            if (EntryNumber(lines_.Get(line)) == i) continue;
            Add(line,
                header + " entry " + std::to_string(i) + " isn't numbered " + std::to_string(i),
                "join again");
            return;  // the rest of the section is numbered after it
        }
    }

    void CheckLayerLines(const Section& section) const {
        const int shown = std::min(section.count, section.entriesPresent);
        for (int i = 0; i < shown; ++i) {
            const int line = section.countLine + 1 + i;
            const std::string_view text = lines_.Get(line);
            // Name 2 is what the join keeps unique; the display properties are optional.
            const int fields = CountFields(text, '=');
            if (fields < 2) {
                Add(line, "the layer line has no Name 2", "correct the layer line");
                continue;
            }
            if (LevelsAreNumbers(text, fields)) continue;
            // Rare: the record says which level field and why.
            try {
                if (const auto record = LayerLine::Read(text)) record->CheckLevels(i);
            } catch (const ConversionError& error) {
                Add(line, error.what(), "correct the layer line");
            }
        }
    }

    void CheckNames(const SectionShape& shape, const Section& section) const;
    void CheckColourLine() const;

    const WorkspaceView& view_;
    StringList lines_;
    std::filesystem::path file_;
    int layers_ = -1;
};

// Each map's count of the section in its own export.cfg, in join order; nullopt when one is
// unknown.
std::optional<std::vector<int>> MapCounts(const WorkspaceView& view, const SectionShape& shape) {
    const std::size_t s = &shape == &kLayersSection ? 0 : &shape == &kGroupsSection ? 1 : 2;
    std::vector<int> counts;
    for (const auto& map : view.maps) {
        if (map.sectionCounts[s] < 0) return std::nullopt;
        counts.push_back(map.sectionCounts[s]);
    }
    return counts;
}

// No name of a later map repeats one of an earlier map's (the join would have renamed it);
// equal names within one map are kept by the join.
void MergedConfig::CheckNames(const SectionShape& shape, const Section& section) const {
    const auto counts = MapCounts(view_, shape);
    if (!view_.complete || !counts || section.count != section.entriesPresent) return;
    int total = 0;
    for (int count : *counts) total += count;
    if (total != section.count) {
        Add(section.countLine,
            std::string(shape.header) + " holds " + std::to_string(section.count) +
                " entries, the maps' own sections " + std::to_string(total),
            "join again");
        return;
    }
    NameList names;
    names.Reserve(static_cast<std::size_t>(section.count),
                  16 * static_cast<std::size_t>(section.count));
    int line = section.countLine + 1;
    for (std::size_t k = 0; k < counts->size(); ++k) {
        for (int e = 0; e < (*counts)[k]; ++e, ++line) {
            std::string_view key, value;
            SplitKeyValue(lines_.Get(line), key, value);
            const std::string_view name = FieldView(value, shape.nameField, shape.separator);
            if (name.empty() || !names.NoteOrClash(name) || k == 0) continue;
            Add(line,
                std::string(shape.header) + " name \"" + MessageBytes(name) + "\" of " +
                    view_.maps[k].dir + " is an earlier map's too",
                "join again: the join gives it a name of its own", "name");
        }
        names.EndMerge();
    }
}

// The LAY_COLOR line: its count the entries it holds, each layer number a layer's.
void MergedConfig::CheckColourLine() const {
    const int header = lines_.IndexOf("[COLORS4BITS]");
    if (header < 0 || header + 1 >= lines_.Count()) return;
    const int line = header + 1;
    std::string_view key, value;
    SplitKeyValue(lines_.Get(line), key, value);
    // Token by token: a merged colour line holds three tokens for each of tens of thousands
    // of layers.
    std::size_t at = 0;
    const auto next = [&]() -> std::string_view {
        while (at < value.size() && IsBlank(static_cast<unsigned char>(value[at]))) ++at;
        const std::size_t start = at;
        while (at < value.size() && !IsBlank(static_cast<unsigned char>(value[at]))) ++at;
        return value.substr(start, at - start);
    };
    const auto number = [](std::string_view token) -> std::optional<int> {
        int n = 0;
        const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), n);
        if (token.empty() || error != std::errc() || end != token.data() + token.size())
            return std::nullopt;
        return n;
    };
    const auto count = number(next());
    std::size_t tokens = 0;
    while (!next().empty()) ++tokens;
    if (!count || tokens != 3 * static_cast<std::size_t>(*count)) {
        Add(line, "the LAY_COLOR count doesn't match its entries", "join again");
        return;
    }
    at = 0;
    next();
    for (std::size_t i = 0; i < tokens; ++i) {
        const std::string_view token = next();
        if (i % 3 != 0) continue;
        const auto layer = number(token);
        if (layer && *layer < layers_) continue;
        Add(line, "the LAY_COLOR layer number \"" + MessageBytes(token) + "\" names no layer",
            "join again");
    }
}

}  // namespace

void CheckMergedConfig(const WorkspaceView& view) {
    const auto file = MapFilePath(view.report.mainDir, "export.cfg");
    if (!view.files.FileExists(file)) {
        view.Add("config", "error", view.report.mainDir, file, -1, "the main map has no export.cfg",
                 "join again");
        return;
    }
    MergedConfig(view, view.files.ReadText(file)).Check();
}

}  // namespace quiltera::check
