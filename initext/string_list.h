// An ordered list of 8-bit lines, addressed from 0: the form in which every text file the
// program edits is held. Lines keep every byte (NUL and 0x80..0xFF included); a line holds no
// line end.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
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
    // Inserts several lines at once before line i (linear, unlike a loop of Insert); i may be
    // Count().
    void InsertLines(int i, std::vector<std::string> lines);
    void Delete(int i);
    // Deletes `count` lines from i on (clipped at the end); i may be Count(). A negative count
    // or an index outside 0..Count() throws quiltera::Error.
    void DeleteLines(int i, int count);
    void Add(std::string line) { lines_.push_back(std::move(line)); }
    void Clear() { lines_.clear(); }
    // The first line equal to `text` with letter case ignored (EqualsIgnoreCase), or -1.
    int IndexOf(std::string_view text) const;

    const std::vector<std::string>& Lines() const { return lines_; }
    std::vector<std::string>& Lines() { return lines_; }

    // Splits at CR LF, a lone LF and a lone CR; a last line without a line end still counts;
    // an empty text gives no lines. Every other byte stays in its line.
    static StringList FromText(std::string_view bytes);
    // Every line followed by CR LF.
    std::string ToText() const;

    // Replaces the lines with those of the whole file, split as FromText does. Throws
    // quiltera::Error naming the file and the reason when it can't be read (the list is then
    // unchanged).
    void LoadFromFile(const std::filesystem::path& file);
    // Replaces (or creates) the file with ToText() through WriteFileAtomic: on any failure the
    // old file stays as it was and quiltera::Error names the file and the reason.
    void SaveToFile(const std::filesystem::path& file) const;

    friend bool operator==(const StringList&, const StringList&) = default;

private:
    std::vector<std::string> lines_;
};

}  // namespace quiltera
