// The text helpers and the standard error display.
#include <stdexcept>

#include <gtest/gtest.h>

#include "error/error.h"
#include "gui/common/dialogs.h"
#include "gui/common/error_display.h"
#include "gui/common/text_codec.h"
#include "scripted_dialogs.h"

namespace quiltera::testing {
namespace {

TEST(TextCodec, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    // Starts at zero, so a null byte inside the text has to survive too; 256 characters for 256
    // bytes means one character per byte.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const QString shown = FromFileText(all);
    EXPECT_EQ(shown.size(), 256);
    EXPECT_EQ(ToFileText(shown), all);
}

TEST(TextCodec, Cases) {
    EXPECT_EQ(FromFileText("C\xF4te \x80"), QStringLiteral("Côte €"));
    EXPECT_EQ(ToFileText(QStringLiteral("Côte €")), std::string("C\xF4te \x80"));
    // Cyrillic letters have no place in Windows-1252, so the conversion gives no text at all
    // instead of replacement characters.
    EXPECT_EQ(ToFileText(QStringLiteral("Карта")), std::nullopt);
    // Messages: UTF-8 directory texts stay readable; file text that isn't UTF-8 is Windows-1252.
    EXPECT_EQ(FromMessageText("JOIN FAIL: map /m/C\xC3\xB4te"),
              QStringLiteral("JOIN FAIL: map /m/Côte"));
    // The byte F4 followed by "t" can't be UTF-8, so this message takes the Windows-1252 route.
    EXPECT_EQ(FromMessageText("value \"C\xF4te\""), QStringLiteral("value \"Côte\""));
}

TEST(ErrorDisplay, ShowsWhatEscapesAndReportsIt) {
    struct Case {
        const char* name;
        std::function<void()> work;
        bool returns;
        QStringList shown;
    };
    const Case cases[] = {
        {"normal return", [] {}, true, {}},
        {"project error",
         [] { throw Error("Cannot read /m/map.ini: no such file"); },
         false,
         {"Cannot read /m/map.ini: no such file"}},
        {"standard exception", [] { throw std::out_of_range("index 7"); }, false, {"index 7"}},
        {"anything else", [] { throw 42; }, false, {"Unknown error"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh dialogs for each case, so `errors` holds only what this case showed.
        ScriptedDialogs dialogs;
        SetAppDialogs(&dialogs);
        // Work that ends normally gives true and shows nothing; whatever is thrown, even an int,
        // is turned into false and one message.
        EXPECT_EQ(RunGuarded(nullptr, c.work), c.returns);
        EXPECT_EQ(dialogs.errors, c.shown);
        // `dialogs` ends with this pass of the loop, so its pointer is taken back first.
        SetAppDialogs(nullptr);
    }
}

}  // namespace
}  // namespace quiltera::testing
