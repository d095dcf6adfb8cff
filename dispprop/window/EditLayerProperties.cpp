#include "dispprop/window/EditLayerProperties.h"

#include <optional>

#include "backup/backup_location.h"
#include "dispprop/layer_edit.h"
#include "operations/map_edits.h"
#include "platform/busy_cursor.h"
#include "platform/text_codec.h"
#include "platform/window_run.h"

namespace quiltera {
namespace {

// The edit's needs met by the display-properties window and the platform's boxes.
class WindowEditHost : public LayerEditHost {
public:
    WindowEditHost(QWidget* parent, TForm2& form2, Dialogs& dialogs)
        : parent_(parent), form2_(form2), dialogs_(dialogs) {}

    void ShowMessage(const std::string& text) override {
        dialogs_.Message(parent_, FromMessageText(text));
    }

    bool EditLayers(StringList& layers) override {
        form2_.SetLayerLines(layers);
        int p = 0;
        form2_.ShowLayer(0, p);
        form2_.exec();
        layers = form2_.LayerLines();
        return true;
    }

    bool ResumeEditing(StringList& layers) override {
        // The window as it was closed: the layer, the detail setting and every edit.
        form2_.exec();
        layers = form2_.LayerLines();
        return true;
    }

    bool ConfirmSave(std::string_view question) override {
        return AskSave(question) == SaveAnswer::Yes;
    }

    // Cancel as well as Yes and No: Escape in the window and again in the box mustn't lose
    // the edits.
    SaveAnswer AskSave(std::string_view question) override {
        const Dialogs::Reply reply = dialogs_.ConfirmOrCancel(
            parent_, QString::fromLatin1(question.data(), static_cast<qsizetype>(question.size())));
        if (reply == Dialogs::Reply::Cancel) return SaveAnswer::Cancel;
        if (reply == Dialogs::Reply::No) return SaveAnswer::No;
        // The save follows at once and lasts until the edit ends with this host.
        busy_.emplace(parent_);
        return SaveAnswer::Yes;
    }

private:
    std::optional<BusyCursor> busy_;
    QWidget* parent_;
    TForm2& form2_;
    Dialogs& dialogs_;
};

}  // namespace

std::optional<std::string> EditMapLayerProperties(QWidget* parent, const QString& mapDir,
                                                  TForm2& form2, Dialogs& dialogs,
                                                  FileAccess& files) {
    WindowEditHost editor(parent, form2, dialogs);
    WindowRunHost host(parent, dialogs);
    const std::string dir = mapDir.toStdString();
    form2.setWindowTitle(QStringLiteral("disprop - ") + mapDir);
    RunOptions options;
    options.face = Face::Window;
    options.root = BackupRoot();
    const Outcome outcome = EditMapLayers(dir, options, files, editor, host);
    if (TellNotStarted(parent, dialogs, outcome)) return std::nullopt;
    if (!outcome.message.empty() && !outcome.Ok())
        dialogs.Message(parent, FromMessageText(outcome.message));
    if (!outcome.Ok()) return std::nullopt;
    return outcome.set;
}

}  // namespace quiltera
