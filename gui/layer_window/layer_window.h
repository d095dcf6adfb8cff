// The layer window: the layer lines of one map, one layer at a time with its two names, colour,
// style, style kind and, for the detail setting shown, the three ranges of zoom levels. Every
// change of a control is written into the layer's line at once, through the layer line record.
// The window never touches files.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <QDialog>

#include "dispprop/layer_line.h"
#include "gui/layer_window/edited_layers.h"
#include "initext/string_list.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace quiltera {

class LayerWindow : public QDialog {
    Q_OBJECT

public:
    explicit LayerWindow(QWidget* parent = nullptr);

    // The layer list: the items of layerList_ as Windows-1252 lines, byte for byte. Setting it
    // replaces every item and leaves none selected.
    void SetLayerLines(const StringList& lines);
    StringList LayerLines() const;

    // Shows layer i at detail setting index p (clamped to the layer's detail blocks; p receives
    // the clamped value). Nothing for an i outside the list; "no detail info found" for a line
    // without detail block. A level field of the setting that isn't an integer picks no step
    // in its list, and the error display names the layer and the field (the rest is shown and
    // the window stays usable).
    void ShowLayer(int i, int& p);
    // Writes the texts of name1Edit_, name2Edit_, colourBox_ and styleBox_ into layer i; a text
    // that isn't one Windows-1252 word keeps the field's old value and marks its box. Such a text
    // is never kept: leaving its box (for another box, another layer, or closing the window) puts
    // the box and the field back to the value the field had when its edit began, and says so in the
    // box's tooltip and in noteLine_. A line with a level field that isn't an integer (in any
    // detail block) is not changed: the error display names the layer and the field.
    void StoreTexts(int i, int& p);
    // Writes zoom level v into level field j (0..5, stored order) of detail block p of layer i;
    // refused as StoreTexts refuses it.
    void StoreLevel(int i, int& p, int j, int v);
    // Selects the radio button of the table that holds `style`; nothing for another name.
    void SelectStyleKind(const std::string& style);
    // True when `table` holds `name` exactly, letter case included.
    static bool FindName(std::span<const std::string_view> table, std::string_view name);

    // Event handlers, each run by its control's signal; every one is guarded so that an error
    // is shown by the standard error display and the window stays open.
    void onCreated(QObject* sender);
    void onLayerSelected(QObject* sender);
    void onTowardHighestClicked(QObject* sender);
    void onTowardLowestClicked(QObject* sender);
    void onTextEdited(QObject* sender);
    void onLevelPicked(QObject* sender);
    void onLineKindPicked(QObject* sender);
    void onPoiKindPicked(QObject* sender);
    void onSurfaceKindPicked(QObject* sender);

    // Index of the layer shown and edited; -1 until one is shown.
    int ShownLayer() const { return layers_.Current(); }
    // True while the window changes its own controls (and until it first shows a layer): the
    // change handlers then do nothing. Raised and lowered by a scope, never by hand.
    bool updating_ = true;

    QListWidget* layerList_;
    QFrame* namesPanel_;
    QFrame* levelsPanel_;
    QLabel* name1Label_;
    QLineEdit* name1Edit_;
    QLabel* name2Label_;
    QLineEdit* name2Edit_;
    QLabel* colourLabel_;
    QComboBox* colourBox_;
    QLabel* styleLabel_;
    QComboBox* styleBox_;
    QRadioButton* lineKindRadio_;
    QRadioButton* poiKindRadio_;
    QRadioButton* surfaceKindRadio_;
    QLabel* detailCaption_;
    QLabel* highestLabel_;
    QPushButton* towardHighestButton_;
    QLabel* detailCounter_;
    QPushButton* towardLowestButton_;
    QLabel* lowestLabel_;
    QLabel* backgroundLabel_;
    QComboBox* backgroundFromList_;
    QLabel* backgroundToLabel_;
    QComboBox* backgroundToList_;
    QLabel* layerVisibleLabel_;
    QComboBox* layerFromList_;
    QLabel* layerToLabel_;
    QComboBox* layerToList_;
    QLabel* namesVisibleLabel_;
    QComboBox* namesFromList_;
    QLabel* namesToLabel_;
    QComboBox* namesToList_;
    // A short line at the foot of the window: what became of a text that wasn't taken.
    QLabel* noteLine_;

    // Closing the window first puts back every text that wasn't taken.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The controls of each panel, in the order the tests and the tab order expect.
    void BuildControls();
    void BuildPanel1();
    void BuildPanel2();
    void BuildDetailControls();
    void BuildRangeLists();
    void LayOutPanel2();
    void ConnectHandlers();
    // Runs `handler` on this window with the standard error display around it.
    void Guarded(void (LayerWindow::*handler)(QObject*), QObject* sender);
    // The level lists in the stored order of the level fields.
    std::array<QComboBox*, 6> LevelLists() const;
    int ShownDetailIndex() const;
    void PutLine(int i, const std::string& line);
    // The first steps of showing or changing layer i: the range check, the current layer, the
    // messages and the clamp of p. nullopt when the caller must stop.
    std::optional<quiltera::LayerLine> OpenLayer(int i, int& p);
    // Puts layer i's line with `change` made (LayerLine::Changed), the window's own changes
    // screened meanwhile; a line with a level field that isn't an integer stays as it is, after
    // the message.
    void ChangeLine(int i, const LayerLine& record, const std::function<void(LayerLine&)>& change);
    // ShowLayer's filling of the controls with layer i's record at detail setting p (clamped);
    // the first level field that isn't an integer, for the error display, or nullopt.
    std::optional<std::string> ShowRecord(const LayerLine& record, int i, int p);
    // The box's text when it can stand in the line, else nullopt; marks the box either way.
    std::optional<std::string> AcceptedText(QWidget* box, const QString& text, const QString& what);
    void MarkText(QWidget* box, bool accepted, const QString& what);
    std::array<QWidget*, 4> TextBoxes() const;
    void FillStyleList(std::span<const std::string_view> names);
    // The box (one of TextBoxes()) is left: a refused text goes back (SettleRefusedTexts), an
    // accepted one is where the next edit of that box begins.
    void LeaveTextBox(QWidget* box);
    // Every box whose text wasn't taken goes back to editStart_, and the field of layer
    // the current layer with it; the box's tooltip and noteLine_ say so.
    void SettleRefusedTexts();
    // The field's value as the box shows it, or nullopt when the box's text isn't taken.
    std::optional<std::string> TakenText(std::size_t box) const;

    // The value each box's field had when its edit began (ShowLayer, or the box left with
    // its text taken), in TextBoxes() order, Windows-1252.
    std::array<std::string, 4> editStart_;
    // The lines, the layer shown and its detail setting; layerList_ and detailCounter_ show them.
    EditedLayers layers_;

    int pressedSelectedRow_ = -1;
};

}  // namespace quiltera
