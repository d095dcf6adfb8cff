// The failures of the disk's operations, as FileError `Cannot <verb> "<place>": <reason>`.
#pragma once

#include <filesystem>
#include <system_error>

namespace quiltera {

[[noreturn]] void FailOn(const char* verb, const std::filesystem::path& place,
                         std::error_code reason);
// The same with an errno value.
[[noreturn]] void FailOn(const char* verb, const std::filesystem::path& place, int error);

}  // namespace quiltera
