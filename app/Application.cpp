#include "app/Application.h"

#include "app/EAbort.h"
#include "app/ErrorBox.h"

#include <QAbstractButton>

#include <exception>

Application::Application(int &argc, char **argv) : QApplication(argc, argv) { }

bool Application::notify(QObject *receiver, QEvent *event)
{
    QString message;
    try {
        return QApplication::notify(receiver, event);
    } catch (const EAbort &) {
        cancelMouseModes();
        return false;
    } catch (const std::exception &error) {
        message = QString::fromLocal8Bit(error.what());
    }
    // The box runs its own event loop, so it is shown only after the exception has been left
    // behind.
    cancelMouseModes();
    showErrorBox(message);
    return false;
}

void Application::cancelMouseModes()
{
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    // Closing a popup can open no other, but stay bounded should one refuse to close.
    for (int attempts = 0; attempts < 8; ++attempts) {
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            break;
        popup->close();
    }
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        if (auto *button = qobject_cast<QAbstractButton *>(widget); button && button->isDown())
            button->setDown(false);
    }
}
