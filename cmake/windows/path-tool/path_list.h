// Adding a folder to a PATH value and taking it out again, as texts: whatever else the value
// holds (its other entries, their order, empty entries, a last ";") is kept exactly, however
// long the value is, so that taking out what was added gives back the value as it was.
#pragma once

#include <string>

namespace quiltera::path_tool {

// Whether the entries of `path` (separated by ";") include `folder`, letter case of A-Z
// ignored (Windows compares them so).
bool HasEntry(const std::wstring& path, const std::wstring& folder);

// `path` with `folder` as its last entry; `path` itself when it has it already. A value that
// ends in ";" gets the entry and a ";" after it, so RemoveEntry finds that ";" again.
std::wstring WithEntry(const std::wstring& path, const std::wstring& folder);

// `path` without any entry equal to `folder` (as HasEntry compares) and without the ";" that
// joined each to the entry before it (or, for a first entry, to the one after it).
std::wstring WithoutEntry(const std::wstring& path, const std::wstring& folder);

}  // namespace quiltera::path_tool
