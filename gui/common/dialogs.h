// The modal boxes the program asks the platform for. The window code never calls QMessageBox or
// QFileDialog directly: it goes through AppDialogs(), which tests replace with scripted answers
// so that no test blocks on a modal box.
#pragma once

#include <memory>

#include <QString>
#include <QStringList>
#include <QUrl>

class QMessageBox;
class QWidget;

namespace quiltera {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A confirmation box (question icon, Yes and No), `note` (none when empty) under its text.
    // True only for Yes.
    virtual bool Confirm(QWidget* parent, const QString& text, const QString& note = {}) = 0;
    // A confirmation box with a way back: Yes, No and Cancel, which Escape (and closing the box)
    // presses. By default Confirm's two answers.
    enum class Reply { Yes, No, Cancel };
    virtual Reply ConfirmOrCancel(QWidget* parent, const QString& text) {
        return Confirm(parent, text) ? Reply::Yes : Reply::No;
    }
    // A message box with the text and an OK button.
    virtual void Message(QWidget* parent, const QString& text) = 0;
    // A failed run's message box: the text with the warning icon, `note` (what the run left and
    // how to undo it; none when empty) under it, and an OK button.
    virtual void Failure(QWidget* parent, const QString& text, const QString& note) = 0;
    // A confirmation box for a step that overwrites files: the question, `note` under it, the
    // files in a scrollable list, Yes and No with No as the default answer. True only for Yes.
    virtual bool ConfirmFiles(QWidget* parent, const QString& text, const QString& note,
                              const QStringList& files) = 0;
    // The directory chooser, started at `path`. The user may type a directory that doesn't
    // exist; it is created with its parents after the user agrees. On confirmation `path` holds
    // the chosen directory in native form without a trailing separator and the result is true;
    // on cancel `path` is unchanged and the result is false.
    virtual bool ChooseDirectory(QWidget* parent, QString& path) = 0;
    // The standard error display: an error box with the message; the window stays open.
    virtual void ShowError(QWidget* parent, const QString& message) = 0;
    // The About box: `title` and the rich `text` beside the program's icon, and OK.
    virtual void About(QWidget* parent, const QString& title, const QString& text) = 0;
    // Opens `url` (a local file, a man: page) with the desktop's program for it; false when
    // there is none.
    virtual bool OpenUrl(const QUrl& url) = 0;
};

// The real About box, not yet shown: for the screenshots, which can't wait on exec().
std::unique_ptr<QMessageBox> MakeAboutBox(QWidget* parent, const QString& title,
                                          const QString& text);

// The dialogs in use: the real ones unless a test has installed its own.
Dialogs& AppDialogs();
// Installs `dialogs` (not owned) in place of the real ones; nullptr puts the real ones back.
void SetAppDialogs(Dialogs* dialogs);

}  // namespace quiltera
