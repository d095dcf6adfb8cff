// The steps of the real directory chooser that run without a modal box.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "error/error.h"
#include "gui/common/dialogs.h"
#include "gui/common/directory_chooser.h"

namespace quiltera::testing {
namespace {

// Checks the helpers behind the directory chooser one by one and then the chooser as a whole. The
// first tests cover the form of the returned path, the folder the chooser starts in, and the
// creation of a typed folder, with a callback standing in for the question. The last test opens
// the real dialogs and lets a timer act as the user, because ChooseDirectory blocks until the
// chooser has closed.
TEST(DirectoryChooser, ReturnedPathIsNativeWithoutTrailingSeparator) {
    const QString s = QDir::separator();
    struct Case {
        QString chosen;
        QString expected;
    };
    // Trailing separators go, even doubled ones, but a root keeps its own: "C:" without it would
    // mean the current folder on that drive.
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
    // Builds a callback that records each question and gives a fixed reply, so the tests can tell
    // "answered No" from "never asked".
    const auto answer = [&asked](bool yes) {
        return [&asked, yes](const QString& question) {
            asked.append(question);
            return yes;
        };
    };

    EXPECT_FALSE(CreateChosenDirectory(typed, answer(false)));
    // Looks at "new", the topmost missing parent, so a partly created path would show as well.
    EXPECT_FALSE(QDir(dir.filePath("new")).exists());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QDir::toNativeSeparators(typed)));

    EXPECT_TRUE(CreateChosenDirectory(typed, answer(true)));
    EXPECT_TRUE(QDir(typed).exists());

    asked.clear();
    // The folder exists by now; had the question been asked, the prepared No would have turned the
    // result to false.
    EXPECT_TRUE(CreateChosenDirectory(typed, answer(false)));
    EXPECT_TRUE(asked.isEmpty());
}

TEST(DirectoryChooser, DirectoryThatCannotBeCreatedIsAnError) {
    QTemporaryDir dir;
    // A regular file stands where the parent folder would have to be, so creating "file/Map" fails
    // even though the answer is Yes.
    QFile file(dir.filePath("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_THROW(
        CreateChosenDirectory(dir.filePath("file/Map"), [](const QString&) { return true; }),
        Error);
}

// The real chooser, driven by a timer that plays the user: it types a directory that doesn't
// exist, presses OK, and answers the question.
TEST(DirectoryChooser, RealChooserCreatesATypedDirectoryOnlyOnYes) {
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        QTemporaryDir dir;
        const QString typed = dir.filePath("new/Map");
        QStringList questions;
        bool pressedOk = false;
        int ticks = 0;
        QTimer user;
        user.setInterval(5);
        // The handler runs inside the event loops of the chooser and of the question box, and acts
        // on whichever is the active modal window.
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (++ticks > 1000 && modal) {  // a stuck chooser fails instead of hanging
                ADD_FAILURE() << "the chooser did not close";
                qobject_cast<QDialog*>(modal)->reject();
                return;
            }
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                questions.append(box->text());
                box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
            } else if (auto* chooser = qobject_cast<QFileDialog*>(modal)) {
                if (pressedOk) {
                    chooser->reject();  // after No the chooser stays open; the user gives up
                    return;
                }
                pressedOk = true;
                // Finds the field by the object name Qt gives it in its own widget dialog; a
                // native system chooser has no such child.
                chooser->findChild<QLineEdit*>("fileNameEdit")->setText(typed);
                // Queued: a timer does not fire again while its own handler runs.
                QMetaObject::invokeMethod(chooser, "accept", Qt::QueuedConnection);
            }
        });
        user.start();
        // Passed in as the starting folder and overwritten with the choice; after No it must still
        // hold the starting value.
        QString path = dir.path();
        const bool chosen = AppDialogs().ChooseDirectory(nullptr, path);
        user.stop();
        EXPECT_EQ(chosen, yes);
        EXPECT_EQ(QDir(typed).exists(), yes);
        EXPECT_EQ(path, yes ? QDir::toNativeSeparators(typed) : dir.path());
        // OK is pressed only once, so a second question would mean that the chooser asked again by
        // itself.
        ASSERT_EQ(questions.size(), 1);
        EXPECT_TRUE(questions[0].contains(QDir::toNativeSeparators(typed)));
    }
}

}  // namespace
}  // namespace quiltera::testing
