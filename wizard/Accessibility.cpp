#include "wizard/Accessibility.h"

#include "wizard/DropDownListAccessible.h"
#include "wizard/PageControl.h"
#include "wizard/SpinEdit.h"
#include "wizard/SpinEditAccessible.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Qt names a push button by its caption as shown, arrow signs and all, and a screen reader reads
// "<" and ">" out. Qt's own interface is not public API: this one gives the same role, states and
// press action, and the caption without its signs as the name.
class PushButtonAccessible final : public QAccessibleWidget
{
public:
    explicit PushButtonAccessible(QPushButton *button)
        : QAccessibleWidget(button, QAccessible::PushButton)
    { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            QString caption = button()->text();
            caption.remove(QRegularExpression(u"&(?!&)"_s));
            return caption.remove(u'<').remove(u'>').trimmed();
        }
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

// Qt 6.4 has no announcement event, but screen readers speak a notification when it comes on
// show: each page change shows one. Orca first speaks the notification's window with every text in
// it, and the role's name ("notification") unless it lies in a status bar; so the announcer is a
// status bar of its own, outside the window, holding the one notification.
class PageAnnouncer final : public QObject
{
public:
    PageAnnouncer(QWidget &window, PageControl &pages, const QList<QLabel *> &resultTexts)
        : QObject(&window),
          m_resultTexts(resultTexts),
          m_shownPage(pages.activePage()),
          m_notification(new QObject(this))
    {
        for (int i = 0; i < pages.pageCount(); ++i)
            pages.page(i)->installEventFilter(this);
    }

    QObject *notification() const { return m_notification; }
    QString text(QAccessible::Text t) const
    {
        if (t == QAccessible::Name)
            return m_name;
        return t == QAccessible::Description ? m_description : QString();
    }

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
    // The page's heading and description, or on the page of the result texts those texts first.
    void announce(const QWidget *page)
    {
        QStringList results;
        for (const QLabel *label : std::as_const(m_resultTexts)) {
            if (page->isAncestorOf(label))
                results += label->text();
        }
        m_name = results.isEmpty() ? page->accessibleName() : results.join(u'\n');
        m_description = results.isEmpty() ? page->accessibleDescription() : page->accessibleName();
        // Screen readers keep the names they have read until told of a change.
        QAccessibleEvent renamed(m_notification, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
        QAccessibleEvent shown(m_notification, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }

    const QList<QLabel *> m_resultTexts;
    QWidget *m_shownPage;
    QObject *const m_notification;
    QString m_name;
    QString m_description;
};

class StatusBarAccessible final : public QAccessibleObject
{
public:
    explicit StatusBarAccessible(PageAnnouncer *announcer) : QAccessibleObject(announcer) { }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(qApp);
    }
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(notification()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == notification() ? 0 : -1;
    }
    QString text(QAccessible::Text) const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::StatusBar; }
    QAccessible::State state() const override { return {}; }

private:
    QObject *notification() const
    {
        return static_cast<const PageAnnouncer *>(object())->notification();
    }
};

class NotificationAccessible final : public QAccessibleObject
{
public:
    explicit NotificationAccessible(QObject *notification) : QAccessibleObject(notification) { }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return static_cast<const PageAnnouncer *>(object()->parent())->text(t);
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
};

// Fusion draws the focus mark only once the focus has moved by Tab, and a window forgets that each
// time it is shown. Page changes move the focus too, and a keyboard user needs the mark from the
// start.
class FocusMarkShown final : public QObject
{
public:
    explicit FocusMarkShown(QWidget &window) : QObject(&window)
    {
        window.setAttribute(Qt::WA_KeyboardFocusChange);
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            static_cast<QWidget *>(watched)->setAttribute(Qt::WA_KeyboardFocusChange);
        return QObject::eventFilter(watched, event);
    }
};

QAccessibleInterface *wizardInterface(const QString &, QObject *object)
{
    if (auto *field = qobject_cast<SpinEdit *>(object))
        return spinEditAccessible(field);
    if (auto *list = qobject_cast<QComboBox *>(object); list && !list->isEditable())
        return dropDownListAccessible(list);
    if (auto *button = qobject_cast<QPushButton *>(object))
        return new PushButtonAccessible(button);
    if (auto *announcer = dynamic_cast<PageAnnouncer *>(object))
        return new StatusBarAccessible(announcer);
    if (object->parent() && dynamic_cast<PageAnnouncer *>(object->parent()))
        return new NotificationAccessible(object);
    // A bare frame only draws an edge around its controls. Qt calls it a border, which reaches
    // Orca as a window frame: its title command then says "frame", and flat review and "read the
    // window" stop at the frame's edge.
    if (object->metaObject() == &QFrame::staticMetaObject)
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Grouping);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    // Factories installed later are asked first, so this one must come after QApplication's.
    QAccessible::installFactory(wizardInterface);
}

void makeAccessible(QWidget &window, PageControl &pages, const QList<QLabel *> &resultTexts)
{
    new FocusMarkShown(window);
    new PageAnnouncer(window, pages, resultTexts);
}
