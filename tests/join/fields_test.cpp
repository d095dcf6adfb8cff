/*
 * Checks reading and replacing one numbered field of a text, counted from 1, on a shared table:
 * each row goes through GetField and then ReplaceField with the same number and separator. Fields
 * are parted either by runs of blanks or by a given separator character, and replacing must leave
 * the rest of the text as it was.
 */
#include "join/fields.h"

#include <gtest/gtest.h>

namespace quiltera {
namespace {

constexpr std::optional<char> kBlanks = std::nullopt;

TEST(Fields, GetAndReplace) {
    struct Case {
        std::string text;
        int number;
        std::optional<char> separator;
        std::string field;
        std::string replaced;  // with the field replaced by "NEW"
    };
    // A number past the last field reads as empty, and replacing it appends the new text without
    // adding a separator, so "4 Roads" with field 3 becomes "4 RoadsNEW". Two commas in a row do
    // enclose an empty field, while several blanks in a row part two fields just once.
    const Case cases[] = {
        {"4 Roads 12 0 1", 2, kBlanks, "Roads", "4 NEW 12 0 1"},
        {"4 Roads 12", 1, kBlanks, "4", "NEW Roads 12"},
        {"4 Roads 12", 3, kBlanks, "12", "4 Roads NEW"},
        {"  4\t Roads  12", 2, kBlanks, "Roads", "  4\t NEW  12"},
        {"Water", 1, kBlanks, "Water", "NEW"},
        {"  Water  ", 1, kBlanks, "Water", "  NEW  "},
        {"4 Roads", 3, kBlanks, "", "4 RoadsNEW"},
        {"4 Roads ", 3, kBlanks, "", "4 Roads NEW"},
        {"", 1, kBlanks, "", "NEW"},
        {"Caf\xE9 x", 1, kBlanks, "Caf\xE9", "NEW x"},
        {"a\xA0"
         "b c",
         1, kBlanks,
         "a\xA0"
         "b",
         "NEW c"},  // 0xA0 is no blank
        // With a separator, blanks before it belong to the field, blanks after it don't.
        {"Cities ,12", 1, ',', "Cities ", "NEW,12"},
        {"  Cities,5", 1, ',', "Cities", "  NEW,5"},
        {"Cities, 12 ,x", 2, ',', "12 ", "Cities, NEW,x"},
        {"a b,c", 1, ',', "a b", "NEW,c"},
        {"Cities", 2, ',', "", "CitiesNEW"},
        {"a,,c", 2, ',', "", "a,NEW,c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " field " + std::to_string(c.number));
        EXPECT_EQ(GetField(c.text, c.number, c.separator), c.field);
        EXPECT_EQ(ReplaceField(c.text, c.number, "NEW", c.separator), c.replaced);
    }
}

}  // namespace
}  // namespace quiltera
