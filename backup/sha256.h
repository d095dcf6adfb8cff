// The SHA-256 digest of a run's written texts, as its backup set records them: from OpenSSL's
// libcrypto on Linux and from the system's CNG (BCryptHash) on Windows, behind this one
// function.
#pragma once

#include <string>
#include <string_view>

namespace quiltera {

// The SHA-256 digest of `bytes` as 64 lower-case hex digits. Throws quiltera::Error when the
// platform's library fails.
std::string Sha256Hex(std::string_view bytes);

}  // namespace quiltera
