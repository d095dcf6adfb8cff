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
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()
                        ->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this)
                        .pixmap(iconSize, iconSize));
    QuestionLabel = new QLabel(text, this);
    QuestionLabel->setObjectName(QStringLiteral("QuestionLabel"));
    QuestionLabel->setWordWrap(true);
    NoteLabel = new QLabel(note, this);
    NoteLabel->setObjectName(QStringLiteral("NoteLabel"));
    NoteLabel->setWordWrap(true);
    NoteLabel->setVisible(!note.isEmpty());

    FileList = new QListWidget(this);
    FileList->setObjectName(QStringLiteral("FileList"));
    FileList->addItems(files);
    FileList->setAccessibleName(QStringLiteral("Files"));

    auto* buttons = new QDialogButtonBox(this);
    YesButton = buttons->addButton(QDialogButtonBox::Yes);
    YesButton->setObjectName(QStringLiteral("YesButton"));
    NoButton = buttons->addButton(QDialogButtonBox::No);
    NoButton->setObjectName(QStringLiteral("NoButton"));
    NoButton->setDefault(true);
    connect(YesButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(NoButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* texts = new QVBoxLayout;
    texts->addWidget(QuestionLabel);
    texts->addWidget(NoteLabel);
    auto* head = new QHBoxLayout;
    head->addWidget(icon, 0, Qt::AlignTop);
    head->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(FileList, 1);
    layout->addWidget(buttons);

    NoButton->setFocus();
    ResizeToFit(*this, QSize(640, 420));
}

}  // namespace quiltera
