#pragma once

#include <QObject>

class QAccessibleInterface;
class QWidget;

// Tells a screen reader of a page change as the new page shows, before the focus moves: the page,
// a first part, and a second one (empty for none) that follows it.
//
// A door around Qt's version and the screen readers that go with it, in two halves on either side
// of one version check, each saying why it does what it does:
// - EventAnnouncer.cpp, Qt 6.8 and later (Debian 13, Orca 48): Qt's announcement event, and, where
//   the focus moves with the page change, the pages and the window, which the focus then says;
// - NotificationAnnouncer.cpp, Qt 6.4 to 6.7 (Debian 12 with Orca 43, and the Windows build made
//   from Debian 12's Qt source), which have no such event: a notification in a status bar of its
//   own, outside the window.
// When the oldest Qt served has the event, the notification half goes. Both fail safe by leaving
// every object not their own to Qt's interfaces; a page keeps Qt's name until a change is said.
class Announcer : public QObject
{
    Q_DISABLE_COPY_MOVE(Announcer)

public:
    // Owned by the window.
    static Announcer *create(QWidget &window);

    virtual void say(const QWidget &page, const QString &first, const QString &then) = 0;

protected:
    using QObject::QObject;
};

// What a screen reader sees of the objects that say a page change (the announcer's own, or with Qt
// 6.8 the pages and the window), or null for any other object.
QAccessibleInterface *pageChangeInterface(QObject *object);
