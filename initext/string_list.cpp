/*
 * Keeps a text as a list of lines, each a view into byte blocks that the list owns. Bytes once
 * placed stay where they are until the list is cleared or replaced: changing a line adds new bytes
 * and points the line at them. Lines inserted in the middle are first held in blocks beside the
 * main vector, so that repeated insertions needn't shift everything behind them. Reads, searches
 * and output walk both in list order, while deletion, comparison and an excess of blocks merge
 * them into the main vector.
 */
#include "initext/string_list.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "error/error.h"
#include "initext/text_case.h"
#include "os/atomic_file.h"

namespace quiltera {
namespace {

// `limit` is the highest index allowed: Count() - 1 for an existing line, which refuses every
// index on an empty list, and Count() where inserting at the end is valid.
void CheckIndex(int i, int limit, int count) {
    if (i < 0 || i > limit) {
        throw Error("Line index " + std::to_string(i) + " out of range (the list holds " +
                    std::to_string(count) + " lines)");
    }
}

// More blocks than this are put in place first: each access walks them.
constexpr std::size_t kMaxBlocks = 16;

// Sizes from 63 up share the top bit, since a shift by 64 or more would be undefined.
std::uint64_t SizeBit(std::size_t size) {
    return std::uint64_t{1} << std::min<std::size_t>(size, 63);
}

// Room for lines put or added one by one: each block twice the last, up to a size that keeps
// the blocks of a large list few, so that a short list doesn't hold much more than it needs.
constexpr std::size_t kFirstBlockBytes = 256;
// With doubling from 256 bytes this size is reached after eight steps; a single larger request
// still gets a block of its own size.
constexpr std::size_t kBlockBytes = std::size_t{64} * 1024;

// Inserts before `at`, growing by half rather than doubling: a join inserts section after
// section, and doubling would hold up to twice the line slots it needs. Still linear.
template <typename Line>
void InsertInto(std::vector<Line>& into, std::size_t at, std::vector<Line>& lines) {
    const std::size_t needed = into.size() + lines.size();
    if (needed > into.capacity()) into.reserve(std::max(needed, into.size() + into.size() / 2));
    into.insert(into.begin() + static_cast<std::ptrdiff_t>(at), lines.begin(), lines.end());
}

}  // namespace

// Marks are only added, not taken back when Put replaces a line, so they may cover lines that are
// gone but don't miss one that is there.
void StringList::Held::Note(std::string_view line) {
    sizes |= SizeBit(line.size());
    if (!line.empty()) firsts.set(FoldCase(static_cast<unsigned char>(line[0])));
}

// False is certain and lets IndexOf skip the block; true only means that the lines must be
// compared. The first byte is folded as in Note, or a match in another letter case would be
// missed.
bool StringList::Held::MayHold(std::string_view text) const {
    if ((sizes & SizeBit(text.size())) == 0) return false;
    return text.empty() || firsts.test(FoldCase(static_cast<unsigned char>(text[0])));
}

StringList::StringList(const std::vector<std::string>& lines) { InsertLines(0, lines); }

// Copies only the bytes that lines still point to, so text replaced by Put is left behind, and the
// copy starts without blocks. The views have to be made anew by Keep, as those of `other` point
// into its own bytes.
StringList::StringList(const StringList& other) {
    std::size_t bytes = 0;
    other.ForEach([&bytes](Line line) { bytes += line.size(); });
    ReserveBytes(bytes);
    lines_.reserve(static_cast<std::size_t>(other.Count()));
    other.ForEach([this](Line line) { lines_.push_back(Keep(line)); });
}

StringList& StringList::operator=(const StringList& other) {
    // The copy is complete before anything here changes, so an exception while copying leaves this
    // list as it was.
    if (this != &other) *this = StringList(other);
    return *this;
}

StringList& StringList::operator=(StringList&& other) noexcept {
    if (this == &other) return *this;
    bytes_ = std::move(other.bytes_);
    lines_ = std::move(other.lines_);
    blocks_ = std::move(other.blocks_);
    // `held_` has to match the lines in `blocks_`, which `other` loses as well.
    held_ = std::exchange(other.held_, 0);
    other.bytes_.clear();
    other.lines_.clear();
    other.blocks_.clear();
    return *this;
}

void StringList::ReserveBytes(std::size_t bytes) {
    if (bytes == 0) return;
    if (!bytes_.empty()) {
        const std::string& last = *bytes_.back();
        // Only the last block is ever filled further; room left in earlier ones stays unused.
        if (last.capacity() - last.size() >= bytes) return;
    }
    const std::size_t grown =
        bytes_.empty() ? kFirstBlockBytes : std::min(kBlockBytes, 2 * bytes_.back()->capacity());
    auto block = std::make_unique<std::string>();
    block->reserve(std::max(bytes, grown));
    bytes_.push_back(std::move(block));
}

// Frees spare line slots only. The byte blocks are left alone, because reallocating one would
// leave its lines pointing at freed memory.
void StringList::ShrinkToFit() {
    lines_.shrink_to_fit();
    for (Held& block : blocks_) block.lines.shrink_to_fit();
}

// ReserveBytes must come first: an append beyond the capacity would move the block and break every
// view into it. `bytes` may itself be a line of this list, since its storage stays put.
StringList::Line StringList::Keep(std::string_view bytes) {
    if (bytes.empty()) return {};
    ReserveBytes(bytes.size());
    std::string& block = *bytes_.back();
    const std::size_t at = block.size();
    block.append(bytes);  // within its capacity: nothing moves
    return {block.data() + at, bytes.size()};
}

StringList::Place StringList::Find(std::size_t i) const {
    std::size_t shift = 0;
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        const std::size_t start = blocks_[b].at + shift;
        if (i < start) break;
        if (i < start + blocks_[b].lines.size()) return {b, i - start};
        shift += blocks_[b].lines.size();
    }
    return {std::string::npos, i - shift};
}

std::string_view StringList::Get(int i) const {
    CheckIndex(i, Count() - 1, Count());
    const Place place = Find(static_cast<std::size_t>(i));
    if (place.block == std::string::npos) return lines_[place.index];
    return blocks_[place.block].lines[place.index];
}

void StringList::Put(int i, std::string_view line) {
    CheckIndex(i, Count() - 1, Count());
    // The old bytes stay in their block, so a view obtained from Get earlier still reads the old
    // text.
    const Line kept = Keep(line);
    const Place place = Find(static_cast<std::size_t>(i));
    if (place.block == std::string::npos) {
        lines_[place.index] = kept;
        return;
    }
    Held& block = blocks_[place.block];
    block.Note(kept);
    block.lines[place.index] = kept;
}

void StringList::Insert(int i, std::string_view line) {
    CheckIndex(i, Count(), Count());
    Hold(static_cast<std::size_t>(i), {Keep(line)});
}

void StringList::InsertLines(int i, StringList lines) {
    CheckIndex(i, Count(), Count());
    if (lines.Count() == 0) return;
    lines.Flatten();
    // Moving the owning pointers leaves the strings themselves in place, so the views of `lines`
    // stay valid without copying any text.
    for (auto& block : lines.bytes_) bytes_.push_back(std::move(block));
    Hold(static_cast<std::size_t>(i), std::move(lines.lines_));
}

void StringList::InsertLines(int i, const std::vector<std::string>& lines) {
    CheckIndex(i, Count(), Count());
    if (lines.empty()) return;
    std::size_t bytes = 0;
    for (const auto& line : lines) bytes += line.size();
    ReserveBytes(bytes);
    std::vector<Line> kept;
    kept.reserve(lines.size());
    for (const auto& line : lines) kept.push_back(Keep(line));
    Hold(static_cast<std::size_t>(i), std::move(kept));
}

// `i` counts lines of the whole list, while a block's `at` counts only those of `lines_`.
void StringList::Hold(std::size_t i, std::vector<Line> lines) {
    std::size_t shift = 0;
    std::size_t b = 0;
    for (; b < blocks_.size(); ++b) {
        Held& block = blocks_[b];
        const std::size_t start = block.at + shift;
        if (i < start) break;
        // Where a block ends, its lines and the new ones stand side by side: it takes them.
        if (i <= start + block.lines.size()) {
            for (const auto line : lines) block.Note(line);
            held_ += lines.size();
            InsertInto(block.lines, i - start, lines);
            return;
        }
        shift += block.lines.size();
    }
    // Larger than the `at` of the blocks before `b` and smaller than that of block `b`, so the
    // blocks stay sorted with no two at one place, which Find and Flatten rely on.
    const std::size_t at = i - shift;
    if (at == lines_.size() && b == blocks_.size()) {
        InsertInto(lines_, at, lines);
    } else if (blocks_.size() < kMaxBlocks) {
        held_ += lines.size();
        Held block{at, std::move(lines), 0, {}};
        for (const auto line : block.lines) block.Note(line);
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b), std::move(block));
    } else {
        // No block is left after this, so `i` itself, not `at`, is the place in `lines_`.
        Flatten();
        InsertInto(lines_, i, lines);
    }
}

// Changes how the lines are stored, not their order or text, which is why it can run on a const
// list. Views from Get stay valid, as they point into the byte blocks and not into `lines_`.
void StringList::Flatten() const {
    if (blocks_.empty()) return;
    std::vector<Line> all;
    all.reserve(lines_.size() + held_);
    const auto move = [&all](auto begin, auto end) { all.insert(all.end(), begin, end); };
    std::size_t from = 0;
    for (Held& block : blocks_) {
        move(lines_.begin() + static_cast<std::ptrdiff_t>(from),
             lines_.begin() + static_cast<std::ptrdiff_t>(block.at));
        move(block.lines.begin(), block.lines.end());
        from = block.at;
    }
    move(lines_.begin() + static_cast<std::ptrdiff_t>(from), lines_.end());
    lines_ = std::move(all);
    blocks_.clear();
    held_ = 0;
}

std::vector<std::string> StringList::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(Count()));
    ForEach([&lines](Line line) { lines.emplace_back(line); });
    return lines;
}

void StringList::Add(std::string_view line) {
    const Line kept = Keep(line);
    // A block at the very end comes after all of `lines_`, so a line pushed there would land
    // before the block instead of last.
    if (!blocks_.empty() && blocks_.back().at == lines_.size()) {
        Held& last = blocks_.back();
        last.Note(kept);
        last.lines.push_back(kept);
        ++held_;
    } else {
        lines_.push_back(kept);
    }
}

void StringList::Clear() {
    bytes_.clear();
    lines_.clear();
    blocks_.clear();
    held_ = 0;
}

void StringList::Delete(int i) {
    CheckIndex(i, Count() - 1, Count());
    Flatten();
    lines_.erase(lines_.begin() + i);
}

void StringList::DeleteLines(int i, int count) {
    CheckIndex(i, Count(), Count());
    if (count < 0)
        throw Error("Cannot delete a negative number of lines (" + std::to_string(count) + ")");
    Flatten();
    // Compared by subtraction because `i + count` could overflow. With 10 lines, `i` 8 and `count`
    // 5, the end is 10 and two lines go.
    const int end = count > Count() - i ? Count() : i + count;
    lines_.erase(lines_.begin() + i, lines_.begin() + end);
}

int StringList::IndexOf(std::string_view text) const {
    // The size first: a search over a merged configuration passes a hundred thousand lines,
    // and most of them stand in blocks that hold no line of that size.
    const auto search = [text](const std::vector<Line>& lines, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            if (lines[i].size() == text.size() && EqualsIgnoreCase(lines[i], text)) return i;
        }
        return std::string::npos;
    };
    // Walks the stretches of `lines_` and the blocks between them in list order, so the first
    // match in the whole list is returned.
    std::size_t from = 0;
    std::size_t shift = 0;
    for (const Held& block : blocks_) {
        const std::size_t found = search(lines_, from, block.at);
        if (found != std::string::npos) return static_cast<int>(found + shift);
        if (block.MayHold(text)) {
            const std::size_t inBlock = search(block.lines, 0, block.lines.size());
            if (inBlock != std::string::npos) return static_cast<int>(block.at + shift + inBlock);
        }
        from = block.at;
        shift += block.lines.size();
    }
    const std::size_t found = search(lines_, from, lines_.size());
    return found == std::string::npos ? -1 : static_cast<int>(found + shift);
}

void StringList::SplitInto(std::string_view bytes) {
    const char* data = bytes.data();
    const std::size_t size = bytes.size();
    // Sized once for the usual line ends; memchr finds them far faster than a byte loop.
    lines_.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    const auto find = [data](char c, std::size_t from, std::size_t to) {
        const void* at = std::memchr(data + from, c, to - from);
        return at ? static_cast<std::size_t>(static_cast<const char*>(at) - data) : to;
    };
    std::size_t lf = find('\n', 0, size);
    for (std::size_t start = 0; start < size;) {
        // Looked up again only once passed, so that many lone CRs before a distant LF don't cause
        // a new scan for it at each line.
        if (lf < start) lf = find('\n', start, size);
        const std::size_t end = find('\r', start, lf);
        lines_.push_back(bytes.substr(start, end - start));
        if (end == size) break;
        // CR LF counts as one line end, a lone CR or LF as one each. "a\r\nb" gives "a" and "b"; a
        // line end at the very end adds no empty line.
        start = end + ((data[end] == '\r' && end + 1 < size && data[end + 1] == '\n') ? 2 : 1);
    }
}

StringList StringList::FromText(std::string_view bytes) { return FromText(std::string(bytes)); }

StringList StringList::FromText(std::string&& bytes) {
    StringList list;
    if (bytes.empty()) return list;
    // The string is moved to its final place before it is split: a short string keeps its
    // characters inside the object, so views taken earlier would dangle.
    list.bytes_.push_back(std::make_unique<std::string>(std::move(bytes)));
    list.SplitInto(*list.bytes_.back());
    return list;
}

template <typename Visit>
void StringList::ForEach(Visit visit) const {
    std::size_t from = 0;
    for (const Held& block : blocks_) {
        for (std::size_t i = from; i < block.at; ++i) visit(lines_[i]);
        for (const auto line : block.lines) visit(line);
        from = block.at;
    }
    for (std::size_t i = from; i < lines_.size(); ++i) visit(lines_[i]);
}

std::string StringList::ToText() const {
    // In place, without putting the blocks together: the text is the large one here.
    std::size_t size = 0;
    // Two more for the CR LF that follows every line, the last one included, whatever line ends
    // the text was loaded with.
    ForEach([&size](Line line) { size += line.size() + 2; });
    std::string text;
    text.reserve(size);
    ForEach([&text](Line line) {
        text += line;
        text += "\r\n";
    });
    return text;
}

bool operator==(const StringList& a, const StringList& b) {
    if (a.Count() != b.Count()) return false;
    // Once both are merged, equal lists have equal vectors, however their lines were inserted; the
    // views compare by content.
    a.Flatten();
    b.Flatten();
    return a.lines_ == b.lines_;
}

// The new list is built completely before it replaces this one, so an exception on the way leaves
// the old lines in place.
void StringList::LoadFromFile(const std::filesystem::path& file) {
    *this = FromText(ReadFileBytes(file));
}

void StringList::SaveToFile(const std::filesystem::path& file) const {
    WriteFileAtomic(file, ToText());
}

}  // namespace quiltera
