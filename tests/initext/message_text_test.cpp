#include "initext/message_text.h"

#include <gtest/gtest.h>

#include <string>

#include "error/error.h"

namespace quiltera {
namespace {

TEST(MessageBytes, EscapesControlBytesOnly) {
    struct Case {
        std::string bytes, shown;
    };
    const Case cases[] = {
        {"plain 12", "plain 12"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\t\r\n", "\\x09\\x0D\\x0A"},
        {"\x1F\x7F", "\\x1F\\x7F"},
        // The five bytes Windows-1252 leaves undefined would come out as C1 controls.
        {"\x81\x8D\x8F\x90\x9D", "\\x81\\x8D\\x8F\\x90\\x9D"},
        // Letters of Windows-1252 and the no-break space stay, as UTF-8; so does a backslash.
        {"caf\xE9 \x80\xA0\\x", "caf\xC3\xA9 \xE2\x82\xAC\xC2\xA0\\x"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(MessageBytes(c.bytes), c.shown);
    }
}

TEST(MessageUtf8, EscapesControlsAndWhatIsNotUtf8) {
    struct Case {
        std::string text, shown;
    };
    const Case cases[] = {
        {"/maps/caf\xC3\xA9 \xE6\x97\xA5", "/maps/caf\xC3\xA9 \xE6\x97\xA5"},
        {"a\nb\tc", "a\\x0Ab\\x09c"},
        {std::string("x\0\x7F", 3), "x\\x00\\x7F"},
        // A Windows-1252 byte, an overlong slash, a surrogate, a cut character.
        {"\xE9t\xE9", "\\xE9t\\xE9"},
        {"\xC0\xAF", "\\xC0\\xAF"},
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"\xE6\x97", "\\xE6\\x97"},
        {"back\\slash", "back\\slash"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(MessageUtf8(c.text), c.shown);
    }
}

TEST(ConversionError, TakesItsLineAndPlaceWithoutLosingTheReason) {
    const ConversionError error("\"x\" is not a valid integer value");
    EXPECT_EQ(error.Line(), -1);
    const ConversionError placed = error.OnLine(11).In(FileLinePlace("/maps/Coast/export.cfg", 11));
    EXPECT_EQ(std::string(placed.what()),
              "\"x\" is not a valid integer value in \"/maps/Coast/export.cfg\", line 12");
    EXPECT_EQ(placed.Reason(), "\"x\" is not a valid integer value");
    EXPECT_EQ(placed.Line(), 11);
}

}  // namespace
}  // namespace quiltera
