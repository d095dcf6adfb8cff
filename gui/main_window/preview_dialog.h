// The preview of a join or an unjoin (Tools, "Preview Join...", "Preview Unjoin..."): the text
// files the run would change with a line diff of the selected one, the layer files with their
// old and new identifiers, the entries it would leave out, and the failure at which the run
// would stop. "Close" rejects the dialog; the run button ("Join" or "Unjoin") accepts it, and
// the caller then runs that button.
// When the preview shows a failure, the run button is disabled and its tooltip says why.
#pragma once

#include <utility>
#include <vector>

#include <QDialog>
#include <QString>

#include "run/file_change.h"
#include "run/preview.h"

class QDialogButtonBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTextEdit;
class QTreeWidget;

namespace quiltera {

class PreviewDialog : public QDialog {
    Q_OBJECT

public:
    PreviewDialog(QWidget* parent, const QString& title, const QString& runCaption,
                  const Preview& preview);

    // Components, owned by the dialog; each one's objectName is its name.
    QListWidget* fileList_;   // the text files whose bytes would change, in the order written
    QTextEdit* diffView_;     // the line diff of the selected file: "- ", "+ " or "  " a line
    QTreeWidget* layerList_;  // layer file, old identifier, new identifier
    QLabel* leftOutLabel_;    // the layer-named entries the run leaves out; hidden when none
    QLabel* outcomeLabel_;    // how the run would end
    QPushButton* runButton_;
    QPushButton* closeButton_;

private:
    std::pair<QLabel*, QLabel*> BuildLists();
    QDialogButtonBox* BuildOutcome(const QString& runCaption, const RunOutcome& outcome);
    void FillLists(const std::vector<FileChange>& changes);
    void LayOut(QLabel* filesLabel, QLabel* layersLabel, QDialogButtonBox* buttons);
    void ShowDiff(int row);

    std::vector<TextFileChange> texts_;
};

}  // namespace quiltera
