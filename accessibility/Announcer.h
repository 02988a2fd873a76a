#pragma once

#include <QObject>

class QAccessibleInterface;
class QWidget;

// Says a text to a screen reader at once: a first part, and a second one (empty for none) that
// follows it.
//
// A door around Qt's version: Qt 6.8 and later send the announcement as Qt's own announcement
// event. Qt 6.4 to 6.7 have none (Debian 12, and the Windows build made from Debian 12's Qt
// source); there the announcer shows a notification that screen readers speak as it appears, in a
// status bar of its own outside the window. When the oldest Qt served has the event, the
// notification half goes.
class Announcer : public QObject
{
    Q_DISABLE_COPY_MOVE(Announcer)

public:
    // Owned by the window.
    static Announcer *create(QWidget &window);

    virtual void say(const QString &first, const QString &then) = 0;

protected:
    using QObject::QObject;
};

// What a screen reader sees of an object an announcer made, or null for any other object.
QAccessibleInterface *announcerInterface(QObject *object);
