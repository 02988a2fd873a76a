#include "app/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>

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
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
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
