// TForm2 driven as a user drives it: clicks on the layer list and the buttons, typing, picks in
// the lists, the style kind buttons.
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
#include "dispprop/window/Dispprop.h"
#include "tests/app/scripted_dialogs.h"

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

class Form2Test : public ::testing::Test {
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
        QListWidgetItem* item = form.ListBox1->item(row);
        form.ListBox1->scrollToItem(item);
        QTest::mouseClick(form.ListBox1->viewport(), Qt::LeftButton, {},
                          form.ListBox1->visualItemRect(item).center());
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
        return {form.Edit1, form.Edit2, form.ComboBox1, form.ComboBox2};
    }

    testing::ScriptedDialogs dialogs;
    TForm2 form;
};

TEST_F(Form2Test, StartsWithItsControlsAndPlaceholders) {
    EXPECT_EQ(form.windowTitle(), "disprop");
    EXPECT_EQ(form.size(), QSize(582, 366));
    EXPECT_EQ(form.CurrentLayer, -1);
    EXPECT_TRUE(form.Updating);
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
    EXPECT_EQ(Items(form.ComboBox1), Names(ColourNames));
    EXPECT_EQ(form.ComboBox2->count(), 0);
    for (QComboBox* box : {form.ComboBox3, form.ComboBox4, form.ComboBox5, form.ComboBox6,
                           form.ComboBox7, form.ComboBox8}) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_FALSE(box->isEditable());
        EXPECT_EQ(Items(box), Names(ZoomSteps));
    }
    for (QRadioButton* radio : {form.RadioButton1, form.RadioButton2, form.RadioButton3})
        EXPECT_FALSE(radio->isChecked());
}

TEST_F(Form2Test, ScreenReadersGetWhatEachControlIsAndTheCounterValue) {
    Load({kRoads, kTowns});
    ClickLayer(1);
    const auto accessible = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w); };
    struct Case {
        QWidget* widget;
        QString name;
        QString value;  // empty: not checked
    };
    const Case cases[] = {
        {form.ListBox1, "Layers", ""},
        {form.Edit1, "Name 1", "Towns"},
        {form.Edit2, "Name 2", "T"},
        {form.ComboBox1, "Colour", "RED"},
        {form.ComboBox2, "Style", "SMALL_CITIES"},
        {form.RadioButton1, "Line", ""},
        {form.RadioButton2, "POI", ""},
        {form.RadioButton3, "Surface", ""},
        {form.Button1, "Detail setting toward highest", ""},
        {form.Button2, "Detail setting toward lowest", ""},
        {form.Label13, "Detail setting", "1"},
        {form.ComboBox3, "Background invisible from", "80 m"},
        {form.ComboBox4, "Background invisible to", "160 m"},
        {form.ComboBox5, "Layer visible from", "0 m"},
        {form.ComboBox6, "Layer visible to", "35 m"},
        {form.ComboBox7, "Names visible from", "350 m"},
        {form.ComboBox8, "Names visible to", "700 m"},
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
    EXPECT_EQ(accessible(form.ComboBox1)->role(), QAccessible::ComboBox);
    EXPECT_EQ(accessible(form.ComboBox1)->childCount(), 2);  // the popup list, the text field
    // The counter's value follows ">>" and "<<".
    QAccessibleValueInterface* counter = accessible(form.Label13)->valueInterface();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->currentValue().toInt(), 1);
    Click(form.Button2);
    EXPECT_EQ(counter->currentValue().toInt(), 2);
    EXPECT_EQ(accessible(form.Label13)->text(QAccessible::Value), "2");
    EXPECT_EQ(accessible(form.ComboBox5)->text(QAccessible::Value), "1.4 km");
}

TEST_F(Form2Test, ShowsTheFirstLayerWithoutSelectingIt) {
    Load({kRoads, kTowns});
    EXPECT_EQ(form.CurrentLayer, 0);
    EXPECT_FALSE(form.Updating);
    EXPECT_TRUE(form.ListBox1->selectedItems().isEmpty());
    EXPECT_EQ(form.Edit1->text(), "Roads");
    EXPECT_EQ(form.Edit2->text(), "R1");
    EXPECT_EQ(form.ComboBox1->currentText(), "BLACK");
    EXPECT_EQ(form.ComboBox2->currentText(), "US_STREET_LINE");
    EXPECT_TRUE(form.RadioButton1->isChecked());
    EXPECT_EQ(Items(form.ComboBox2), Names(LineStyleNames));
    // Stored order: layer from/to, background from/to, names from/to.
    EXPECT_EQ(Level(form.ComboBox5), 2);
    EXPECT_EQ(Level(form.ComboBox6), 5);
    EXPECT_EQ(Level(form.ComboBox3), 0);
    EXPECT_EQ(Level(form.ComboBox4), 0);
    EXPECT_EQ(Level(form.ComboBox7), 2);
    EXPECT_EQ(Level(form.ComboBox8), 9);
    EXPECT_EQ(form.ComboBox8->currentText(), "10 km");
    // Only shown: the lines keep their text.
    EXPECT_EQ(form.LayerLines(), StringList({kRoads, kTowns}));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Form2Test, DetailSettingCounterStopsAtBothEnds) {
    Load({kRoads, kTowns});
    ClickLayer(1);
    EXPECT_EQ(form.Edit1->text(), "Towns");
    struct Step {
        QPushButton* button;
        QString shown;
        int layerFrom;  // ComboBox5
    };
    const Step steps[] = {
        {form.Button1, "1", 0},  // "<<" at the highest setting shows it again
        {form.Button2, "2", 6},
        {form.Button2, "2", 6},  // ">>" at the last one too
        {form.Button1, "1", 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.button->text().toStdString() + " to " + s.shown.toStdString());
        Click(s.button);
        EXPECT_EQ(form.Label13->text(), s.shown);
        EXPECT_EQ(Level(form.ComboBox5), s.layerFrom);
    }
    EXPECT_EQ(form.LayerLines(), StringList({kRoads, kTowns}));
}

TEST_F(Form2Test, EnterPressesOnlyAFocusedCounterButton) {
    // Three detail settings, shown at the middle one: either button would move it.
    Load({"0=Hills H 0 1 2 3 4 5 0 1 2 3 4 5 0 1 2 3 4 5 GREEN DOT_LINE"});
    Click(form.Button2);
    ASSERT_EQ(form.Label13->text(), "2");
    for (QWidget* box : TextBoxes()) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(form.Label13->text(), "2");
        EXPECT_TRUE(form.isVisible());
    }
    // A focused button still takes Enter.
    form.Button1->setFocus();
    QTest::keyClick(form.Button1, Qt::Key_Return);
    EXPECT_EQ(form.Label13->text(), "1");
}

TEST_F(Form2Test, ANewLayerIsShownAtTheSettingShownBeforeClamped) {
    Load({kRoads, kTowns});
    ClickLayer(1);
    Click(form.Button2);
    ASSERT_EQ(form.Label13->text(), "2");
    ClickLayer(0);
    EXPECT_EQ(form.CurrentLayer, 0);
    EXPECT_EQ(form.Label13->text(), "1");
    EXPECT_EQ(form.Edit1->text(), "Roads");
    // Keyboard moves choose layers too.
    form.ListBox1->setFocus();
    QTest::keyClick(form.ListBox1, Qt::Key_Down);
    EXPECT_EQ(form.CurrentLayer, 1);
    EXPECT_EQ(form.Edit1->text(), "Towns");
}

TEST_F(Form2Test, PickedLevelGoesIntoItsFieldOfTheShownBlock) {
    Load({kRoads, kTowns});
    ClickLayer(1);
    Click(form.Button2);
    Pick(form.ComboBox8, 4);  // "350 m" in the to-list of "Names visible", setting 2
    EXPECT_EQ(Line(1), "1=Towns  T  0 1 2 3 4 5 6 7 8 9 10 4  RED  SMALL_CITIES");
    struct Case {
        QComboBox* box;
        int level;
        std::string expected;
    };
    const Case cases[] = {
        {form.ComboBox5, 17, "1=Towns  T  0 1 2 3 4 5 17 7 8 9 10 4  RED  SMALL_CITIES"},
        {form.ComboBox6, 16, "1=Towns  T  0 1 2 3 4 5 17 16 8 9 10 4  RED  SMALL_CITIES"},
        {form.ComboBox3, 0, "1=Towns  T  0 1 2 3 4 5 17 16 0 9 10 4  RED  SMALL_CITIES"},
        {form.ComboBox4, 1, "1=Towns  T  0 1 2 3 4 5 17 16 0 1 10 4  RED  SMALL_CITIES"},
        {form.ComboBox7, 12, "1=Towns  T  0 1 2 3 4 5 17 16 0 1 12 4  RED  SMALL_CITIES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString());
        Pick(c.box, c.level);
        EXPECT_EQ(Line(1), c.expected);
    }
    EXPECT_EQ(Line(0), kRoads);
}

TEST_F(Form2Test, TypingRewritesTheLineWithAllFourTexts) {
    Load({kRoads, kTowns});
    Retype(form.Edit1, "Ro");
    // Each keystroke: the line rebuilt from the four boxes.
    EXPECT_EQ(Line(0), "0=Ro  R1  2 5 0 0 2 9  BLACK  US_STREET_LINE");
    QTest::keyClicks(form.Edit1, "ute");
    EXPECT_EQ(Line(0), "0=Route  R1  2 5 0 0 2 9  BLACK  US_STREET_LINE");
    Retype(form.Edit2, QString::fromUtf8("R\u00E9"));
    Retype(form.ComboBox1, "ORANGE");
    Pick(form.ComboBox2, 0);
    EXPECT_EQ(Line(0), "0=Route  R\xE9  2 5 0 0 2 9  ORANGE  MSOLID_LINE");
    Pick(form.ComboBox1, 8);
    EXPECT_EQ(Line(0), "0=Route  R\xE9  2 5 0 0 2 9  RED  MSOLID_LINE");
    EXPECT_EQ(form.ListBox1->item(0)->text(),
              QString::fromUtf8("0=Route  R\u00E9  2 5 0 0 2 9  RED  MSOLID_LINE"));
    EXPECT_EQ(Line(1), kTowns);
}

TEST_F(Form2Test, TextsThatAreNotOneWordKeepTheOldField) {
    Load({kRoads});
    struct Case {
        QWidget* box;
        QString text;
        bool taken;
        std::string expected;
    };
    // Typed key by key: every keystroke that leaves a valid text writes it.
    const Case cases[] = {
        {form.Edit1, "", false, "0=Roads  R1  2 5 0 0 2 9  BLACK  US_STREET_LINE"},
        {form.Edit2, "R2", true, "0=Roads  R2  2 5 0 0 2 9  BLACK  US_STREET_LINE"},
        {form.Edit1, "Main road", false, "0=Main  R2  2 5 0 0 2 9  BLACK  US_STREET_LINE"},
        {form.Edit1, QString::fromUtf8("\u03A9mega"), false,
         "0=Main  R2  2 5 0 0 2 9  BLACK  US_STREET_LINE"},
        // Leaving Edit1 refused puts back the name its edit began with, not "Main".
        {form.ComboBox1, "GREEN", true, "0=Roads  R2  2 5 0 0 2 9  GREEN  US_STREET_LINE"},
        {form.ComboBox2, "A\tB", false, "0=Roads  R2  2 5 0 0 2 9  GREEN  US_STREET_LINE"},
        {form.Edit1, "Way", true, "0=Way  R2  2 5 0 0 2 9  GREEN  US_STREET_LINE"},
        {form.ComboBox1, " ", false, "0=Way  R2  2 5 0 0 2 9  GREEN  US_STREET_LINE"},
        {form.Edit2, QString::fromUtf8("\u00A0"), true,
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
    Click(form.Button1);
    for (QComboBox* box : {form.ComboBox1, form.ComboBox2})
        EXPECT_TRUE(box->property("textAccepted").toBool());
    EXPECT_EQ(form.ComboBox2->currentText(), "US_STREET_LINE");
}

// A refused text is never kept: leaving its box for another box, another layer or by closing
// the window puts the box and the field back to the value its edit began with, and says so.
TEST_F(Form2Test, LeavingARefusedTextPutsTheStoredValueBack) {
    const std::string river = "0=River0  R0  2 5 0 0 2 9  BLUE  RIVER_LINE";
    const struct {
        const char* how;
        QWidget* box;
        QString typed;
        std::function<void()> leave;
        std::string expected;  // layer 0 afterwards
    } cases[] = {
        {"for another box", form.Edit1, "River zero", [this] { form.Edit2->setFocus(); }, river},
        {"for another layer", form.Edit1, "River zero", [this] { ClickLayer(1); }, river},
        {"by closing the window", form.Edit1, "River zero", [this] { form.reject(); }, river},
        {"the colour, by closing", form.ComboBox1, "DARK BLUE", [this] { form.reject(); }, river},
        {"the style, for another box", form.ComboBox2, "RIVER LINE",
         [this] { form.Edit1->setFocus(); }, river},
        // An accepted text stands and is where the next edit begins.
        {"an accepted text", form.Edit1, "Rhine", [this] { form.Edit2->setFocus(); },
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
            EXPECT_TRUE(form.NoteLine->text().contains("\"" + c.typed + "\" was not taken"))
                << form.NoteLine->text().toStdString();
            // Another layer shown afresh clears the tooltip; the note line stays.
            if (form.CurrentLayer == 0) {
                EXPECT_TRUE(c.box->toolTip().contains("was not taken; back to"))
                    << c.box->toolTip().toStdString();
            }
        } else {
            EXPECT_TRUE(form.NoteLine->text().isEmpty());
        }
    }
    // The box shows the value put back, and the next edit begins from it.
    Reopen();
    Load({river, kTowns});
    Retype(form.Edit1, "River zero");
    form.Edit2->setFocus();
    EXPECT_EQ(form.Edit1->text(), "River0");
    EXPECT_TRUE(form.Edit1->property("textAccepted").toBool());
    EXPECT_EQ(form.NoteLine->text(), "Name 1: \"River zero\" was not taken; back to \"River0\"");
    Retype(form.Edit1, "A B");
    form.reject();
    EXPECT_EQ(Line(0), river);
    // A new run of the window starts without the note.
    Reopen();
    Load({river});
    EXPECT_TRUE(form.NoteLine->text().isEmpty());
}

TEST_F(Form2Test, StyleKindFollowsTheShownStyle) {
    Load({kRoads, kTowns, kShort, kLake, kOdd, kBad, kRiver});
    ClickLayer(1);
    EXPECT_TRUE(form.RadioButton2->isChecked());
    EXPECT_EQ(Items(form.ComboBox2), Names(PoiSymbolNames));
    ClickLayer(3);
    EXPECT_TRUE(form.RadioButton3->isChecked());
    EXPECT_EQ(Items(form.ComboBox2), Names(FillNames));
    ClickLayer(0);
    EXPECT_TRUE(form.RadioButton1->isChecked());
    // A style of the same table leaves the list as it was: a marker item survives.
    form.ComboBox2->addItem("MARKER");
    ClickLayer(6);
    EXPECT_EQ(form.ComboBox2->currentText(), "RIVER_LINE");
    EXPECT_EQ(form.ComboBox2->itemText(form.ComboBox2->count() - 1), "MARKER");
    // A colour and style no table holds are shown and kept; the kind stays.
    ClickLayer(4);
    EXPECT_TRUE(form.RadioButton1->isChecked());
    EXPECT_EQ(form.ComboBox1->currentText(), "WEIRD");
    EXPECT_EQ(form.ComboBox2->currentText(), "NOT_A_STYLE");
    Retype(form.Edit2, "P");
    EXPECT_EQ(Line(4), "4=Odd  P  0 1 2 3 4 5  WEIRD  NOT_A_STYLE");
}

TEST_F(Form2Test, ChoosingAStyleKindRefillsTheListOnly) {
    Load({kRoads});
    Click(form.RadioButton2);
    EXPECT_EQ(Items(form.ComboBox2), Names(PoiSymbolNames));
    EXPECT_EQ(form.ComboBox2->currentText(), "US_STREET_LINE");
    EXPECT_EQ(Line(0), kRoads);
    // Clicking the selected kind again changes nothing.
    form.ComboBox2->addItem("MARKER");
    Click(form.RadioButton2);
    EXPECT_EQ(form.ComboBox2->itemText(form.ComboBox2->count() - 1), "MARKER");
    Pick(form.ComboBox2, 4);
    EXPECT_EQ(Line(0), "0=Roads  R1  2 5 0 0 2 9  BLACK  AIRPORTS");
    Click(form.RadioButton3);
    EXPECT_EQ(Items(form.ComboBox2), Names(FillNames));
    EXPECT_EQ(form.ComboBox2->currentText(), "AIRPORTS");
}

TEST_F(Form2Test, LineWithoutDetailBlockIsReportedAndNeverChanged) {
    Load({kRoads, kShort});
    ClickLayer(1);
    EXPECT_EQ(dialogs.messages, QStringList{"no detail info found"});
    EXPECT_EQ(form.CurrentLayer, 1);
    EXPECT_EQ(form.Edit1->text(), "Roads");  // still the layer shown before
    // Changes now aim at that layer and meet the same message.
    QTest::keyClicks(form.Edit1, "x");
    EXPECT_EQ(dialogs.messages.size(), 2);
    Pick(form.ComboBox5, 3);
    EXPECT_EQ(dialogs.messages.size(), 3);
    // A click on the item already selected shows it again.
    ClickLayer(1);
    EXPECT_EQ(dialogs.messages.size(), 4);
    EXPECT_EQ(form.LayerLines(), StringList({kRoads, kShort}));
    ClickLayer(0);
    EXPECT_EQ(dialogs.messages.size(), 4);
    EXPECT_EQ(form.Edit1->text(), "Roads");
}

TEST_F(Form2Test, LevelOutsideTheScalePicksNoStepAndStays) {
    Load({kLake});
    EXPECT_EQ(Level(form.ComboBox6), -1);
    EXPECT_EQ(form.ComboBox6->currentText(), "");
    Retype(form.Edit1, "Pond");
    EXPECT_EQ(Line(0), "3=Pond  L  0 18 2 3 4 5  BLUE  SOLID_FILL");
    Pick(form.ComboBox6, 6);
    EXPECT_EQ(Line(0), "3=Pond  L  0 6 2 3 4 5  BLUE  SOLID_FILL");
}

// A level field that isn't a number: the message names the layer and the field, the layer is
// shown all the same, a change to its line is refused with that message, and every other
// layer stays editable.
TEST_F(Form2Test, LevelThatIsNoNumberIsNamedAndItsLineKept) {
    const QString badField =
        "\"x\" is not a valid integer value in layer 1 \"Bad\", detail setting 1, \"Layer visible\" to";
    Load({kRoads, kBad});
    ClickLayer(1);
    EXPECT_EQ(dialogs.errors, QStringList{badField});
    EXPECT_FALSE(form.Updating);
    EXPECT_EQ(form.Edit1->text(), "Bad");
    const std::pair<QComboBox*, int> shown[] = {{form.ComboBox3, 2}, {form.ComboBox4, 3},
                                                {form.ComboBox5, 0}, {form.ComboBox6, -1},
                                                {form.ComboBox7, 4}, {form.ComboBox8, 5}};
    for (auto [box, level] : shown) EXPECT_EQ(Level(box), level) << box->objectName().toStdString();
    EXPECT_TRUE(form.RadioButton1->isChecked());

    // Each change of that line: the message, the line byte for byte as it was.
    QTest::keyClicks(form.Edit1, "x");
    EXPECT_EQ(dialogs.errors.size(), 2);
    Pick(form.ComboBox8, 1);
    EXPECT_EQ(dialogs.errors.size(), 3);
    Click(form.RadioButton3);  // a style kind alone changes no line
    EXPECT_EQ(dialogs.errors, (QStringList{badField, badField, badField}));
    EXPECT_EQ(form.LayerLines(), StringList({kRoads, kBad}));

    // The nearest unaffected: another layer takes every change.
    ClickLayer(0);
    EXPECT_EQ(dialogs.errors.size(), 3);
    Retype(form.Edit2, "Q");
    EXPECT_EQ(Line(0), "0=Roads  Q  2 5 0 0 2 9  BLACK  US_STREET_LINE");
    EXPECT_EQ(Line(1), kBad);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Form2Test, LevelThatIsNoNumberInLayer0OrAnotherSetting) {
    // The first layer shows at once, with the message, when the window is filled.
    const std::string badFirst = "0=First F 0 1 2 3 4 \x01 RED DOT_LINE";
    Load({badFirst, kRiver});
    EXPECT_EQ(dialogs.errors,
              QStringList{"\"\\x01\" is not a valid integer value in layer 0 \"First\", detail "
                          "setting 1, \"Names visible\" to"});
    EXPECT_EQ(form.Edit1->text(), "First");
    EXPECT_EQ(Level(form.ComboBox8), -1);
    ClickLayer(1);
    Retype(form.Edit1, "Stream");
    EXPECT_EQ(Line(1), "6=Stream  W  1 1 1 1 1 1  BLUE  RIVER_LINE");
    EXPECT_EQ(Line(0), badFirst);

    // A bad field in detail setting 2 doesn't stop setting 1 from showing, but the line as a
    // whole is kept: a rebuild would respace it around the field.
    dialogs.errors.clear();
    const std::string badSecond = "0=Two T 0 1 2 3 4 5 0 1 2 y 4 5 RED DOT_LINE";
    Load({badSecond});
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(Level(form.ComboBox5), 0);
    Pick(form.ComboBox5, 3);
    EXPECT_EQ(
        dialogs.errors,
        QStringList{"\"y\" is not a valid integer value in layer 0 \"Two\", detail setting 2, "
                    "\"Background invisible\" to"});
    EXPECT_EQ(Line(0), badSecond);
    Click(form.Button2);
    EXPECT_EQ(form.Label13->text(), "2");
    EXPECT_EQ(dialogs.errors.size(), 2);
}

TEST_F(Form2Test, EmptyListIgnoresEveryControl) {
    Load({});
    for (int round = 0; round < 2; ++round) {
        QTest::keyClicks(form.Edit1, "x");
        Pick(form.ComboBox5, 3);
        Click(form.Button1);
        Click(form.Button2);
        // A style kind ends the window's own updating; still nothing to write into.
        Click(form.RadioButton1);
    }
    EXPECT_EQ(form.CurrentLayer, -1);
    EXPECT_EQ(form.Label13->text(), "1");
    EXPECT_EQ(form.ListBox1->count(), 0);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(Form2Test, LinesKeepEveryByte) {
    const std::string odd =
        "0=\x81\xA0"
        "d\xE9j\xE0 \x9D 0 1 2 3 4 5 RED \xFF";
    Load({odd});
    EXPECT_EQ(form.Edit1->text(), QString::fromUtf8("\u0081\u00A0d\u00E9j\u00E0"));
    EXPECT_EQ(Line(0), odd);
    Pick(form.ComboBox6, 2);
    EXPECT_EQ(Line(0),
              "0=\x81\xA0"
              "d\xE9j\xE0  \x9D  0 2 2 3 4 5  RED  \xFF");
}

TEST_F(Form2Test, ScreenshotShowsALayer) {
    Load({kRoads, kTowns, kLake});
    ClickLayer(1);
    Click(form.Button2);
    const QString dir = QStringLiteral(QUILTERA_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString file = dir + QStringLiteral("/dispprop-window.png");
    ASSERT_TRUE(form.grab().save(file));
    EXPECT_EQ(QImage(file).size(), form.size() * form.devicePixelRatio());
}

}  // namespace
}  // namespace quiltera
