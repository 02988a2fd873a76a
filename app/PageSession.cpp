#include "app/PageSession.h"

#include "app/ErrorBox.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <exception>
#include <string>
#include <vector>

namespace {

// Windows closed on the page are kept, hidden: a door around Qt 6.8's wasm accessibility (tried
// with 6.8.2), which keeps the page element of each accessible object by the address of its
// interface and never lets one go. An object made later at a freed address would be read as the
// one before it: after a start again, the Next button was found as some other control, or not
// at all. Each closed window stays in memory until the page goes; no version check retires it
// yet. Fails safe: without it a window is merely freed, as before.
struct PageSession
{
    MainWindowFactory createMainWindow;
    std::unique_ptr<QWidget> window;
    std::vector<std::unique_ptr<QWidget>> closed;
};

PageSession &session()
{
    static PageSession running;
    return running;
}

void callPage(const char *name)
{
    const emscripten::val function = emscripten::val::global(name);
    if (function.typeOf().as<std::string>() == "function")
        function();
}

// The window's close hides it, as on the desktop, where the program then ends.
class CloseWatch final : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && !event->spontaneous()
            && watched == session().window.get()) {
            // Not deleted under its own close.
            QTimer::singleShot(0, qApp, [] {
                session().closed.push_back(std::move(session().window));
                callPage("krcCalculatorEnded");
            });
        }
        return false;
    }
};

void show(std::unique_ptr<QWidget> window)
{
    window->installEventFilter(new CloseWatch(window.get()));
    // The page is the window's frame: Qt's own title bar would offer a drag, a close and, by a
    // double click, a maximise to the whole page. A door around Qt 6.8's wasm window, which
    // draws its frame by the flags it was made with until they change on the window it has made
    // (QWasmWindow::setWindowFlags): they are changed there, before it shows and is centred.
    // Fails safe: where the window cannot be made before it shows, it keeps Qt's frame.
    window->winId();
    if (QWindow *handle = window->windowHandle())
        handle->setFlags(handle->flags() | Qt::FramelessWindowHint);
    session().window = std::move(window);
    session().window->show();
}

void startAgain()
{
    if (session().window || !session().createMainWindow)
        return;
    try {
        show(session().createMainWindow());
    } catch (const std::exception &caught) {
        session().window.reset();
        showErrorBox(QString::fromLocal8Bit(caught.what()));
    }
}

} // namespace

void runInPage(const MainWindowFactory &createMainWindow, std::unique_ptr<QWidget> firstWindow)
{
    QGuiApplication::setQuitOnLastWindowClosed(false);
    session().createMainWindow = createMainWindow;
    show(std::move(firstWindow));
}

EMSCRIPTEN_BINDINGS(keldmark_page)
{
    emscripten::function("krcStartAgain", &startAgain);
}
