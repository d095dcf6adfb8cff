// An ordered list of 8-bit lines, addressed from 0: the form in which every text file the
// program edits is held. Lines keep every byte (NUL and 0x80..0xFF included); a line holds no
// line end.
//
// The bytes of the lines live in a few large blocks owned by the list, not in one string per
// line: a join's merged configuration holds a hundred thousand lines, and a heap block for
// each would cost it more memory than its text and much of its time. A view that Get returns
// stays valid, with the bytes it showed, until the list is cleared, assigned to or destroyed;
// so do the bytes of lines replaced or deleted (a copy holds only its own lines).
//
// Lines inserted in the middle are held aside in a few blocks until something needs the lines
// in one sequence (a deletion, comparison): a join inserts the entries of three sections into
// one large list once per map, and shifting every line below each time would make it
// quadratic in the number of maps. Every operation sees the same lines as without.
#pragma once

#include <bitset>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quiltera {

class StringList {
public:
    StringList() = default;
    explicit StringList(const std::vector<std::string>& lines);
    // A copy holds its lines in one block of its own.
    StringList(const StringList& other);
    StringList& operator=(const StringList& other);
    // A list moved from is empty.
    StringList(StringList&& other) noexcept { *this = std::move(other); }
    StringList& operator=(StringList&& other) noexcept;
    ~StringList() = default;

    int Count() const { return static_cast<int>(lines_.size() + held_); }
    // Get/Put/Insert/Delete check the index and throw quiltera::Error when it is out of range
    // (Insert accepts Count(), which appends).
    std::string_view Get(int i) const;
    void Put(int i, std::string_view line);
    void Insert(int i, std::string_view line);
    // Inserts several lines at once before line i; i may be Count(). Costs the inserted lines,
    // not the lines below, when i is where an earlier insertion ended (or the end). The list
    // given takes no copy of its bytes: it hands them over.
    void InsertLines(int i, StringList lines);
    void InsertLines(int i, const std::vector<std::string>& lines);
    void Delete(int i);
    // Deletes `count` lines from i on (clipped at the end); i may be Count(). A negative count
    // or an index outside 0..Count() throws quiltera::Error.
    void DeleteLines(int i, int count);
    void Add(std::string_view line);
    // Room for `bytes` more bytes of lines added or put, so that a list built line by line of
    // a known size takes one block.
    void ReserveBytes(std::size_t bytes);
    // Gives back the room kept for more lines: a list that grew by many insertions and stays
    // as it is for a while (a join's merged configuration) would hold a quarter more.
    void ShrinkToFit();
    void Clear();
    // The first line equal to `text` with letter case ignored (EqualsIgnoreCase), or -1.
    int IndexOf(std::string_view text) const;

    // A copy of all lines, one string each.
    std::vector<std::string> Lines() const;

    // Splits at CR LF, a lone LF and a lone CR; a last line without a line end still counts;
    // an empty text gives no lines. Every other byte stays in its line. A text handed over
    // becomes the list's block as it is.
    static StringList FromText(std::string_view bytes);
    static StringList FromText(std::string&& bytes);
    static StringList FromText(const char* bytes) { return FromText(std::string_view(bytes)); }
    // Every line followed by CR LF.
    std::string ToText() const;

    // Replaces the lines with those of the whole file, split as FromText does. Throws
    // quiltera::Error naming the file and the reason when it can't be read (the list is then
    // unchanged).
    void LoadFromFile(const std::filesystem::path& file);
    // Replaces (or creates) the file with ToText() through WriteFileAtomic: on any failure the
    // old file stays as it was and quiltera::Error names the file and the reason.
    void SaveToFile(const std::filesystem::path& file) const;

    friend bool operator==(const StringList& a, const StringList& b);

private:
    using Line = std::string_view;  // into one of bytes_

    // Lines that stand, in the list, before lines_[at] (at == lines_.size(): at the end).
    struct Held {
        std::size_t at;
        std::vector<Line> lines;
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
    void Hold(std::size_t i, std::vector<Line> lines);
    // Puts the held blocks in place. Const: the lines stay the same.
    void Flatten() const;
    // A copy of `bytes` in the list's own blocks.
    Line Keep(std::string_view bytes);
    void SplitInto(std::string_view bytes);

    // The blocks the lines' bytes live in. Each string is made once at its final capacity and
    // only appended to within it, so the bytes never move.
    std::vector<std::unique_ptr<std::string>> bytes_;
    mutable std::vector<Line> lines_;
    mutable std::vector<Held> blocks_;  // in list order
    mutable std::size_t held_ = 0;      // lines in blocks_
};

}  // namespace quiltera
