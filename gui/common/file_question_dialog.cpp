/*
 * Builds the whole dialog in its constructor: the question and note beside an icon, the file list
 * below them and the buttons last. Yes ends the dialog through accept() and No through reject(),
 * so the result of exec() is the answer. The widgets are children of the dialog and are deleted
 * with it.
 */
#include "gui/common/file_question_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "gui/common/screen_fit.h"

namespace quiltera {

FileQuestionDialog::FileQuestionDialog(QWidget* parent, const QString& text, const QString& note,
                                       const QStringList& files)
    : QDialog(parent) {
    setObjectName(QStringLiteral("FileQuestionDialog"));
    setWindowTitle(QStringLiteral("Confirm"));

    auto* icon = new QLabel(this);
    // Size and picture both come from the style, so the icon matches the one in the platform's
    // message boxes.
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()
                        ->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this)
                        .pixmap(iconSize, iconSize));
    questionLabel_ = new QLabel(text, this);
    questionLabel_->setObjectName(QStringLiteral("QuestionLabel"));
    questionLabel_->setWordWrap(true);
    noteLabel_ = new QLabel(note, this);
    noteLabel_->setObjectName(QStringLiteral("NoteLabel"));
    noteLabel_->setWordWrap(true);
    // Hidden when empty, so that it takes no room in the layout.
    noteLabel_->setVisible(!note.isEmpty());

    fileList_ = new QListWidget(this);
    fileList_->setObjectName(QStringLiteral("FileList"));
    fileList_->addItems(files);
    // The list has no caption of its own for a screen reader to use.
    fileList_->setAccessibleName(QStringLiteral("Files"));

    auto* buttons = new QDialogButtonBox(this);
    yesButton_ = buttons->addButton(QDialogButtonBox::Yes);
    yesButton_->setObjectName(QStringLiteral("YesButton"));
    noButton_ = buttons->addButton(QDialogButtonBox::No);
    noButton_->setObjectName(QStringLiteral("NoButton"));
    noButton_->setDefault(true);
    connect(yesButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(noButton_, &QPushButton::clicked, this, &QDialog::reject);

    // Made without a parent: addLayout below hands it to the outer layout.
    auto* texts = new QVBoxLayout;
    texts->addWidget(questionLabel_);
    texts->addWidget(noteLabel_);
    auto* head = new QHBoxLayout;
    head->addWidget(icon, 0, Qt::AlignTop);
    head->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    // The stretch gives the list the extra height when the dialog grows.
    layout->addWidget(fileList_, 1);
    layout->addWidget(buttons);

    // Needed beside setDefault: a focused push button in a dialog takes Enter itself, and Space
    // presses whichever button has the focus.
    noButton_->setFocus();
    ResizeToFit(*this, QSize(640, 420));
}

}  // namespace quiltera
