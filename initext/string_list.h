// An ordered list of 8-bit lines, addressed from 0: the form in which every text file the
// program edits is held. Lines keep every byte (NUL and 0x80..0xFF included); a line holds no
// line end.
//
// Lines inserted in the middle are held aside in a few blocks until something needs the lines
// as one vector (Lines(), a deletion, comparison): a join inserts the entries of three
// sections into one large list once per map, and shifting every line below each time would
// make it quadratic in the number of maps. Every operation sees the same lines as without.
#pragma once

#include <bitset>
#include <cstdint>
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
    StringList(const StringList&) = default;
    StringList& operator=(const StringList&) = default;
    // A list moved from is empty.
    StringList(StringList&& other) noexcept { *this = std::move(other); }
    StringList& operator=(StringList&& other) noexcept;
    ~StringList() = default;

    int Count() const { return static_cast<int>(lines_.size() + held_); }
    // Get/Put/Insert/Delete check the index and throw quiltera::Error when it is out of range
    // (Insert accepts Count(), which appends).
    const std::string& Get(int i) const;
    void Put(int i, std::string line);
    void Insert(int i, std::string line);
    // Inserts several lines at once before line i; i may be Count(). Costs the inserted lines,
    // not the lines below, when i is where an earlier insertion ended (or the end).
    void InsertLines(int i, std::vector<std::string> lines);
    void Delete(int i);
    // Deletes `count` lines from i on (clipped at the end); i may be Count(). A negative count
    // or an index outside 0..Count() throws quiltera::Error.
    void DeleteLines(int i, int count);
    void Add(std::string line);
    void Clear();
    // The first line equal to `text` with letter case ignored (EqualsIgnoreCase), or -1.
    int IndexOf(std::string_view text) const;

    // All lines as one vector (the held blocks are put in place first). The vector shows later
    // insertions only when asked for again.
    const std::vector<std::string>& Lines() const;
    std::vector<std::string>& Lines();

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

    friend bool operator==(const StringList& a, const StringList& b) {
        return a.Lines() == b.Lines();
    }

private:
    // Lines that stand, in the list, before lines_[at] (at == lines_.size(): at the end).
    struct Held {
        std::size_t at;
        std::vector<std::string> lines;
        // What IndexOf skips a block by: bit min(size, 63) of each line's size, and each
        // line's first byte, letter case folded (a replaced line's may stay).
        std::uint64_t sizes = 0;
        std::bitset<256> firsts;

        void Note(std::string_view line);
        // False when no line of the block can equal `text`, letter case ignored.
        bool MayHold(std::string_view text) const;
    };
    // Where line i is: blocks_[block].lines[index], or lines_[index] when block is npos.
    struct Place {
        std::size_t block;
        std::size_t index;
    };
    Place Find(std::size_t i) const;
    // Calls visit(line) for every line in order.
    template <typename Visit>
    void ForEach(Visit visit) const;
    void Hold(std::size_t i, std::vector<std::string> lines);
    // Puts the held blocks in place. Const: the lines stay the same.
    void Flatten() const;

    mutable std::vector<std::string> lines_;
    mutable std::vector<Held> blocks_;  // in list order
    mutable std::size_t held_ = 0;      // lines in blocks_
};

}  // namespace quiltera
