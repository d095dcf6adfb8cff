// The steps of the real directory chooser that run without a modal box.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/directory_chooser.h"
#include "initext/error.h"

namespace quiltera::testing {
namespace {

// Trailing separators go, however many there are, except where they make up the root itself: "/"
// and "C:/" keep theirs.
TEST(DirectoryChooser, ReturnedPathIsNativeWithoutTrailingSeparator) {
    // The expected texts are built from the platform's separator, so the same table holds on
    // Windows and elsewhere.
    const QString s = QDir::separator();
    struct Case {
        QString chosen;
        QString expected;
    };
    const Case cases[] = {
        {"/maps/Coast", s + "maps" + s + "Coast"},
        {"/maps/Coast/", s + "maps" + s + "Coast"},
        {"/maps/Coast//", s + "maps" + s + "Coast"},
        {"/", s},
        {"C:/", "C:" + s},
        {"C:/Maps/", "C:" + s + "Maps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        EXPECT_EQ(NativeDirectoryText(c.chosen), c.expected);
    }
}

// A start directory that exists is returned unchanged; a missing one and an empty text both fall
// back to the home directory.
TEST(DirectoryChooser, StartsAtAnExistingDirectoryOrHome) {
    QTemporaryDir dir;
    EXPECT_EQ(ChooserStartDirectory(dir.path()), dir.path());
    EXPECT_EQ(ChooserStartDirectory(dir.filePath("missing")), QDir::homePath());
    EXPECT_EQ(ChooserStartDirectory("\\Program Files\\MobileMapper Office\\MAP"), QDir::homePath());
    EXPECT_EQ(ChooserStartDirectory(""), QDir::homePath());
}

TEST(DirectoryChooser, TypedDirectoryIsCreatedWithItsParentsOnlyAfterAsking) {
    QTemporaryDir dir;
    const QString typed = dir.filePath("new/deeper/Map");
    QStringList asked;
    const auto answer = [&asked](bool yes) {
        return [&asked, yes](const QString& question) {
            asked.append(question);
            return yes;
        };
    };

    EXPECT_FALSE(CreateChosenDirectory(typed, answer(false)));
    // Checks the topmost missing parent, so a refusal must not leave even part of the path behind.
    EXPECT_FALSE(QDir(dir.filePath("new")).exists());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QDir::toNativeSeparators(typed)));

    EXPECT_TRUE(CreateChosenDirectory(typed, answer(true)));
    EXPECT_TRUE(QDir(typed).exists());

    asked.clear();
    // The directory exists by now, so the call succeeds without asking, although the answer would
    // be no.
    EXPECT_TRUE(CreateChosenDirectory(typed, answer(false)));
    EXPECT_TRUE(asked.isEmpty());
}

// A regular file stands where a parent directory is needed, so creation fails even though the user
// agrees, and that must throw rather than return false like a refusal.
TEST(DirectoryChooser, DirectoryThatCannotBeCreatedIsAnError) {
    QTemporaryDir dir;
    QFile file(dir.filePath("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_THROW(CreateChosenDirectory(dir.filePath("file/Map"), [](const QString&) { return true; }),
                 Error);
}

}  // namespace
}  // namespace quiltera::testing
