#pragma once

#include <QObject>

class QAccessibleInterface;
class QWidget;

// Tells a screen reader of a page change as the new page shows, before the focus moves: the page,
// a first part, and a second one (empty for none) that follows it.
//
// A door around Qt's version, and the screen readers that go with it. Qt 6.8 and later (with Orca
// 48) have an announcement event, but Orca 48 speaks the focus first and then cuts it off with the
// announcement: there the focus says the page change (the page is a form named by its change, the
// window selects the active page), and the event is sent only where the focus stays where it was.
// Qt 6.4 to 6.7 have no such event (Debian 12 with Orca 43, and the Windows build made from Debian
// 12's Qt source): there the announcer shows a notification that screen readers speak as it
// appears, in a status bar of its own outside the window. When the oldest Qt served has the
// event, the notification half goes.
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
