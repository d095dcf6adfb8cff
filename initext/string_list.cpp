#include "initext/string_list.h"

#include <algorithm>
#include <iterator>

#include "initext/atomic_file.h"
#include "initext/error.h"
#include "initext/text_case.h"

namespace quiltera {
namespace {

void CheckIndex(int i, int limit, int count) {
    if (i < 0 || i > limit) {
        throw Error("Line index " + std::to_string(i) + " out of range (the list holds " +
                    std::to_string(count) + " lines)");
    }
}

}  // namespace

const std::string& StringList::Get(int i) const {
    CheckIndex(i, Count() - 1, Count());
    return lines_[static_cast<std::size_t>(i)];
}

void StringList::Put(int i, std::string line) {
    CheckIndex(i, Count() - 1, Count());
    lines_[static_cast<std::size_t>(i)] = std::move(line);
}

void StringList::Insert(int i, std::string line) {
    CheckIndex(i, Count(), Count());
    lines_.insert(lines_.begin() + i, std::move(line));
}

void StringList::InsertLines(int i, std::vector<std::string> lines) {
    CheckIndex(i, Count(), Count());
    // A join inserts section after section into one large list: growing by half rather than
    // doubling keeps the merged configuration from holding up to twice the line slots it
    // needs, and stays linear.
    const std::size_t needed = lines_.size() + lines.size();
    if (needed > lines_.capacity())
        lines_.reserve(std::max(needed, lines_.size() + lines_.size() / 2));
    lines_.insert(lines_.begin() + i, std::make_move_iterator(lines.begin()),
                  std::make_move_iterator(lines.end()));
}

void StringList::Delete(int i) {
    CheckIndex(i, Count() - 1, Count());
    lines_.erase(lines_.begin() + i);
}

void StringList::DeleteLines(int i, int count) {
    CheckIndex(i, Count(), Count());
    if (count < 0)
        throw Error("Cannot delete a negative number of lines (" + std::to_string(count) + ")");
    const int end = count > Count() - i ? Count() : i + count;
    lines_.erase(lines_.begin() + i, lines_.begin() + end);
}

int StringList::IndexOf(std::string_view text) const {
    // The size first: a search over a merged configuration passes a hundred thousand lines.
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].size() == text.size() && EqualsIgnoreCase(lines_[i], text))
            return static_cast<int>(i);
    }
    return -1;
}

StringList StringList::FromText(std::string_view bytes) {
    StringList list;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            list.lines_.emplace_back(bytes.substr(start, i - start));
            i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < bytes.size()) list.lines_.emplace_back(bytes.substr(start));
    return list;
}

std::string StringList::ToText() const {
    std::size_t size = 0;
    for (const auto& line : lines_) size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const auto& line : lines_) {
        text += line;
        text += "\r\n";
    }
    return text;
}

void StringList::LoadFromFile(const std::filesystem::path& file) {
    *this = FromText(ReadFileBytes(file));
}

void StringList::SaveToFile(const std::filesystem::path& file) const {
    WriteFileAtomic(file, ToText());
}

}  // namespace quiltera
