/*
 * Runs the layer edit behind the display-properties window. EditMapLayerProperties wraps the
 * window and the message boxes in a WindowEditHost, and RunFromWindow calls the edit with the file
 * access it supplies. The host keeps the default AskSave, so Cancel never comes back and the
 * window opens once.
 */
#include "dispprop/EditLayerProperties.h"

#include "app/text_codec.h"
#include "app/window_run.h"
#include "dispprop/layer_edit.h"
#include "safety/backup_location.h"
#include "safety/run_plan.h"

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

    // The form works on its own lines: they are set before layer 0 is shown, and read back once
    // exec() returns. It always returns true, leaving the decision to the save question.
    bool EditLayers(StringList& layers) override {
        form2_.SetLayerLines(layers);
        int p = 0;
        form2_.ShowLayer(0, p);
        form2_.exec();
        layers = form2_.LayerLines();
        return true;
    }

    bool ConfirmSave(std::string_view question) override {
        return dialogs_.Confirm(
            parent_, QString::fromLatin1(question.data(), static_cast<qsizetype>(question.size())));
    }

private:
    QWidget* parent_;
    TForm2& form2_;
    Dialogs& dialogs_;
};

}  // namespace

void EditMapLayerProperties(QWidget* parent, const QString& mapDir, TForm2& form2,
                            Dialogs& dialogs, FileAccess& files) {
    WindowEditHost host(parent, form2, dialogs);
    const std::string dir = mapDir.toStdString();
    // The edit must use backedUp and not files, so that its save goes through the run.
    RunFromWindow(parent, dialogs, files, "layer", dir, PlanLayerEdit(dir),
                  [&](FileAccess& backedUp) { return EditLayerProperties(dir, host, backedUp); },
                  BackupRoot());
}

}  // namespace quiltera
