// The confirmation box of a step that overwrites files (a restore): the question, a note, the
// files in a list that scrolls however many there are, and Yes and No. No is the default
// answer and has the focus, so Enter or Escape never overwrite anything.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

namespace quiltera {

class FileQuestionDialog : public QDialog {
    Q_OBJECT

public:
    FileQuestionDialog(QWidget* parent, const QString& text, const QString& note,
                       const QStringList& files);

    // Components, owned by the dialog; each one's objectName is its name.
    QLabel* questionLabel_;
    QLabel* noteLabel_;
    QListWidget* fileList_;
    QPushButton* yesButton_;
    QPushButton* noButton_;
};

}  // namespace quiltera
