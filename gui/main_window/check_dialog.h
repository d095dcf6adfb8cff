// The check of a workspace in a window (Tools, "Check maps..."): every finding one row, sortable
// by map, kind and the other columns, with what to do about it; "No problems found" when the
// workspace is sound; "Copy" puts the findings as text (the command line's lines) on the
// clipboard. "Close" is the default button. And the information box that tells what the check
// finds in the result of a join or an unjoin.
#pragma once

#include <string>

#include <QDialog>

#include "check/finding.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace quiltera {

class CheckDialog : public QDialog {
    Q_OBJECT

public:
    CheckDialog(QWidget* parent, CheckReport report);

    // Components, owned by the dialog; each one's objectName is its name.
    QLabel* summaryLabel_;      // "No problems found", or the count of problems found
    QTreeWidget* findingList_;  // Map, Kind, Severity, File, Line, Problem, What to do
    QPushButton* copyButton_;
    QPushButton* closeButton_;

    // "Copy": the report as the command line prints it.
    void CopyClick() const;

private:
    CheckReport report_;
};

// The columns of findingList_.
enum CheckColumn {
    kMapColumn,
    kKindColumn,
    kSeverityColumn,
    kFileColumn,
    kLineColumn,
    kProblemColumn,
    kRemedyColumn
};

// After a join or an unjoin that succeeded, what the check of its result found: empty when it
// is sound, else the findings for the information box after the run.
QString ResultFindingsText(const CheckReport& report);

}  // namespace quiltera
