#include "accessibility/Announcer.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QApplication>
#include <QWidget>

// The announcer of Qt 6.4 to 6.7; EventAnnouncer.cpp serves from 6.8 on.
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)

namespace {

// Qt 6.4 to 6.7 have no announcement event. They serve Debian 12 (Qt 6.4, under Orca 43) and the
// Windows build, made against a Qt 6.4 built from Debian 12's source. Screen readers speak a
// notification when it comes on show, so each announcement shows one: its name is the first part,
// its description the second. Orca 43 first speaks the notification's window with every text in
// it, and the role's name ("notification") unless it lies in a status bar; so the announcer is a
// status bar of its own, outside the window, holding the one notification. (Orca 48 speaks all
// that whatever the notification's place, which is why the Qt that has the event does without.)
class NotificationAnnouncer final : public Announcer
{
public:
    explicit NotificationAnnouncer(QWidget &window)
        : Announcer(&window), m_notification(new QObject(this))
    { }

    QObject *notification() const { return m_notification; }
    QString text(QAccessible::Text t) const
    {
        if (t == QAccessible::Name)
            return m_name;
        return t == QAccessible::Description ? m_description : QString();
    }

    void say(const QWidget &, const QString &first, const QString &then) override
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
    explicit StatusBarAccessible(NotificationAnnouncer *announcer)
        : QAccessibleObject(announcer) { }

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
        return static_cast<const NotificationAnnouncer *>(object())->notification();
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
        return static_cast<const NotificationAnnouncer *>(object()->parent())->text(t);
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
};

} // namespace

Announcer *Announcer::create(QWidget &window)
{
    return new NotificationAnnouncer(window);
}

QAccessibleInterface *pageChangeInterface(QObject *object)
{
    if (auto *announcer = dynamic_cast<NotificationAnnouncer *>(object))
        return new StatusBarAccessible(announcer);
    if (object->parent() && dynamic_cast<NotificationAnnouncer *>(object->parent()))
        return new NotificationAccessible(object);
    return nullptr;
}

#endif
