// Dialogs that answer from a script and record what was asked, so no test blocks on a box.
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include <QString>

#include "app/dialogs.h"

namespace quiltera {

class ScriptedDialogs : public Dialogs {
public:
    bool Confirm(QWidget*, const QString& text) override {
        questions.push_back(text);
        if (answers.empty()) return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void Message(QWidget*, const QString& text) override { messages.push_back(text); }
    bool ChooseDirectory(QWidget*, QString& path) override {
        chooserStarts.push_back(path);
        if (!chosenDir) return false;
        path = *chosenDir;
        return true;
    }
    void ShowError(QWidget*, const QString& message) override { errors.push_back(message); }

    std::deque<bool> answers;          // Confirm's answers in turn; No when none is left
    std::optional<QString> chosenDir;  // the chooser's result; nullopt cancels
    std::vector<QString> questions, messages, errors, chooserStarts;
};

}  // namespace quiltera
