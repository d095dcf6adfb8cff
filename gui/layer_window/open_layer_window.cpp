#include "gui/layer_window/open_layer_window.h"

#include <optional>

#include "backup/backup_location.h"
#include "dispprop/layer_edit.h"
#include "gui/common/busy_cursor.h"
#include "gui/common/text_codec.h"
#include "gui/common/window_run.h"
#include "operations/map_edits.h"

namespace quiltera {
namespace {

// The edit's needs met by the display-properties window and the platform's boxes.
class WindowEditHost : public LayerEditHost {
public:
    WindowEditHost(QWidget* parent, LayerWindow& layerWindow, Dialogs& dialogs)
        : parent_(parent), layerWindow_(layerWindow), dialogs_(dialogs) {}

    void ShowMessage(const std::string& text) override {
        dialogs_.Message(parent_, FromMessageText(text));
    }

    bool EditLayers(StringList& layers) override {
        layerWindow_.SetLayerLines(layers);
        int p = 0;
        layerWindow_.ShowLayer(0, p);
        layerWindow_.exec();
        layers = layerWindow_.LayerLines();
        return true;
    }

    bool ResumeEditing(StringList& layers) override {
        // The window as it was closed: the layer, the detail setting and every edit.
        layerWindow_.exec();
        layers = layerWindow_.LayerLines();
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
    LayerWindow& layerWindow_;
    Dialogs& dialogs_;
};

}  // namespace

std::optional<std::string> OpenLayerWindow(QWidget* parent, const QString& mapDir,
                                           LayerWindow& layerWindow, Dialogs& dialogs,
                                           FileAccess& files) {
    WindowEditHost editor(parent, layerWindow, dialogs);
    WindowRunHost host(parent, dialogs);
    const std::string dir = mapDir.toStdString();
    layerWindow.setWindowTitle(QStringLiteral("disprop - ") + mapDir);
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
