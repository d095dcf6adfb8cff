// The real modal boxes on QMessageBox and QFileDialog.
#include "gui/common/dialogs.h"

#include <memory>

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

#include "gui/common/app_icon.h"

#include "gui/common/directory_chooser.h"
#include "gui/common/error_text.h"
#include "gui/common/file_question_dialog.h"

namespace quiltera {
namespace {

const QString kTitle = QStringLiteral("Quiltera");

// Serves both Confirm and the question DirectoryDialog asks before it creates a directory.
// Anything but a press of Yes, such as Escape, gives false.
bool AskYesNo(QWidget* parent, const QString& title, const QString& text,
              const QString& note = {}) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setInformativeText(note);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

// Qt's own directory dialog refuses a typed directory that doesn't exist; this one offers to
// create it before it accepts. Qt's widget dialog is used everywhere so the check always runs.
class DirectoryDialog : public QFileDialog {
public:
    explicit DirectoryDialog(QWidget* parent) : QFileDialog(parent) {
        setFileMode(QFileDialog::Directory);
        setOption(QFileDialog::ShowDirsOnly, true);
        setOption(QFileDialog::DontUseNativeDialog, true);
        setAcceptMode(QFileDialog::AcceptOpen);
    }

    // The dialog closes only if QFileDialog::accept is reached. With nothing selected, after a No
    // to the question or after an error it stays open, and the user can correct the path or
    // cancel.
    void accept() override {
        const QStringList chosen = selectedFiles();
        if (chosen.isEmpty()) return;
        // Shown here rather than through RunGuarded, whose error box is one of these dialogs.
        try {
            // The directory has to exist before QFileDialog::accept runs, since that refuses a
            // missing one. An existing directory passes without a question.
            if (CreateChosenDirectory(chosen.first(), [this](const QString& question) {
                    return AskYesNo(this, windowTitle(), question);
                }))
                QFileDialog::accept();
        } catch (...) {
            // Has to stay inside the catch block, because CurrentErrorText looks at the exception
            // being handled.
            AppDialogs().ShowError(this, CurrentErrorText());
        }
    }
};

// Holds no state: each method builds its box, blocks in exec() until the user closes it and turns
// the result into the return value. One shared instance is therefore enough.
class QtDialogs : public Dialogs {
public:
    bool Confirm(QWidget* parent, const QString& text, const QString& note) override {
        return AskYesNo(parent, QStringLiteral("Confirm"), text, note);
    }

    Reply ConfirmOrCancel(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), text,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        switch (box.exec()) {
            case QMessageBox::Yes:
                return Reply::Yes;
            case QMessageBox::No:
                return Reply::No;
            // Cancel, and with it Escape and closing the box, so that leaving the box is not taken
            // for a No.
            default:
                return Reply::Cancel;
        }
    }

    void Message(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::NoIcon, kTitle, text, QMessageBox::Ok, parent);
        box.exec();
    }

    void Failure(QWidget* parent, const QString& text, const QString& note) override {
        QMessageBox box(QMessageBox::Warning, kTitle, text, QMessageBox::Ok, parent);
        box.setInformativeText(note);
        box.exec();
    }

    bool ConfirmFiles(QWidget* parent, const QString& text, const QString& note,
                      const QStringList& files) override {
        // The dialog's Yes button leads to accept() and its No button to reject(), so Accepted
        // stands for Yes.
        FileQuestionDialog dialog(parent, text, note, files);
        return dialog.exec() == QDialog::Accepted;
    }

    bool ChooseDirectory(QWidget* parent, QString& path) override {
        // `path` is read for the starting place and written only at the end, so each early return
        // leaves it as it was. By the time exec() gives Accepted, DirectoryDialog::accept has made
        // sure that the directory exists.
        DirectoryDialog dialog(parent);
        dialog.setWindowTitle(QStringLiteral("Select Directory"));
        dialog.setDirectory(ChooserStartDirectory(path));
        if (dialog.exec() != QDialog::Accepted) return false;
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty()) return false;
        // On Windows "C:/maps/" is handed back as "C:\maps".
        path = NativeDirectoryText(chosen.first());
        return true;
    }

    void ShowError(QWidget* parent, const QString& message) override {
        QMessageBox box(QMessageBox::Critical, kTitle, message, QMessageBox::Ok, parent);
        box.exec();
    }

    void About(QWidget* parent, const QString& title, const QString& text) override {
        const std::unique_ptr<QMessageBox> box = MakeAboutBox(parent, title, text);
        box->exec();
    }

    bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

// Made at the first call and kept until the program ends, so the reference stays valid for
// callers.
QtDialogs& RealDialogs() {
    static QtDialogs dialogs;
    return dialogs;
}

// Not owned: whoever installs an object keeps it alive until another one, or nullptr, is
// installed. While this is null, AppDialogs gives the real dialogs.
Dialogs* installed = nullptr;

}  // namespace

// The caller owns the box although it also has a parent. It has to be destroyed before `parent`,
// which would otherwise delete it a second time.
std::unique_ptr<QMessageBox> MakeAboutBox(QWidget* parent, const QString& title,
                                          const QString& text) {
    auto box =
        std::make_unique<QMessageBox>(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("AboutBox"));
    box->setTextFormat(Qt::RichText);
    // Lets the text be selected, and its links be followed by mouse or keyboard.
    box->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // The box is made with NoIcon, which leaves the icon's place to the program's own.
    box->setIconPixmap(AppIcon().pixmap(64, 64));
    return box;
}

// Looked up at each call, so a replacement takes effect from the next call on; a reference kept
// from before still names the old object.
Dialogs& AppDialogs() { return installed ? *installed : RealDialogs(); }

void SetAppDialogs(Dialogs* dialogs) { installed = dialogs; }

}  // namespace quiltera
