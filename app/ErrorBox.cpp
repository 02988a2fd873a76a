#include "app/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace {

ErrorBoxPresenter &currentPresenter()
{
    static ErrorBoxPresenter presenter = presentErrorBox;
    return presenter;
}

// A door around the desktop, on X11 with every Qt version: when a modal box closes, the window
// manager gives the activation back to the window that had it. Without a window manager (a bare X
// server, as under Xvfb) nobody does, and the keyboard would reach no window. No version check
// retires it. It fails safe by activating only a window that still exists and is shown, which a
// window manager would have activated anyway.
void handActivationBack(QWidget *previous)
{
    if (previous && previous->isVisible())
        previous->activateWindow();
}

} // namespace

QString formatErrorMessage(const QString &message)
{
    constexpr char16_t fullStop = u'.';
    if (!message.isEmpty() && message.back().unicode() > fullStop)
        return message + QChar(fullStop);
    return message;
}

void presentErrorBox(const QString &caption, const QString &text)
{
    const QPointer<QWidget> previous = QApplication::activeWindow();
#ifdef Q_OS_WASM
    // A web page cannot wait inside exec() without rewriting the program's stack: the box is
    // opened, and answering it closes and deletes it. It stays modal to the whole program.
    auto *box = new QMessageBox(QMessageBox::Critical, caption, text, QMessageBox::Ok, previous);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    QObject::connect(box, &QDialog::finished, [previous] { handActivationBack(previous); });
    box->open();
#else
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, previous);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    handActivationBack(previous);
#endif
}

ErrorBoxPresenter setErrorBoxPresenter(ErrorBoxPresenter presenter)
{
    return std::exchange(currentPresenter(), std::move(presenter));
}

void showErrorBox(const QString &message)
{
    // Copied so that a presenter replacing itself while it runs does not destroy the running one.
    const ErrorBoxPresenter presenter = currentPresenter();
    presenter(QGuiApplication::applicationDisplayName(), formatErrorMessage(message));
}
