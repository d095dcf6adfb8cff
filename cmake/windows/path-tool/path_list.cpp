/*
 * Edits a PATH value as plain text by splitting it at each ";" and comparing entries one by one.
 * Adding appends to the original text, while removing joins the kept entries again, so empty
 * entries must survive the split.
 */
#include "path_list.h"

#include <cstddef>
#include <vector>

namespace quiltera::path_tool {
namespace {

// Folds only A-Z, whatever the locale; other letters must match exactly.
wchar_t Folded(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

bool SameEntry(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Folded(a[i]) != Folded(b[i])) return false;
    }
    return true;
}

std::vector<std::wstring> Entries(const std::wstring& path) {
    std::vector<std::wstring> entries;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find(L';', start);
        // For the last entry end is npos, and substr cuts the huge length to what is left. "a;"
        // gives "a" and "", and an empty path gives one empty entry.
        entries.push_back(path.substr(start, end - start));
        if (end == std::wstring::npos) return entries;
        start = end + 1;
    }
}

}  // namespace

bool HasEntry(const std::wstring& path, const std::wstring& folder) {
    for (const auto& entry : Entries(path)) {
        if (SameEntry(entry, folder)) return true;
    }
    return false;
}

std::wstring WithEntry(const std::wstring& path, const std::wstring& folder) {
    if (HasEntry(path, folder)) return path;
    if (path.empty()) return folder;
    if (path.back() == L';') return path + folder + L';';
    return path + L';' + folder;
}

std::wstring WithoutEntry(const std::wstring& path, const std::wstring& folder) {
    std::wstring kept;
    // kept.empty() couldn't stand in for this flag: in ";a" the first kept entry is empty and its
    // ";" must stay.
    bool first = true;
    for (const auto& entry : Entries(path)) {
        if (SameEntry(entry, folder)) continue;
        if (!first) kept += L';';
        kept += entry;
        first = false;
    }
    return kept;
}

}  // namespace quiltera::path_tool
