#include "wizard/Accessibility.h"

#include "wizard/MainForm.h"
#include "wizard/PageControl.h"
#include "wizard/SpinEdit.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Marks the interfaces made here, so that one Qt made before the factory was installed can be
// told apart and replaced.
class OwnInterface
{
public:
    virtual ~OwnInterface() = default;
};

// To Qt a page is a plain widget, a filler that screen readers pass over; as a property page
// named by its heading (its accessible name) it gives the context of every control on it.
class PageAccessible final : public QAccessibleWidget, public OwnInterface
{
public:
    explicit PageAccessible(QWidget *page) : QAccessibleWidget(page, QAccessible::PropertyPage) { }
};

// The caption as it is spoken: the access-key ampersand and the arrow signs only show the way on
// screen ("<&Back" is "Back", "&Next>" is "Next").
QString spokenCaption(const QString &caption)
{
    QString spoken;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&') {
            if (i + 1 < caption.size() && caption.at(i + 1) == u'&')
                spoken += caption.at(++i);
            continue;
        }
        spoken += caption.at(i);
    }
    while (spoken.startsWith(u'<'))
        spoken.remove(0, 1);
    while (spoken.endsWith(u'>'))
        spoken.chop(1);
    return spoken.trimmed();
}

// Qt names a push button by its caption as shown, arrow signs and all. Its own interface is not
// public API, so this one gives the same role, states and press action.
class PushButtonAccessible final : public QAccessibleWidget, public OwnInterface
{
public:
    explicit PushButtonAccessible(QPushButton *button)
        : QAccessibleWidget(button, QAccessible::PushButton)
    { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return spokenCaption(button()->text());
        if (t == QAccessible::Accelerator)
            return QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText);
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = button()->isDown();
        s.defaultButton = button()->isDefault();
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList {pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        // Acts at once, as the access key does; a disabled button ignores it.
        if (action == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString &action) const override
    {
        const QKeySequence key = QKeySequence::mnemonic(button()->text());
        if (action == pressAction() && !key.isEmpty())
            return {key.toString(QKeySequence::NativeText)};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    QPushButton *button() const { return static_cast<QPushButton *>(widget()); }
};

// On Unix Qt names a drop-down list by its chosen item ("Veteran") and drops the label, leaning on
// a label relation. This one keeps the label (the accessible name, else the buddy label's text)
// as the name, and gives the chosen item as the value and as the list's read-only text, which is
// where a screen reader looks for what a list box shows.
class DropDownListAccessible final : public QAccessibleWidget,
                                     public QAccessibleTextInterface,
                                     public OwnInterface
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

// The numeric field is a line edit to Qt, which reports neither a value nor a range. This gives
// it the spin box role with both, and the line edit's text and editing through public API (Qt's
// own line edit interface is not public).
class NumericFieldAccessible final : public QAccessibleWidget,
                                     public QAccessibleTextInterface,
                                     public QAccessibleEditableTextInterface,
                                     public QAccessibleValueInterface,
                                     public OwnInterface
{
public:
    explicit NumericFieldAccessible(SpinEdit *field)
        : QAccessibleWidget(field, QAccessible::SpinBox)
    { }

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
        s.editable = true;
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return field()->text();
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
    void setCurrentValue(const QVariant &value) override
    {
        const double number = qBound(field()->minValue(), value.toDouble(), field()->maxValue());
        field()->setText(QString::number(qRound(number)));
    }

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

    // From public API only: the text starts where the style puts a line edit's contents, after
    // the field's text margins and the two pixels QLineEdit keeps on either side.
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

// A page change says nothing while the focus stays in the button bar, and the rating on the result
// page never takes the focus, so a screen reader would speak neither. Qt 6.4 has no announcement
// event, but screen readers speak an object with the notification role when it comes on show: so
// each page change shows one that carries the page's heading and, on the result page, the rating.
class PageAnnouncer final : public QObject
{
public:
    PageAnnouncer(TForm1 &form, const QList<std::pair<QWidget *, QLabel *>> &headings,
                  QWidget *resultPage, QList<QLabel *> resultTexts)
        : QObject(&form),
          m_form(form),
          m_resultPage(resultPage),
          m_resultTexts(std::move(resultTexts)),
          m_shownPage(form.PageControl1->activePage())
    {
        setObjectName(u"pageAnnouncer"_s);
        for (const auto &[page, heading] : headings) {
            page->setAccessibleName(heading->text());
            page->installEventFilter(this);
        }
    }

    QString text() const { return m_text; }
    QWidget *window() const { return &m_form; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A page shows again with its window, which is no page change.
        if (event->type() == QEvent::Show && watched != m_shownPage) {
            m_shownPage = static_cast<QWidget *>(watched);
            announce(m_shownPage);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void announce(QWidget *page)
    {
        QStringList lines {page->accessibleName()};
        if (page == m_resultPage) {
            QStringList results;
            for (const QLabel *label : std::as_const(m_resultTexts))
                results += label->text();
            page->setAccessibleDescription(results.join(u'\n'));
            lines += results;
        }
        m_text = lines.join(u'\n');
        // Screen readers keep the names they have read until told of a change.
        QAccessibleEvent renamed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
        QAccessibleEvent shown(this, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }

    TForm1 &m_form;
    QWidget *const m_resultPage;
    const QList<QLabel *> m_resultTexts;
    QWidget *m_shownPage;
    QString m_text;
};

class AnnouncementAccessible final : public QAccessibleObject, public OwnInterface
{
public:
    explicit AnnouncementAccessible(PageAnnouncer *announcer) : QAccessibleObject(announcer) { }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(announcer()->window());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? announcer()->text() : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }

private:
    PageAnnouncer *announcer() const { return static_cast<PageAnnouncer *>(object()); }
};

enum class Kind { Other, NumericField, DropDownList, PushButton, Announcement, Page };

Kind kindOf(QObject *object)
{
    if (qobject_cast<SpinEdit *>(object))
        return Kind::NumericField;
    if (auto *list = qobject_cast<QComboBox *>(object))
        return list->isEditable() ? Kind::Other : Kind::DropDownList;
    if (qobject_cast<QPushButton *>(object))
        return Kind::PushButton;
    if (dynamic_cast<PageAnnouncer *>(object))
        return Kind::Announcement;
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget && widget->metaObject() == &QWidget::staticMetaObject
        && qobject_cast<PageControl *>(widget->parentWidget()))
        return Kind::Page;
    return Kind::Other;
}

QAccessibleInterface *wizardInterface(const QString &, QObject *object)
{
    switch (kindOf(object)) {
    case Kind::NumericField: return new NumericFieldAccessible(static_cast<SpinEdit *>(object));
    case Kind::DropDownList: return new DropDownListAccessible(static_cast<QComboBox *>(object));
    case Kind::PushButton: return new PushButtonAccessible(static_cast<QPushButton *>(object));
    case Kind::Announcement:
        return new AnnouncementAccessible(static_cast<PageAnnouncer *>(object));
    case Kind::Page: return new PageAccessible(static_cast<QWidget *>(object));
    case Kind::Other: break;
    }
    return nullptr;
}

// Interfaces are made on first use and kept, and Qt makes one for every accessibility event, even
// with no screen reader listening: the window's construction has already made Qt's own for the
// controls built before the factory came in. They are dropped so that the next use makes ours.
void replaceEarlierInterfaces(QWidget &top)
{
    const QList<QWidget *> widgets = top.findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (kindOf(widget) == Kind::Other)
            continue;
        QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget);
        if (made && !dynamic_cast<OwnInterface *>(made))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
}

} // namespace

void setUpAccessibility(TForm1 &form)
{
    // Factories installed later are asked first, so this one must come after QApplication's;
    // installing it again changes nothing.
    QAccessible::installFactory(wizardInterface);
    replaceEarlierInterfaces(form);

    new PageAnnouncer(form,
                      {{form.TabSheet1, form.Label1},
                       {form.TabSheet2, form.Label4},
                       {form.TabSheet3, form.Label8},
                       {form.TabSheet4, form.Label12},
                       {form.TabSheet5, form.Label18},
                       {form.TabSheet6, form.Label19},
                       {form.TabSheet7, form.Label20},
                       {form.TabSheet8, form.Label21}},
                      form.TabSheet8, {form.NumberValue, form.LetterValue});

    // A screen reader speaks a spin box's new value from this event; the line edit only reports
    // its text changes.
    for (SpinEdit *field : form.findChildren<SpinEdit *>()) {
        QObject::connect(field, &SpinEdit::changed, field, [field] {
            if (!QAccessible::isActive())
                return;
            QAccessibleValueChangeEvent event(field, field->value());
            QAccessible::updateAccessibility(&event);
        });
    }
}
