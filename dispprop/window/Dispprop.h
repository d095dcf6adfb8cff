// The display-properties window (unit Dispprop): the layer lines of one map, one layer at a
// time with its two names, colour, style, style kind and, for the detail setting shown, the
// three ranges of zoom levels. Every change of a control is written into the layer's line in
// ListBox1 at once, through the layer line record. The window never touches files.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <QDialog>

#include "dispprop/layer_line.h"
#include "initext/string_list.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace quiltera {

class TForm2 : public QDialog {
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent = nullptr);

    // The layer list: the items of ListBox1 as Windows-1252 lines, byte for byte. Setting it
    // replaces every item and leaves none selected.
    void SetLayerLines(const StringList& lines);
    StringList LayerLines() const;

    // Shows layer i at detail setting index p (clamped to the layer's detail blocks; p receives
    // the clamped value). Nothing for an i outside the list; "no detail info found" for a line
    // without detail block. A level field of the setting that isn't an integer picks no step
    // in its list, and the error display names the layer and the field (the rest is shown and
    // the window stays usable).
    void ShowLayer(int i, int& p);
    // Writes the texts of Edit1, Edit2, ComboBox1 and ComboBox2 into layer i; a text that isn't
    // one Windows-1252 word keeps the field's old value and marks its box. Such a text is
    // never kept: leaving its box (for another box, another layer, or closing the window)
    // puts the box and the field back to the value the field had when its edit began, and
    // says so in the box's tooltip and in NoteLine. A line with a level
    // field that isn't an integer (in any detail block) is not changed: the error display
    // names the layer and the field.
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
    void FormCreate(QObject* sender);
    void ListBox1Click(QObject* sender);
    void Button1Click(QObject* sender);
    void Button2Click(QObject* sender);
    void NameEditsChanged(QObject* sender);
    void LevelComboBoxChange(QObject* sender);
    void RadioButton1Click(QObject* sender);
    void RadioButton2Click(QObject* sender);
    void RadioButton3Click(QObject* sender);

    // Index in ListBox1 of the layer shown and edited; -1 until one is shown.
    int CurrentLayer = -1;
    // True while the window changes its own controls: the change handlers then do nothing.
    bool Updating = true;

    QListWidget* ListBox1;
    QFrame* Panel1;
    QFrame* Panel2;
    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QLabel* Label3;
    QComboBox* ComboBox1;
    QLabel* Label4;
    QComboBox* ComboBox2;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QLabel* Label11;
    QLabel* Label14;
    QPushButton* Button1;
    QLabel* Label13;
    QPushButton* Button2;
    QLabel* Label12;
    QLabel* Label5;
    QComboBox* ComboBox3;
    QLabel* Label6;
    QComboBox* ComboBox4;
    QLabel* Label7;
    QComboBox* ComboBox5;
    QLabel* Label8;
    QComboBox* ComboBox6;
    QLabel* Label9;
    QComboBox* ComboBox7;
    QLabel* Label10;
    QComboBox* ComboBox8;
    // A short line at the foot of the window: what became of a text that wasn't taken.
    QLabel* NoteLine;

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
    void Guarded(void (TForm2::*handler)(QObject*), QObject* sender);
    // The level lists in the stored order of the level fields.
    std::array<QComboBox*, 6> LevelLists() const;
    int ShownDetailIndex() const;
    std::string LineAt(int i) const;
    void PutLine(int i, const std::string& line);
    // The first steps of showing or changing layer i: the range check, CurrentLayer, the
    // messages, Updating := true and the clamp of p. nullopt when the caller must stop.
    std::optional<quiltera::LayerLine> OpenLayer(int i, int& p);
    // Puts layer i's line with `change` made (LayerLine::Changed), Updating false again after;
    // a line with a level field that isn't an integer stays as it is, after the message.
    void ChangeLine(int i, const LayerLine& record, const std::function<void(LayerLine&)>& change);
    // The box's text when it can stand in the line, else nullopt; marks the box either way.
    std::optional<std::string> AcceptedText(QWidget* box, const QString& text, const QString& what);
    void MarkText(QWidget* box, bool accepted, const QString& what);
    std::array<QWidget*, 4> TextBoxes() const;
    void FillStyleList(std::span<const std::string_view> names);
    // The box (one of TextBoxes()) is left: a refused text goes back (SettleRefusedTexts), an
    // accepted one is where the next edit of that box begins.
    void LeaveTextBox(QWidget* box);
    // Every box whose text wasn't taken goes back to editStart_, and the field of layer
    // CurrentLayer with it; the box's tooltip and NoteLine say so.
    void SettleRefusedTexts();
    // The field's value as the box shows it, or nullopt when the box's text isn't taken.
    std::optional<std::string> TakenText(std::size_t box) const;

    // The value each box's field had when its edit began (ShowLayer, or the box left with
    // its text taken), in TextBoxes() order, Windows-1252.
    std::array<std::string, 4> editStart_;

    int pressedSelectedRow_ = -1;
};

// The one display-properties window, created at start-up.
extern TForm2* Form2;

}  // namespace quiltera
