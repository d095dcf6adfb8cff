// An ordered list of 8-bit lines, addressed from 0: the form in which every text file the
// program edits is held. Lines keep every byte (NUL and 0x80..0xFF included); a line holds no
// line end.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quiltera {

class StringList {
public:
    StringList() = default;
    explicit StringList(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    int Count() const { return static_cast<int>(lines_.size()); }
    // Get/Put/Insert/Delete check the index and throw quiltera::Error when it is out of range
    // (Insert accepts Count(), which appends).
    const std::string& Get(int i) const;
    void Put(int i, std::string line);
    void Insert(int i, std::string line);
    // Inserts several lines at once (linear, unlike a loop of Insert).
    void InsertLines(int i, std::vector<std::string> lines);
    void Delete(int i);
    // Deletes `count` lines from i on (clipped at the end).
    void DeleteLines(int i, int count);
    void Add(std::string line) { lines_.push_back(std::move(line)); }
    void Clear() { lines_.clear(); }
    // The first line equal to `text` with letter case ignored (EqualsIgnoreCase), or -1.
    int IndexOf(std::string_view text) const;

    const std::vector<std::string>& Lines() const { return lines_; }
    std::vector<std::string>& Lines() { return lines_; }

    // Splits at CR LF, a lone LF and a lone CR; a last line without a line end still counts;
    // an empty text gives no lines.
    static StringList FromText(std::string_view bytes);
    // Every line followed by CR LF.
    std::string ToText() const;

    // Reads the whole file (throws quiltera::Error naming the file and the reason).
    void LoadFromFile(const std::filesystem::path& file);
    // Writes ToText() atomically (see atomic_file.h).
    void SaveToFile(const std::filesystem::path& file) const;

    friend bool operator==(const StringList&, const StringList&) = default;

private:
    std::vector<std::string> lines_;
};

}  // namespace quiltera
