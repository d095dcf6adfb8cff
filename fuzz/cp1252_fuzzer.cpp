// Windows-1252 and UTF-8: every byte text survives the round trip, and every UTF-8 text that
// has a Windows-1252 form converts back to itself.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "initext/cp1252.h"

using namespace quiltera;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto back = Utf8ToCp1252(Cp1252ToUtf8(bytes));
    fuzz::Check(back && *back == bytes, "Windows-1252 round trip");
    if (const auto cp1252 = Utf8ToCp1252(bytes))
        fuzz::Check(Cp1252ToUtf8(*cp1252) == bytes, "UTF-8 round trip");
    return 0;
}
