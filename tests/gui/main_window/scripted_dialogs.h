// Dialogs that answer from a script and record what they were asked, so no test blocks on a
// modal box. An answer missing from the script fails the test and reads as No / cancel.
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

#include "gui/common/dialogs.h"

namespace quiltera::testing {

class ScriptedDialogs : public Dialogs {
public:
    std::deque<bool> confirmAnswers;
    // ConfirmOrCancel's answers, before confirmAnswers.
    std::deque<Reply> replyAnswers;
    // nullopt: the user cancels; otherwise the directory the user picks.
    std::deque<std::optional<QString>> chooserAnswers;

    QStringList confirmTexts;
    QStringList confirmNotes;
    // About: title and text of each box; OpenUrl: the URLs, opened when openUrls is true.
    QStringList aboutTitles, aboutTexts;
    QList<QUrl> openedUrls;
    bool openUrls = true;
    // Message and Failure boxes alike: their main text, and for a Failure its note.
    QStringList messages;
    QStringList failureNotes;
    // ConfirmFiles: the question, its note and its files; answered from confirmAnswers.
    struct FileQuestion {
        QString text, note;
        QStringList files;
    };
    std::vector<FileQuestion> fileQuestions;
    QStringList chooserStarts;
    QStringList errors;

    bool Confirm(QWidget*, const QString& text, const QString& note) override {
        confirmTexts.append(text);
        confirmNotes.append(note);
        return NextConfirmAnswer(text);
    }
    // From replyAnswers while there are some, then from confirmAnswers as Yes or No.
    Reply ConfirmOrCancel(QWidget* parent, const QString& text) override {
        if (replyAnswers.empty()) return Dialogs::ConfirmOrCancel(parent, text);
        confirmTexts.append(text);
        const Reply reply = replyAnswers.front();
        replyAnswers.pop_front();
        return reply;
    }
    void Message(QWidget*, const QString& text) override { messages.append(text); }
    void Failure(QWidget*, const QString& text, const QString& note) override {
        messages.append(text);
        failureNotes.append(note);
    }
    bool ConfirmFiles(QWidget*, const QString& text, const QString& note,
                      const QStringList& files) override {
        fileQuestions.push_back({text, note, files});
        return NextConfirmAnswer(text);
    }
    bool ChooseDirectory(QWidget*, QString& path) override {
        chooserStarts.append(path);
        if (chooserAnswers.empty()) {
            ADD_FAILURE() << "unexpected directory chooser at " << path.toStdString();
            return false;
        }
        const std::optional<QString> answer = chooserAnswers.front();
        chooserAnswers.pop_front();
        if (!answer) return false;
        path = *answer;
        return true;
    }
    void ShowError(QWidget*, const QString& message) override { errors.append(message); }
    void About(QWidget*, const QString& title, const QString& text) override {
        aboutTitles.append(title);
        aboutTexts.append(text);
    }
    bool OpenUrl(const QUrl& url) override {
        openedUrls.append(url);
        return openUrls;
    }

private:
    // The next of confirmAnswers for the question `text`; an unexpected question fails the test.
    bool NextConfirmAnswer(const QString& text) {
        if (confirmAnswers.empty()) {
            ADD_FAILURE() << "unexpected confirmation: " << text.toStdString();
            return false;
        }
        const bool answer = confirmAnswers.front();
        confirmAnswers.pop_front();
        return answer;
    }
};

}  // namespace quiltera::testing
