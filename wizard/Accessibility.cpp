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

// ---- How an announcement reaches the screen reader: the one place that depends on Qt's version.
// An Announcer, made once for the window, says a text at once: a first part, and a second one
// (empty for none) that follows it; announcerInterface() gives what a screen reader sees of the
// objects it makes, if any.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

// Qt 6.8 and later (Debian 13 and after) send an announcement event, which reaches AT-SPI as
// object:announcement: Orca 48 speaks its text as a message, in its turn with what it says of the
// focus that moves after it. The event comes from the window.
class Announcer final : public QObject
{
public:
    explicit Announcer(QWidget &window) : QObject(&window), m_window(window) { }

    void say(const QString &first, const QString &then)
    {
        QAccessibleAnnouncementEvent event(&m_window,
                                           then.isEmpty() ? first : first + u'\n' + then);
        QAccessible::updateAccessibility(&event);
    }

private:
    QWidget &m_window;
};

QAccessibleInterface *announcerInterface(QObject *)
{
    return nullptr;
}

#else

// Qt 6.4 to 6.7 have no announcement event. They serve Debian 12 (Qt 6.4, under Orca 43) and the
// Windows build, made against a Qt 6.4 built from Debian 12's source. Screen readers speak a
// notification when it comes on show, so each announcement shows one: its name is the first part,
// its description the second. Orca 43 first speaks the notification's window with every text in
// it, and the role's name ("notification") unless it lies in a status bar; so the announcer is a
// status bar of its own, outside the window, holding the one notification. (Orca 48 speaks all
// that whatever the notification's place, which is why the Qt that has the event does without.)
class Announcer final : public QObject
{
public:
    explicit Announcer(QWidget &window) : QObject(&window), m_notification(new QObject(this)) { }

    QObject *notification() const { return m_notification; }
    QString text(QAccessible::Text t) const
    {
        if (t == QAccessible::Name)
            return m_name;
        return t == QAccessible::Description ? m_description : QString();
    }

    void say(const QString &first, const QString &then)
    {
        m_name = first;
        m_description = then;
        // Screen readers keep the names they have read until told of a change.
        QAccessibleEvent renamed(m_notification, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
        QAccessibleEvent shown(m_notification, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }

private:
    QObject *const m_notification;
    QString m_name;
    QString m_description;
};

class StatusBarAccessible final : public QAccessibleObject
{
public:
    explicit StatusBarAccessible(Announcer *announcer) : QAccessibleObject(announcer) { }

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
        return static_cast<const Announcer *>(object())->notification();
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
        return static_cast<const Announcer *>(object()->parent())->text(t);
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
};

QAccessibleInterface *announcerInterface(QObject *object)
{
    if (auto *announcer = dynamic_cast<Announcer *>(object))
        return new StatusBarAccessible(announcer);
    if (object->parent() && dynamic_cast<Announcer *>(object->parent()))
        return new NotificationAccessible(object);
    return nullptr;
}

#endif
// ---- End of the part that depends on Qt's version.

// Each page change is said at once, before the focus moves to the new page: the page's heading
// and its description, or on the page of the result texts those texts first and the heading
// after them.
class PageAnnouncer final : public QObject
{
public:
    PageAnnouncer(QWidget &window, PageControl &pages, const QList<QLabel *> &resultTexts)
        : QObject(&window),
          m_resultTexts(resultTexts),
          m_shownPage(pages.activePage()),
          m_announcer(new Announcer(window))
    {
        for (int i = 0; i < pages.pageCount(); ++i)
            pages.page(i)->installEventFilter(this);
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
    void announce(const QWidget *page)
    {
        QStringList results;
        for (const QLabel *label : std::as_const(m_resultTexts)) {
            if (page->isAncestorOf(label))
                results += label->text();
        }
        if (results.isEmpty())
            m_announcer->say(page->accessibleName(), page->accessibleDescription());
        else
            m_announcer->say(results.join(u'\n'), page->accessibleName());
    }

    const QList<QLabel *> m_resultTexts;
    QWidget *m_shownPage;
    Announcer *const m_announcer;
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
    if (QAccessibleInterface *iface = announcerInterface(object))
        return iface;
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
