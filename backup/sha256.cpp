#include "backup/sha256.h"

#include <array>
#include <cstdint>
#include <string>

#include "error/error.h"

#ifdef _WIN32
#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>
#else
// The digest's own functions, deprecated in OpenSSL 3 in favour of EVP: EVP loads the default
// provider, which costs a join 1.7 MiB of its memory for one algorithm it knows in advance.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>
#endif

namespace quiltera {
namespace {

constexpr std::size_t kDigestBytes = 32;
using Digest = std::array<unsigned char, kDigestBytes>;

#ifdef _WIN32
// The provider is opened once; CNG lets its handle be used by several threads at a time.
class Sha256Provider {
public:
    Sha256Provider() {
        if (!BCRYPT_SUCCESS(
                BCryptOpenAlgorithmProvider(&handle_, BCRYPT_SHA256_ALGORITHM, nullptr, 0)))
            handle_ = nullptr;
    }
    ~Sha256Provider() {
        if (handle_) BCryptCloseAlgorithmProvider(handle_, 0);
    }
    Sha256Provider(const Sha256Provider&) = delete;
    Sha256Provider& operator=(const Sha256Provider&) = delete;
    BCRYPT_ALG_HANDLE Handle() const { return handle_; }

private:
    BCRYPT_ALG_HANDLE handle_ = nullptr;
};

Digest Compute(std::string_view bytes) {
    static const Sha256Provider provider;
    if (!provider.Handle()) throw Error("SHA-256 isn't available from CNG");
    // BCryptHash takes a ULONG length; no map file comes near 4 GiB.
    if (bytes.size() > 0xFFFFFFFFu) throw Error("SHA-256: the text is too large");
    Digest digest{};
    const NTSTATUS status = BCryptHash(
        provider.Handle(), nullptr, 0, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
        static_cast<ULONG>(bytes.size()), digest.data(), static_cast<ULONG>(digest.size()));
    if (!BCRYPT_SUCCESS(status))
        throw Error("SHA-256 failed (CNG status " + std::to_string(static_cast<long>(status)) +
                    ")");
    return digest;
}
#else
Digest Compute(std::string_view bytes) {
    static_assert(SHA256_DIGEST_LENGTH == kDigestBytes);
    Digest digest{};
    SHA256_CTX context;
    if (SHA256_Init(&context) != 1 || SHA256_Update(&context, bytes.data(), bytes.size()) != 1 ||
        SHA256_Final(digest.data(), &context) != 1)
        throw Error("SHA-256 failed in libcrypto");
    return digest;
}
#endif

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * kDigestBytes);
    for (const unsigned char byte : Compute(bytes)) {
        hex += kHex[byte >> 4];
        hex += kHex[byte & 0xF];
    }
    return hex;
}

}  // namespace quiltera
