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
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, previous);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    // Without a window manager nobody else hands the activation back.
    if (previous && previous->isVisible())
        previous->activateWindow();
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
