#include "accessibility/SpinEditAccessible.h"

#include "controls/SpinEdit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QStyle>
#include <QStyleOptionFrame>

using namespace Qt::StringLiterals;

namespace {

// A door around Qt's order of accessibility events, with every Qt version (tried with 6.4 under
// Orca 43 and 6.8 under Orca 48): the field selects its text as it takes the focus and drops the
// selection as it loses it, and Qt reports each before the focus has moved. Orca then says "0,
// selected" before it names the field, and "Text unselected" before the page that a page change
// brings. Orca skips an event that a later one of its kind replaces, so the selection is reported
// once more, after the focus. No version check retires it: no Qt version tried reports the focus
// first. It fails safe by repeating only the selection the field has when the event goes out, and
// only while a screen reader listens.
class SelectionAfterFocus final : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            && QAccessible::isActive()) {
            auto *field = static_cast<SpinEdit *>(watched);
            QMetaObject::invokeMethod(
                    field,
                    [field] {
                        const int start = int(field->selectionStart());
                        QAccessibleTextSelectionEvent selection(
                                field, start, start + int(field->selectionLength()));
                        selection.setCursorPosition(field->cursorPosition());
                        QAccessible::updateAccessibility(&selection);
                    },
                    Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
};

// The numeric field is a line edit to Qt, which reports neither a value nor a range. This gives
// it the spin box role with both, and the line edit's text and editing through public API (Qt's
// own line edit interface is not public).
class NumericFieldAccessible final : public QAccessibleWidget,
                                     public QAccessibleTextInterface,
                                     public QAccessibleEditableTextInterface,
                                     public QAccessibleValueInterface
{
public:
    explicit NumericFieldAccessible(SpinEdit *field)
        : QAccessibleWidget(field, QAccessible::SpinBox)
    {
        // Made once: the interface lives as long as the field.
        field->installEventFilter(new SelectionAfterFocus(field));
        // A screen reader speaks a spin box's new value from this event; the line edit only
        // reports its text changes.
        QObject::connect(field, &SpinEdit::changed, field, [field] {
            if (!QAccessible::isActive())
                return;
            QAccessibleValueChangeEvent event(field, field->value());
            QAccessible::updateAccessibility(&event);
        });
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        switch (t) {
        case QAccessible::TextInterface: return static_cast<QAccessibleTextInterface *>(this);
        case QAccessible::EditableTextInterface:
            return static_cast<QAccessibleEditableTextInterface *>(this);
        case QAccessible::ValueInterface: return static_cast<QAccessibleValueInterface *>(this);
        default: return QAccessibleWidget::interface_cast(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // As Qt's line edit: editable text, read-only too where the field is.
        s.editable = true;
        s.readOnly = field()->isReadOnly();
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return field()->text();
        // A door around Orca 43 (Debian 12), with every Qt version: it speaks no minimum or
        // maximum, but it does speak a description, so the range stands in as one. No version
        // check retires it: Orca's version is not Qt's. It fails safe by giving way to any
        // description the field has been given.
        if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty())
            return u"%1 to %2"_s.arg(field()->minValue()).arg(field()->maxValue());
        return QAccessibleWidget::text(t);
    }

    // The step button is a mouse-only part of the field; the value covers what it does.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    // Value: what the field reads now, unclamped while the user is still typing.
    QVariant currentValue() const override { return field()->value(); }
    QVariant maximumValue() const override { return field()->maxValue(); }
    QVariant minimumValue() const override { return field()->minValue(); }
    QVariant minimumStepSize() const override { return field()->increment(); }

    // Written as a step writes: clamped into the range, in plain decimal.
    void setCurrentValue(const QVariant &value) override { field()->writeNumber(value.toDouble()); }

    // Text
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && field()->hasSelectedText()) {
            *startOffset = int(field()->selectionStart());
            *endOffset = *startOffset + int(field()->selectionLength());
        }
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override
    {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int) override { field()->deselect(); }
    void setSelection(int, int startOffset, int endOffset) override
    {
        field()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        return field()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(field()->text().size()); }

    // A door around Qt's line edit, with every Qt version (tried with 6.4 and 6.8): its own
    // interface is not public, and neither is where it draws its text. From public API only, the
    // text starts where the style puts a line edit's contents, after the field's text margins and
    // the two pixels QLineEdit keeps on either side (a constant of its own, not a style metric).
    // No version check retires it. It fails safe by giving an empty box for an offset outside the
    // text; should Qt's margin change, the boxes lie that many pixels off.
    QRect characterRect(int offset) const override
    {
        const QString text = field()->text();
        if (offset < 0 || offset >= text.size())
            return {};
        QStyleOptionFrame option;
        option.initFrom(field());
        option.rect = field()->contentsRect();
        option.lineWidth
                = field()->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field());
        const QRect contents
                = field()->style()
                          ->subElementRect(QStyle::SE_LineEditContents, &option, field())
                          .marginsRemoved(field()->textMargins());
        const QFontMetrics metrics = field()->fontMetrics();
        const int left = contents.left() + 2 + metrics.horizontalAdvance(text.left(offset));
        const QRect box(left, contents.center().y() - metrics.height() / 2,
                        metrics.horizontalAdvance(text.at(offset)), metrics.height());
        return QRect(field()->mapToGlobal(box.topLeft()), box.size());
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint local = field()->mapFromGlobal(point);
        return field()->rect().contains(local) ? field()->cursorPositionAt(local) : -1;
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        field()->setCursorPosition(endIndex);
        field()->setCursorPosition(startIndex);
    }
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // Editable text: unfiltered, as a paste is.
    void deleteText(int startOffset, int endOffset) override
    {
        replaceText(startOffset, endOffset, {});
    }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        QString all = field()->text();
        all.replace(startOffset, endOffset - startOffset, text);
        field()->setText(all);
    }

private:
    SpinEdit *field() const { return static_cast<SpinEdit *>(widget()); }
};

} // namespace

QAccessibleInterface *spinEditAccessible(SpinEdit *field)
{
    return new NumericFieldAccessible(field);
}
