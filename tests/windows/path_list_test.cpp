// The installer's PATH edit as texts: what is added comes out again, the rest stays as it was.
#include <gtest/gtest.h>

#include <string>

#include "path_list.h"

namespace quiltera::path_tool {
namespace {

const std::wstring kBin = L"C:\\Program Files\\Quiltera\\bin";

TEST(PathList, AddingAndRemovingGivesBackTheValueAsItWas) {
    const std::wstring longPath = std::wstring(3000, L'x') + L";C:\\Tools";
    // The closing semicolon decides the form: "C:\Tools" gets the entry at its end, while
    // "C:\Tools;" gets it with a semicolon after it. That difference lets the removal give back
    // each value exactly. Empty entries and unexpanded variables must pass through untouched.
    const struct {
        std::wstring before, added;
    } cases[] = {
        {L"", kBin},
        {L"C:\\Tools", L"C:\\Tools;" + kBin},
        {L"C:\\Tools;", L"C:\\Tools;" + kBin + L";"},
        {L";C:\\Tools;;D:\\x", L";C:\\Tools;;D:\\x;" + kBin},
        {L"%USERPROFILE%\\bin", L"%USERPROFILE%\\bin;" + kBin},
        {longPath, longPath + L";" + kBin},
    };
    for (const auto& c : cases) {
        const auto added = WithEntry(c.before, kBin);
        EXPECT_EQ(added, c.added);
        EXPECT_TRUE(HasEntry(added, kBin));
        EXPECT_EQ(WithoutEntry(added, kBin), c.before);
    }
}

TEST(PathList, AnEntryAlreadyThereIsFoundWhateverItsCase) {
    const std::wstring path = L"C:\\Tools;c:\\program files\\QUILTERA\\bin;D:\\x";
    EXPECT_TRUE(HasEntry(path, kBin));
    // The match ignores case, so adding returns the value unchanged instead of appending a second
    // spelling.
    EXPECT_EQ(WithEntry(path, kBin), path);
    EXPECT_EQ(WithoutEntry(path, kBin), L"C:\\Tools;D:\\x");
    // A longer or shorter folder is another entry.
    for (const std::wstring& other :
         {std::wstring(L"C:\\Program Files\\Quiltera"), kBin + L"\\x", kBin + L" "})
        EXPECT_FALSE(HasEntry(L"C:\\Tools;" + other, kBin));
    // Every copy goes, at the start and at the end alike, and no stray semicolon is left.
    EXPECT_EQ(WithoutEntry(kBin + L";C:\\Tools;" + kBin, kBin), L"C:\\Tools");
}

}  // namespace
}  // namespace quiltera::path_tool
