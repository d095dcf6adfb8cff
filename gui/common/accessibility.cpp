/*
 * Gives screen readers other accessible interfaces than Qt's own for combo boxes and for labels
 * marked as counters. InstallAccessibleNames registers Factory, which Qt asks when it needs an
 * interface; it answers with a NamedComboBox, a Counter or nullptr. For a label the choice rests
 * on a property that MarkAsCounter sets, so an interface made before the mark has to be thrown
 * away. From then on SetCounterText changes the number and sends the event that makes a screen
 * reader read it again.
 */
#include "gui/common/accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace quiltera {
namespace {

constexpr char kCounterProperty[] = "quilteraCounter";

// Named by its accessible name where it has one; otherwise, as Qt's own, by its text.
class NamedComboBox : public QAccessibleWidget {
public:
    // Objects connected to this signal are reported as controlled by the box.
    explicit NamedComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {
        addControllingSignal(QStringLiteral("currentIndexChanged(int)"));
    }

    QString text(QAccessible::Text t) const override {
        // With the accessible name "Band" and the current text "80 m", Name gives "Band" and Value
        // "80 m"; without an accessible name both give "80 m".
        if (t == QAccessible::Name && !box()->accessibleName().isEmpty())
            return box()->accessibleName();
        if (t == QAccessible::Value || t == QAccessible::Name) return box()->currentText();
        return QAccessibleWidget::text(t);
    }

    // As Qt's own: the popup list first, then the text field of an editable box.
    int childCount() const override { return box()->isEditable() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override {
        if (index == 0) return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->isEditable())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }
    // Has to mirror child() and childCount(): the view is 0, the line edit 1 and only while the
    // box is editable, anything else -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child && child->object() == box()->view()) return 0;
        if (child && box()->isEditable() && child->object() == box()->lineEdit()) return 1;
        return -1;
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        // Read from the popup's view at each call, so exactly one of expanded and collapsed is
        // set.
        s.expanded = box()->view()->isVisible();
        s.collapsed = !s.expanded;
        s.editable = box()->isEditable();
        return s;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override {
        // Both actions do the same: they open a closed popup and close an open one.
        if (action == showMenuAction() || action == pressAction()) {
            if (box()->view()->isVisible()) box()->hidePopup();
            else box()->showPopup();
        }
    }

private:
    // The cast holds because the constructor takes nothing but a QComboBox.
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

class Counter : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit Counter(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return label()->text();
        return QAccessibleWidget::text(t);
    }
    // Qt reaches the value methods only through this call. The cast to the second base has to be
    // written out: the result is a void*, so a plain `this` would point at the wrong part of the
    // object.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // Text that isn't a whole number reads as 0.
    QVariant currentValue() const override { return label()->text().toInt(); }
    void setCurrentValue(const QVariant&) override {}  // the window's buttons count
    // An invalid QVariant: no upper limit is reported.
    QVariant maximumValue() const override { return {}; }
    QVariant minimumValue() const override { return 1; }
    QVariant minimumStepSize() const override { return 1; }

private:
    QLabel* label() const { return static_cast<QLabel*>(widget()); }
};

// Qt tries an object's own class name first, then those of its base classes, so subclasses arrive
// here under the base name too. A nullptr leaves the object to Qt's other factories.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    // Every combo box: its interface is made while it is built, before it has a name.
    if (className == QLatin1String("QComboBox")) {
        if (auto* box = qobject_cast<QComboBox*>(object)) return new NamedComboBox(box);
    } else if (className == QLatin1String("QLabel")) {
        auto* label = qobject_cast<QLabel*>(object);
        if (label && label->property(kCounterProperty).toBool()) return new Counter(label);
    }
    return nullptr;
}

}  // namespace

void InstallAccessibleNames() {
    // The initialiser of a local static runs once, so Factory is registered a single time however
    // many windows call this.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

QString WithoutMnemonic(const QString& caption) {
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // Drops the marker and takes the next character as it is: "&Save" gives "Save", "A && B"
        // gives "A & B". A single "&" at the very end has nothing to mark and stays.
        if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
        text += caption[i];
    }
    return text;
}

void MarkAsCounter(QLabel& label) {
    // Set before the old interface goes, because Factory reads it when the next one is made.
    label.setProperty(kCounterProperty, true);
    // An interface made before (a label makes one as it is built) is replaced by the counter's.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&label))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void SetCounterText(QLabel& label, const QString& text) {
    // The same text again sends no event, so nothing is read out twice.
    if (label.text() == text) return;
    label.setText(text);
    if (!QAccessible::isActive()) return;
    // Sent after setText, so that a reader asking for the current value in response gets the new
    // number.
    QAccessibleValueChangeEvent event(&label, text.toInt());
    QAccessible::updateAccessibility(&event);
}

}  // namespace quiltera
