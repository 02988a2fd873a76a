#pragma once

#include <QApplication>

// The one application object. Every event delivery runs inside a guard, so an error that escapes an
// event handler is reported and the event loop goes on with the next event. Qt Gui and Qt Widgets
// are built without exception cleanups: such an error leaks what their frames held on the way up.
class Application final : public QApplication
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Application)

public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Ends whatever the mouse was doing when an error interrupted it: a capture, an open popup, a
    // button held down.
    static void cancelMouseModes();
};
