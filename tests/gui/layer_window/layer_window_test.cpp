// LayerWindow driven as a user drives it: clicks on the layer list and the buttons, typing, picks
// in the lists, the style kind buttons.
#include <gtest/gtest.h>

#include <functional>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "dispprop/layer_names.h"
#include "gui/layer_window/layer_window.h"
#include "tests/gui/main_window/scripted_dialogs.h"

namespace quiltera {
namespace {

const std::string kRoads = "0=Roads\tR1  2 5 0 0 2 9 BLACK  US_STREET_LINE";
const std::string kTowns = "1=Towns T 0 1 2 3 4 5 6 7 8 9 10 11 RED SMALL_CITIES";
const std::string kShort = "2=Short S 1 2 3 4 5 RED X";
const std::string kLake = "3=Lake L 0 18 2 3 4 5 BLUE SOLID_FILL";
const std::string kOdd = "4=Odd O 0 1 2 3 4 5 WEIRD NOT_A_STYLE";
const std::string kBad = "5=Bad B 0 x 2 3 4 5 RED DOT_LINE";
const std::string kRiver = "6=River W 1 1 1 1 1 1 BLUE RIVER_LINE";

QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

QStringList Names(std::span<const std::string_view> table) {
    QStringList names;
    for (std::string_view name : table) names << QString::fromLatin1(name.data(), name.size());
    return names;
}

class LayerWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppDialogs(&dialogs);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    void TearDown() override { SetAppDialogs(nullptr); }

    // As the layer edit does it: fill the list, show layer 0 at detail setting 1.
    void Load(const std::vector<std::string>& lines) {
        form.SetLayerLines(StringList(lines));
        int p = 0;
        form.ShowLayer(0, p);
    }
    std::string Line(int i) const { return std::string(form.LayerLines().Get(i)); }
    // Shown again and active, as when the edit runs it anew: focus moves only in an active
    // window.
    void Reopen() {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    void ClickLayer(int row) {
        QListWidgetItem* item = form.layerList_->item(row);
        form.layerList_->scrollToItem(item);
        QTest::mouseClick(form.layerList_->viewport(), Qt::LeftButton, {},
                          form.layerList_->visualItemRect(item).center());
    }
    void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Opens the drop-down list and clicks its item `index`.
    void Pick(QComboBox* box, int index) {
        box->showPopup();
        QAbstractItemView* view = box->view();
        const QModelIndex item = view->model()->index(index, 0);
        view->scrollTo(item);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
    }
    // Replaces the text of an edit box (or of a list's edit box) by typing.
    void Retype(QWidget* box, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(box);
        if (!edit) edit = qobject_cast<QComboBox*>(box)->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        Type(edit, text);
    }
    // Key presses carrying each character, also those QTest has no key code for.
    static void Type(QWidget* edit, const QString& text) {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
            QApplication::sendEvent(edit, &release);
        }
    }
    int Level(QComboBox* box) const { return box->currentIndex(); }
    std::vector<QWidget*> TextBoxes() {
        return {form.name1Edit_, form.name2Edit_, form.colourBox_, form.styleBox_};
    }

    testing::ScriptedDialogs dialogs;
    LayerWindow form;
};

TEST_F(LayerWindowTest, StartsWithItsControlsAndPlaceholders) {
    EXPECT_EQ(form.windowTitle(), "disprop");
    EXPECT_EQ(form.size(), QSize(582, 366));
    EXPECT_EQ(form.ShownLayer(), -1);
    EXPECT_TRUE(form.updating_);
    struct Case {
        const char* name;
        QString text;        // caption or initial text
        QString accessible;  // empty: not checked
    };
    const Case cases[] = {
        {"Label1", "Name 1", ""},
        {"Edit1", "Edit1", "Name 1"},
        {"Label2", "Name 2", ""},
        {"Edit2", "Edit2", "Name 2"},
        {"Label3", "Colour", ""},
        {"ComboBox1", "ComboBox1", "Colour"},
        {"Label4", "Style", ""},
        {"ComboBox2", "ComboBox2", "Style"},
        {"RadioButton1", "Line", ""},
        {"RadioButton2", "POI", ""},
        {"RadioButton3", "Surface", ""},
        {"Label11", "Detail setting", ""},
        {"Label14", "(highest)", ""},
        {"Button1", "<<", ""},
        {"Label13", "1", ""},
        {"Button2", ">>", ""},
        {"Label12", "(lowest)", ""},
        {"Label5", "Background invisible", ""},
        {"ComboBox3", "", "Background invisible from"},
        {"Label6", "to", ""},
        {"ComboBox4", "", "Background invisible to"},
        {"Label7", "Layer visible", ""},
        {"ComboBox5", "", "Layer visible from"},
        {"Label8", "to", ""},
        {"ComboBox6", "", "Layer visible to"},
        {"Label9", "Names visible", ""},
        {"ComboBox7", "", "Names visible from"},
        {"Label10", "to", ""},
        {"ComboBox8", "", "Names visible to"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* w = form.findChild<QWidget*>(c.name);
        ASSERT_NE(w, nullptr);
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
        if (auto* edit = qobject_cast<QLineEdit*>(w)) text = edit->text();
        if (auto* box = qobject_cast<QComboBox*>(w)) text = box->currentText();
        EXPECT_EQ(text, c.text);
        if (!c.accessible.isEmpty()) {
            EXPECT_EQ(w->accessibleName(), c.accessible);
        }
    }
    EXPECT_NE(form.findChild<QWidget*>("ListBox1"), nullptr);
    EXPECT_NE(form.findChild<QWidget*>("Panel1"), nullptr);
    EXPECT_NE(form.findChild<QWidget*>("Panel2"), nullptr);
    EXPECT_EQ(Items(form.colourBox_), Names(ColourNames));
    EXPECT_EQ(form.styleBox_->count(), 0);
    for (QComboBox* box : {form.backgroundFromList_, form.backgroundToList_, form.layerFromList_,
                           form.layerToList_, form.namesFromList_, form.namesToList_}) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_FALSE(box->isEditable());
        EXPECT_EQ(Items(box), Names(ZoomSteps));
    }
    for (QRadioButton* radio : {form.lineKindRadio_, form.poiKindRadio_, form.surfaceKindRadio_})
        EXPECT_FALSE(radio->isChecked());
}

TEST_F(LayerWindowTest, ScreenReadersGetWhatEachControlIsAndTheCounterValue) {
    Load({kRoads, kTowns});
    ClickLayer(1);
    const auto accessible = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w); };
    struct Case {
        QWidget* widget;
        QString name;
        QString value;  // empty: not checked
    };
    const Case cases[] = {
        {form.layerList_, "Layers", ""},
        {form.name1Edit_, "Name 1", "Towns"},
        {form.name2Edit_, "Name 2", "T"},
        {form.colourBox_, "Colour", "RED"},
        {form.styleBox_, "Style", "SMALL_CITIES"},
        {form.lineKindRadio_, "Line", ""},
        {form.poiKindRadio_, "POI", ""},
        {form.surfaceKindRadio_, "Surface", ""},
        {form.towardHighestButton_, "Detail setting toward highest", ""},
        {form.towardLowestButton_, "Detail setting toward lowest", ""},
        {form.detailCounter_, "Detail setting", "1"},
        {form.backgroundFromList_, "Background invisible from", "80 m"},
        {form.backgroundToList_, "Background invisible to", "160 m"},
        {form.layerFromList_, "Layer visible from", "0 m"},
        {form.layerToList_, "Layer visible to", "35 m"},
        {form.namesFromList_, "Names visible from", "350 m"},
        {form.namesToList_, "Names visible to", "700 m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widget->objectName().toStdString());
        QAccessibleInterface* a = accessible(c.widget);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(QAccessible::Name), c.name);
        if (!c.value.isEmpty()) {
            EXPECT_EQ(a->text(QAccessible::Value), c.value);
        }
    }
    EXPECT_EQ(accessible(form.colourBox_)->role(), QAccessible::ComboBox);
    EXPECT_EQ(accessible(form.colourBox_)->childCount(), 2);  // the popup list, the text field
    // The counter's value follows ">>" and "<<".
    QAccessibleValueInterface* counter = accessible(form.detailCounter_)->valueInterface();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->currentValue().toInt(), 1);
    Click(form.towardLowestButton_);
    EXPECT_EQ(counter->currentValue().toInt(), 2);
    EXPECT_EQ(accessible(form.detailCounter_)->text(QAccessible::Value), "2");
    EXPECT_EQ(accessible(form.layerFromList_)->text(QAccessible::Value), "1.4 km");
}

TEST_F(LayerWindowTest, ShowsTheFirstLayerWithoutSelectingIt) {
    Load({kRoads, kTowns});
    EXPECT_EQ(form.ShownLayer(), 0);
    EXPECT_FALSE(form.updating_);
    EXPECT_TRUE(form.layerList_->selectedItems().isEmpty());
    EXPECT_EQ(form.name1Edit_->text(), "Roads");
    EXPECT_EQ(form.name2Edit_->text(), "R1");
    EXPECT_EQ(form.colourBox_->currentText(), "BLACK");
    EXPECT_EQ(form.styleBox_->currentText(), "US_STREET_LINE");
    EXPECT_TRUE(form.lineKindRadio_->isChecked());
    EXPECT_EQ(Items(form.styleBox_), Names(LineStyleNames));
    // Stored order: layer from/to, background from/to, names from/to.
    EXPECT_EQ(Level(form.layerFromList_), 2);
    EXPECT_EQ(Level(form.layerToList_), 5);
    EXPECT_EQ(Level(form.backgroundFromList_), 0);
    EXPECT_EQ(Level(form.backgroundToList_), 0);
    EXPECT_EQ(Level(form.namesFromList_), 2);
    EXPECT_EQ(Level(form.namesToList_), 9);
    EXPECT_EQ(form.namesToList_->currentText(), "10 km");
    // Only shown: the lines keep their text.
    EXPECT_EQ(form.LayerLines(), StringList({kRoads, kTowns}));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(LayerWindowTest, DetailSettingCounterStopsAtBothEnds) {
    Load({kRoads, kTowns});
    ClickLayer(1);
    EXPECT_EQ(form.name1Edit_->text(), "Towns");
    struct Step {
        QPushButton* button;
        QString shown;
        int layerFrom;  // layerFromList_
    };
    const Step steps[] = {
        {form.towardHighestButton_, "1", 0},  // "<<" at the highest setting shows it again
        {form.towardLowestButton_, "2", 6},
        {form.towardLowestButton_, "2", 6},  // ">>" at the last one too
        {form.towardHighestButton_, "1", 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.button->text().toStdString() + " to " + s.shown.toStdString());
        Click(s.button);
        EXPECT_EQ(form.detailCounter_->text(), s.shown);
        EXPECT_EQ(Level(form.layerFromList_), s.layerFrom);
    }
    EXPECT_EQ(form.LayerLines(), StringList({kRoads, kTowns}));
}

TEST_F(LayerWindowTest, EnterPressesOnlyAFocusedCounterButton) {
    // Three detail settings, shown at the middle one: either button would move it.
    Load({"0=Hills H 0 1 2 3 4 5 0 1 2 3 4 5 0 1 2 3 4 5 GREEN DOT_LINE"});
    Click(form.towardLowestButton_);
    ASSERT_EQ(form.detailCounter_->text(), "2");
    for (QWidget* box : TextBoxes()) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(form.detailCounter_->text(), "2");
        EXPECT_TRUE(form.isVisible());
    }
    // A focused button still takes Enter.
    form.towardHighestButton_->setFocus();
    QTest::keyClick(form.towardHighestButton_, Qt::Key_Return);
    EXPECT_EQ(form.detailCounter_->text(), "1");
}

TEST_F(LayerWindowTest, ANewLayerIsShownAtTheSettingShownBeforeClamped) {
    Load({kRoads, kTowns});
    ClickLayer(1);
    Click(form.towardLowestButton_);
    ASSERT_EQ(form.detailCounter_->text(), "2");
    ClickLayer(0);
    EXPECT_EQ(form.ShownLayer(), 0);
    EXPECT_EQ(form.detailCounter_->text(), "1");
    EXPECT_EQ(form.name1Edit_->text(), "Roads");
    // Keyboard moves choose layers too.
    form.layerList_->setFocus();
    QTest::keyClick(form.layerList_, Qt::Key_Down);
    EXPECT_EQ(form.ShownLayer(), 1);
    EXPECT_EQ(form.name1Edit_->text(), "Towns");
}

TEST_F(LayerWindowTest, PickedLevelGoesIntoItsFieldOfTheShownBlock) {
    Load({kRoads, kTowns});
    ClickLayer(1);
    Click(form.towardLowestButton_);
    Pick(form.namesToList_, 4);  // "350 m" in the to-list of "Names visible", setting 2
    EXPECT_EQ(Line(1), "1=Towns  T  0 1 2 3 4 5 6 7 8 9 10 4  RED  SMALL_CITIES");
    struct Case {
        QComboBox* box;
        int level;
        std::string expected;
    };
    const Case cases[] = {
        {form.layerFromList_, 17, "1=Towns  T  0 1 2 3 4 5 17 7 8 9 10 4  RED  SMALL_CITIES"},
        {form.layerToList_, 16, "1=Towns  T  0 1 2 3 4 5 17 16 8 9 10 4  RED  SMALL_CITIES"},
        {form.backgroundFromList_, 0, "1=Towns  T  0 1 2 3 4 5 17 16 0 9 10 4  RED  SMALL_CITIES"},
        {form.backgroundToList_, 1, "1=Towns  T  0 1 2 3 4 5 17 16 0 1 10 4  RED  SMALL_CITIES"},
        {form.namesFromList_, 12, "1=Towns  T  0 1 2 3 4 5 17 16 0 1 12 4  RED  SMALL_CITIES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString());
        Pick(c.box, c.level);
        EXPECT_EQ(Line(1), c.expected);
    }
    EXPECT_EQ(Line(0), kRoads);
}

TEST_F(LayerWindowTest, TypingRewritesTheLineWithAllFourTexts) {
    Load({kRoads, kTowns});
    Retype(form.name1Edit_, "Ro");
    // Each keystroke: the line rebuilt from the four boxes.
    EXPECT_EQ(Line(0), "0=Ro  R1  2 5 0 0 2 9  BLACK  US_STREET_LINE");
    QTest::keyClicks(form.name1Edit_, "ute");
    EXPECT_EQ(Line(0), "0=Route  R1  2 5 0 0 2 9  BLACK  US_STREET_LINE");
    Retype(form.name2Edit_, QString::fromUtf8("R\u00E9"));
    Retype(form.colourBox_, "ORANGE");
    Pick(form.styleBox_, 0);
    EXPECT_EQ(Line(0), "0=Route  R\xE9  2 5 0 0 2 9  ORANGE  MSOLID_LINE");
    Pick(form.colourBox_, 8);
    EXPECT_EQ(Line(0), "0=Route  R\xE9  2 5 0 0 2 9  RED  MSOLID_LINE");
    EXPECT_EQ(form.layerList_->item(0)->text(),
              QString::fromUtf8("0=Route  R\u00E9  2 5 0 0 2 9  RED  MSOLID_LINE"));
    EXPECT_EQ(Line(1), kTowns);
}

TEST_F(LayerWindowTest, TextsThatAreNotOneWordKeepTheOldField) {
    Load({kRoads});
    struct Case {
        QWidget* box;
        QString text;
        bool taken;
        std::string expected;
    };
    // Typed key by key: every keystroke that leaves a valid text writes it.
    const Case cases[] = {
        {form.name1Edit_, "", false, "0=Roads  R1  2 5 0 0 2 9  BLACK  US_STREET_LINE"},
        {form.name2Edit_, "R2", true, "0=Roads  R2  2 5 0 0 2 9  BLACK  US_STREET_LINE"},
        {form.name1Edit_, "Main road", false, "0=Main  R2  2 5 0 0 2 9  BLACK  US_STREET_LINE"},
        {form.name1Edit_, QString::fromUtf8("\u03A9mega"), false,
         "0=Main  R2  2 5 0 0 2 9  BLACK  US_STREET_LINE"},
        // Leaving name1Edit_ refused puts back the name its edit began with, not "Main".
        {form.colourBox_, "GREEN", true, "0=Roads  R2  2 5 0 0 2 9  GREEN  US_STREET_LINE"},
        {form.styleBox_, "A\tB", false, "0=Roads  R2  2 5 0 0 2 9  GREEN  US_STREET_LINE"},
        {form.name1Edit_, "Way", true, "0=Way  R2  2 5 0 0 2 9  GREEN  US_STREET_LINE"},
        {form.colourBox_, " ", false, "0=Way  R2  2 5 0 0 2 9  GREEN  US_STREET_LINE"},
        {form.name2Edit_, QString::fromUtf8("\u00A0"), true,
         "0=Way  \xA0  2 5 0 0 2 9  GREEN  US_STREET_LINE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString() + " '" + c.text.toStdString() + "'");
        if (c.text.contains('\t'))
            qobject_cast<QComboBox*>(c.box)->setEditText(c.text);  // a tab can't be typed in
        else Retype(c.box, c.text);
        EXPECT_EQ(Line(0), c.expected);
        EXPECT_EQ(c.box->property("textAccepted").toBool(), c.taken);
        EXPECT_EQ(c.box->toolTip().isEmpty(), c.taken);
    }
    // A layer shown afresh clears the marks.
    Click(form.towardHighestButton_);
    for (QComboBox* box : {form.colourBox_, form.styleBox_})
        EXPECT_TRUE(box->property("textAccepted").toBool());
    EXPECT_EQ(form.styleBox_->currentText(), "US_STREET_LINE");
}

// A refused text is never kept: leaving its box for another box, another layer or by closing
// the window puts the box and the field back to the value its edit began with, and says so.
TEST_F(LayerWindowTest, LeavingARefusedTextPutsTheStoredValueBack) {
    const std::string river = "0=River0  R0  2 5 0 0 2 9  BLUE  RIVER_LINE";
    const struct {
        const char* how;
        QWidget* box;
        QString typed;
        std::function<void()> leave;
        std::string expected;  // layer 0 afterwards
    } cases[] = {
        {"for another box", form.name1Edit_, "River zero", [this] { form.name2Edit_->setFocus(); },
         river},
        {"for another layer", form.name1Edit_, "River zero", [this] { ClickLayer(1); }, river},
        {"by closing the window", form.name1Edit_, "River zero", [this] { form.reject(); }, river},
        {"the colour, by closing", form.colourBox_, "DARK BLUE", [this] { form.reject(); }, river},
        {"the style, for another box", form.styleBox_, "RIVER LINE",
         [this] { form.name1Edit_->setFocus(); }, river},
        // An accepted text stands and is where the next edit begins.
        {"an accepted text", form.name1Edit_, "Rhine", [this] { form.name2Edit_->setFocus(); },
         "0=Rhine  R0  2 5 0 0 2 9  BLUE  RIVER_LINE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Reopen();
        Load({river, kTowns});
        Retype(c.box, c.typed);
        const bool refused = !c.box->property("textAccepted").toBool();
        c.leave();
        EXPECT_EQ(Line(0), c.expected);
        EXPECT_EQ(Line(1), kTowns);
        if (refused) {
            EXPECT_TRUE(form.noteLine_->text().contains("\"" + c.typed + "\" was not taken"))
                << form.noteLine_->text().toStdString();
            // Another layer shown afresh clears the tooltip; the note line stays.
            if (form.ShownLayer() == 0) {
                EXPECT_TRUE(c.box->toolTip().contains("was not taken; back to"))
                    << c.box->toolTip().toStdString();
            }
        } else {
            EXPECT_TRUE(form.noteLine_->text().isEmpty());
        }
    }
    // The box shows the value put back, and the next edit begins from it.
    Reopen();
    Load({river, kTowns});
    Retype(form.name1Edit_, "River zero");
    form.name2Edit_->setFocus();
    EXPECT_EQ(form.name1Edit_->text(), "River0");
    EXPECT_TRUE(form.name1Edit_->property("textAccepted").toBool());
    EXPECT_EQ(form.noteLine_->text(), "Name 1: \"River zero\" was not taken; back to \"River0\"");
    Retype(form.name1Edit_, "A B");
    form.reject();
    EXPECT_EQ(Line(0), river);
    // A new run of the window starts without the note.
    Reopen();
    Load({river});
    EXPECT_TRUE(form.noteLine_->text().isEmpty());
}

TEST_F(LayerWindowTest, StyleKindFollowsTheShownStyle) {
    Load({kRoads, kTowns, kShort, kLake, kOdd, kBad, kRiver});
    ClickLayer(1);
    EXPECT_TRUE(form.poiKindRadio_->isChecked());
    EXPECT_EQ(Items(form.styleBox_), Names(PoiSymbolNames));
    ClickLayer(3);
    EXPECT_TRUE(form.surfaceKindRadio_->isChecked());
    EXPECT_EQ(Items(form.styleBox_), Names(FillNames));
    ClickLayer(0);
    EXPECT_TRUE(form.lineKindRadio_->isChecked());
    // A style of the same table leaves the list as it was: a marker item survives.
    form.styleBox_->addItem("MARKER");
    ClickLayer(6);
    EXPECT_EQ(form.styleBox_->currentText(), "RIVER_LINE");
    EXPECT_EQ(form.styleBox_->itemText(form.styleBox_->count() - 1), "MARKER");
    // A colour and style no table holds are shown and kept; the kind stays.
    ClickLayer(4);
    EXPECT_TRUE(form.lineKindRadio_->isChecked());
    EXPECT_EQ(form.colourBox_->currentText(), "WEIRD");
    EXPECT_EQ(form.styleBox_->currentText(), "NOT_A_STYLE");
    Retype(form.name2Edit_, "P");
    EXPECT_EQ(Line(4), "4=Odd  P  0 1 2 3 4 5  WEIRD  NOT_A_STYLE");
}

TEST_F(LayerWindowTest, ChoosingAStyleKindRefillsTheListOnly) {
    Load({kRoads});
    Click(form.poiKindRadio_);
    EXPECT_EQ(Items(form.styleBox_), Names(PoiSymbolNames));
    EXPECT_EQ(form.styleBox_->currentText(), "US_STREET_LINE");
    EXPECT_EQ(Line(0), kRoads);
    // Clicking the selected kind again changes nothing.
    form.styleBox_->addItem("MARKER");
    Click(form.poiKindRadio_);
    EXPECT_EQ(form.styleBox_->itemText(form.styleBox_->count() - 1), "MARKER");
    Pick(form.styleBox_, 4);
    EXPECT_EQ(Line(0), "0=Roads  R1  2 5 0 0 2 9  BLACK  AIRPORTS");
    Click(form.surfaceKindRadio_);
    EXPECT_EQ(Items(form.styleBox_), Names(FillNames));
    EXPECT_EQ(form.styleBox_->currentText(), "AIRPORTS");
}

TEST_F(LayerWindowTest, LineWithoutDetailBlockIsReportedAndNeverChanged) {
    Load({kRoads, kShort});
    ClickLayer(1);
    EXPECT_EQ(dialogs.messages, QStringList{"no detail info found"});
    EXPECT_EQ(form.ShownLayer(), 1);
    EXPECT_EQ(form.name1Edit_->text(), "Roads");  // still the layer shown before
    // Changes now aim at that layer and meet the same message.
    QTest::keyClicks(form.name1Edit_, "x");
    EXPECT_EQ(dialogs.messages.size(), 2);
    Pick(form.layerFromList_, 3);
    EXPECT_EQ(dialogs.messages.size(), 3);
    // A click on the item already selected shows it again.
    ClickLayer(1);
    EXPECT_EQ(dialogs.messages.size(), 4);
    EXPECT_EQ(form.LayerLines(), StringList({kRoads, kShort}));
    ClickLayer(0);
    EXPECT_EQ(dialogs.messages.size(), 4);
    EXPECT_EQ(form.name1Edit_->text(), "Roads");
}

TEST_F(LayerWindowTest, LevelOutsideTheScalePicksNoStepAndStays) {
    Load({kLake});
    EXPECT_EQ(Level(form.layerToList_), -1);
    EXPECT_EQ(form.layerToList_->currentText(), "");
    Retype(form.name1Edit_, "Pond");
    EXPECT_EQ(Line(0), "3=Pond  L  0 18 2 3 4 5  BLUE  SOLID_FILL");
    Pick(form.layerToList_, 6);
    EXPECT_EQ(Line(0), "3=Pond  L  0 6 2 3 4 5  BLUE  SOLID_FILL");
}

// A level field that isn't a number: the message names the layer and the field, the layer is
// shown all the same, a change to its line is refused with that message, and every other
// layer stays editable.
TEST_F(LayerWindowTest, LevelThatIsNoNumberIsNamedAndItsLineKept) {
    const QString badField =
        "\"x\" is not a valid integer value in layer 1 \"Bad\", detail setting 1, \"Layer visible\" to";
    Load({kRoads, kBad});
    ClickLayer(1);
    EXPECT_EQ(dialogs.errors, QStringList{badField});
    EXPECT_FALSE(form.updating_);
    EXPECT_EQ(form.name1Edit_->text(), "Bad");
    const std::pair<QComboBox*, int> shown[] = {
        {form.backgroundFromList_, 2}, {form.backgroundToList_, 3}, {form.layerFromList_, 0},
        {form.layerToList_, -1},       {form.namesFromList_, 4},    {form.namesToList_, 5}};
    for (auto [box, level] : shown) EXPECT_EQ(Level(box), level) << box->objectName().toStdString();
    EXPECT_TRUE(form.lineKindRadio_->isChecked());

    // Each change of that line: the message, the line byte for byte as it was.
    QTest::keyClicks(form.name1Edit_, "x");
    EXPECT_EQ(dialogs.errors.size(), 2);
    Pick(form.namesToList_, 1);
    EXPECT_EQ(dialogs.errors.size(), 3);
    Click(form.surfaceKindRadio_);  // a style kind alone changes no line
    EXPECT_EQ(dialogs.errors, (QStringList{badField, badField, badField}));
    EXPECT_EQ(form.LayerLines(), StringList({kRoads, kBad}));

    // The nearest unaffected: another layer takes every change.
    ClickLayer(0);
    EXPECT_EQ(dialogs.errors.size(), 3);
    Retype(form.name2Edit_, "Q");
    EXPECT_EQ(Line(0), "0=Roads  Q  2 5 0 0 2 9  BLACK  US_STREET_LINE");
    EXPECT_EQ(Line(1), kBad);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(LayerWindowTest, LevelThatIsNoNumberInLayer0OrAnotherSetting) {
    // The first layer shows at once, with the message, when the window is filled.
    const std::string badFirst = "0=First F 0 1 2 3 4 \x01 RED DOT_LINE";
    Load({badFirst, kRiver});
    EXPECT_EQ(dialogs.errors,
              QStringList{"\"\\x01\" is not a valid integer value in layer 0 \"First\", detail "
                          "setting 1, \"Names visible\" to"});
    EXPECT_EQ(form.name1Edit_->text(), "First");
    EXPECT_EQ(Level(form.namesToList_), -1);
    ClickLayer(1);
    Retype(form.name1Edit_, "Stream");
    EXPECT_EQ(Line(1), "6=Stream  W  1 1 1 1 1 1  BLUE  RIVER_LINE");
    EXPECT_EQ(Line(0), badFirst);

    // A bad field in detail setting 2 doesn't stop setting 1 from showing, but the line as a
    // whole is kept: a rebuild would respace it around the field.
    dialogs.errors.clear();
    const std::string badSecond = "0=Two T 0 1 2 3 4 5 0 1 2 y 4 5 RED DOT_LINE";
    Load({badSecond});
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(Level(form.layerFromList_), 0);
    Pick(form.layerFromList_, 3);
    EXPECT_EQ(
        dialogs.errors,
        QStringList{"\"y\" is not a valid integer value in layer 0 \"Two\", detail setting 2, "
                    "\"Background invisible\" to"});
    EXPECT_EQ(Line(0), badSecond);
    Click(form.towardLowestButton_);
    EXPECT_EQ(form.detailCounter_->text(), "2");
    EXPECT_EQ(dialogs.errors.size(), 2);
}

TEST_F(LayerWindowTest, EmptyListIgnoresEveryControl) {
    Load({});
    for (int round = 0; round < 2; ++round) {
        QTest::keyClicks(form.name1Edit_, "x");
        Pick(form.layerFromList_, 3);
        Click(form.towardHighestButton_);
        Click(form.towardLowestButton_);
        // A style kind ends the window's own updating; still nothing to write into.
        Click(form.lineKindRadio_);
    }
    EXPECT_EQ(form.ShownLayer(), -1);
    EXPECT_EQ(form.detailCounter_->text(), "1");
    EXPECT_EQ(form.layerList_->count(), 0);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(LayerWindowTest, LinesKeepEveryByte) {
    const std::string odd =
        "0=\x81\xA0"
        "d\xE9j\xE0 \x9D 0 1 2 3 4 5 RED \xFF";
    Load({odd});
    EXPECT_EQ(form.name1Edit_->text(), QString::fromUtf8("\u0081\u00A0d\u00E9j\u00E0"));
    EXPECT_EQ(Line(0), odd);
    Pick(form.layerToList_, 2);
    EXPECT_EQ(Line(0),
              "0=\x81\xA0"
              "d\xE9j\xE0  \x9D  0 2 2 3 4 5  RED  \xFF");
}

TEST_F(LayerWindowTest, ScreenshotShowsALayer) {
    Load({kRoads, kTowns, kLake});
    ClickLayer(1);
    Click(form.towardLowestButton_);
    const QString dir = QStringLiteral(QUILTERA_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString file = dir + QStringLiteral("/dispprop-window.png");
    ASSERT_TRUE(form.grab().save(file));
    EXPECT_EQ(QImage(file).size(), form.size() * form.devicePixelRatio());
}

}  // namespace
}  // namespace quiltera
