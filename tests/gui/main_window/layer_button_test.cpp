// The "Edit map layers display properties" button hands the main map directory to the layer
// editing and the display-properties window.
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include "gui/layer_window/layer_window.h"
#include "window_fixture.h"

namespace quiltera::testing {
namespace {

// Clicks the layer button with a layer window attached and follows the directory from the main
// field to the chooser and from there to the edit. The edit's own failure message shows which
// choice reached it. The fixture owns the layer window and hands the main window a bare pointer.
// It is created after the base SetUp and destroyed before the base TearDown.
class LayerButton : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        layerWindow = std::make_unique<LayerWindow>();
    }
    void TearDown() override {
        layerWindow.reset();
        WindowTest::TearDown();
    }
    std::unique_ptr<LayerWindow> layerWindow;
};

TEST_F(LayerButton, ChooserStartsAtTheMainDirectoryAndTheChoiceIsEdited) {
    MainWindow& w = Open();
    w.SetLayerWindow(layerWindow.get());
    struct Case {
        QString edit1;
        QString expectedStart;
    };
    // An empty field falls back to the default directory, and a typed one is passed on unchanged.
    for (const Case& c : {Case{"", kDefaultMapDir}, Case{"/maps/Main", "/maps/Main"}}) {
        SCOPED_TRACE(c.edit1.toStdString());
        dialogs.chooserStarts.clear();
        w.mainDirEdit_->setText(c.edit1);
        dialogs.chooserAnswers = {std::nullopt};
        w.editLayersButton_->click();
        EXPECT_EQ(dialogs.chooserStarts, QStringList{c.expectedStart});
        // Cancelled: no edit, so no question either.
        EXPECT_TRUE(dialogs.messages.isEmpty());
        EXPECT_TRUE(dialogs.confirmTexts.isEmpty());
    }

    // The directory exists but holds no export.cfg, so the edit stops with a message that proves
    // the choice arrived.
    const QString chosen = dir.filePath("Empty");
    ASSERT_TRUE(QDir().mkpath(chosen));
    dialogs.chooserAnswers = {chosen};
    w.editLayersButton_->click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(
        "Edit Map Layer Properties: export.cfg doesn't exist for map "));
    EXPECT_TRUE(dialogs.messages[0].endsWith("export.cfg"));
    EXPECT_TRUE(dialogs.errors.isEmpty());
    // Still the text of the last case above: choosing a map to edit doesn't change the main
    // directory.
    EXPECT_EQ(w.mainDirEdit_->text(), "/maps/Main");
    EXPECT_FALSE(StoreWritten());
}

}  // namespace
}  // namespace quiltera::testing
