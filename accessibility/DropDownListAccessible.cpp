#include "accessibility/DropDownListAccessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>

namespace {

// A door around Qt's own interface for a drop-down list, on Unix with every Qt version (tried with
// 6.4 and 6.8): it names the list by its chosen item ("Veteran") and drops the label, leaning on
// a label relation. This one keeps the label (the accessible name, else the buddy label's text)
// as the name, and gives the chosen item as the value and as the list's read-only text, which is
// where a screen reader looks for what a list box shows. No version check retires it. It fails
// safe by taking only lists that offer nothing but their own items, and by leaving the open list
// itself to Qt's interface.
class DropDownListAccessible final : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit DropDownListAccessible(QComboBox *list)
        : QAccessibleWidget(list, QAccessible::ComboBox)
    { }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return list()->currentText();
        return QAccessibleWidget::text(t);
    }

    // As Qt's own: a list that opens, and says whether it is open.
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = list()->view()->isVisible();
        return s;
    }

    int childCount() const override { return 1; }

    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == list()->view() ? 0 : -1;
    }

    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override
    {
        return QStringList {showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (action != showMenuAction() && action != pressAction()) {
            QAccessibleWidget::doAction(action);
        } else if (list()->view()->isVisible()) {
            list()->hidePopup();
        } else {
            list()->showPopup();
        }
    }

    // Text: the chosen item, read only, with no caret or selection of its own.
    void selection(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    QString text(int startOffset, int endOffset) const override
    {
        return list()->currentText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(list()->currentText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    QComboBox *list() const { return static_cast<QComboBox *>(widget()); }
};

} // namespace

QAccessibleInterface *dropDownListAccessible(QComboBox *list)
{
    return new DropDownListAccessible(list);
}

void announceHighlightedItem(QComboBox *list)
{
    // A door around Qt's order of accessibility events, with every Qt version (tried with 6.4
    // under Orca 43 and 6.8 under Orca 48): Qt reports the highlighted item as the open list takes
    // the focus, before it reports the list itself, and Orca then says "List with 4 items" and
    // never the item; so the item's focus is reported once more. No version check retires it. It
    // fails safe by doing nothing unless a screen reader listens, the open list has the focus and
    // Qt's interfaces give the item's cell.
    QAbstractItemView *view = list->view();
    const QModelIndex current = view->currentIndex();
    if (!QAccessible::isActive() || !current.isValid() || !view->hasFocus())
        return;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface *table = iface ? iface->tableInterface() : nullptr;
    QAccessibleInterface *cell = table ? table->cellAt(current.row(), current.column()) : nullptr;
    if (!cell)
        return;
    QAccessibleEvent focus(view, QAccessible::Focus);
    focus.setChild(iface->indexOfChild(cell));
    QAccessible::updateAccessibility(&focus);
}
