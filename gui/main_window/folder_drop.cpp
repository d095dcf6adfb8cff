/*
 * Lets the source map list and the main map field take folders dragged in from outside.
 * AcceptFolderDrops puts one filter on each target, and the filter asks DroppedFolders at every
 * drag step and again at the drop, so that both go by the same test. What holds no folder is
 * passed on to the widget's own handling.
 */
#include "gui/main_window/folder_drop.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>

#include "gui/common/directory_chooser.h"
#include "gui/main_window/main_window.h"

namespace quiltera {
namespace {

// Takes the drags and drops of folders aimed at one of the form's two inputs.
class FolderDropFilter : public QObject {
public:
    // The target is the filter's parent too, so the filter is deleted with the widget it watches.
    FolderDropFilter(MainWindow& form, QObject* target, bool toList)
        : QObject(target), form_(form), toList_(toList) {}

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::DragEnter:
            // Both events must be accepted: a widget that refuses the moves is not offered the
            // drop. Both classes derive from QDropEvent, which makes the cast valid.
            case QEvent::DragMove: {
                auto* drag = static_cast<QDropEvent*>(event);
                if (DroppedFolders(*drag->mimeData()).isEmpty()) return false;
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
                return true;
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                const QStringList folders = DroppedFolders(*drop->mimeData());
                if (folders.isEmpty()) return false;
                if (toList_) {
                    form_.AddSourceMaps(folders);
                } else {
                    form_.mainDirEdit_->setText(folders.first());
                }
                // Reported as a copy, so that the source of the drag has no reason to remove the
                // folders as after a move.
                drop->setDropAction(Qt::CopyAction);
                drop->accept();
                return true;
            }
            default:
                return false;
        }
    }

private:
    MainWindow& form_;
    bool toList_;
};

}  // namespace

QStringList DroppedFolders(const QMimeData& data) {
    QStringList folders;
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        // Dropping a folder, a text file and a web address together yields the folder alone. A
        // symbolic link to a folder counts as one.
        if (QFileInfo(path).isDir()) folders.append(NativeDirectoryText(path));
    }
    return folders;
}

void AcceptFolderDrops(MainWindow& form) {
    // A scroll area gets its drag events on the viewport, so the filter sits there and not on the
    // list itself.
    QWidget* list = form.sourceMapList_->viewport();
    form.sourceMapList_->setAcceptDrops(true);
    list->setAcceptDrops(true);
    list->installEventFilter(new FolderDropFilter(form, list, true));
    form.mainDirEdit_->setAcceptDrops(true);
    form.mainDirEdit_->installEventFilter(new FolderDropFilter(form, form.mainDirEdit_, false));
}

}  // namespace quiltera
