// Runs the start-up routine with a window of the test's choosing and prints what it sees, so that a
// test can check the exit code and the box of a start-up that fails.
//   startup_probe normal   a window that closes itself once it shows
//   startup_probe failing  a window whose construction fails
//   startup_probe aborting a window whose construction raises the silent abort

#include "app/EAbort.h"
#include "app/ErrorBox.h"
#include "app/StartUp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

void print(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

int visibleWindowsBesides(const QWidget *box)
{
    int count = 0;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget *window : windows)
        count += window != box && window->isVisible() ? 1 : 0;
    return count;
}

// Reports the real box and answers it.
void answerBox()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box) {
        print(u"no box"_s);
        return;
    }
    print(u"box caption: %1"_s.arg(box->windowTitle()));
    print(u"box text: %1"_s.arg(box->text()));
    print(u"box critical: %1, buttons: %2, other windows shown: %3"_s
                  .arg(box->icon() == QMessageBox::Critical)
                  .arg(box->buttons().size())
                  .arg(visibleWindowsBesides(box)));
    box->button(QMessageBox::Ok)->click();
}

} // namespace

int main(int argc, char *argv[])
{
    const bool failing = argc > 1 && std::strcmp(argv[1], "failing") == 0;
    const bool aborting = argc > 1 && std::strcmp(argv[1], "aborting") == 0;
    setErrorBoxPresenter([](const QString &caption, const QString &text) {
        QTimer::singleShot(0, qApp, answerBox);
        presentErrorBox(caption, text);
    });
    const int exitCode = startUp(argc, argv, [failing, aborting]() -> std::unique_ptr<QWidget> {
        print(u"version: %1, desktop file: %2, icon sizes: %3"_s.arg(
                QApplication::applicationVersion(), QGuiApplication::desktopFileName(),
                QString::number(QApplication::windowIcon().availableSizes().size())));
        if (failing)
            throw std::runtime_error("The window's layout is damaged");
        if (aborting)
            throw EAbort();
        auto window = std::make_unique<QDialog>();
        QTimer::singleShot(0, window.get(), [window = window.get()] {
            print(u"window shown: %1"_s.arg(window->isVisible()));
            window->close();
        });
        return window;
    });
    print(u"returned"_s);
    return exitCode;
}
