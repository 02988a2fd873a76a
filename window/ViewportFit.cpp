#include "window/ViewportFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qplatformscreen.h>
#include <qpa/qwindowsysteminterface_p.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// A door around Qt 6.8's wasm platform, which has no scale of its own to fit a viewport smaller
// than a window; desktop browsers (Firefox, Chromium) ignore the page's viewport setting, by
// which a phone zooms out, and QT_SCALE_FACTOR is read only at start. So the screen gets a scale
// factor of its own (QHighDpiScaling::setScreenFactor, private) whenever its size changes. Qt
// multiplies the device pixel ratio by it, so the window is drawn at the device's own pixels,
// sharp rather than stretched, and maps every tap, click and key back through it. Tried with
// Qt 6.8.2; no version check, as no Qt version fits a window to its viewport; it goes when one
// does. Fails safe: where the viewport's size is not known the factor stays as it is, and where
// the window fits it is 1, as without this door.

namespace {

// Room on each side of the window, in the viewport's pixels.
constexpr int Margin = 8;

// The largest factor up to room at which Qt's rounding to the viewport's pixels and back gives
// the window's own size again, so that the widget is never resized by a pixel.
qreal exactFactor(qreal room, QSize size)
{
    const auto keeps = [](int length, qreal factor) {
        return qRound(qRound(length * factor) / factor) == length;
    };
    for (int width = int(std::floor(size.width() * room)), tries = 0; width > 0 && tries < 64;
         --width, ++tries) {
        const qreal factor = qreal(width) / size.width();
        if (keeps(size.width(), factor) && keeps(size.height(), factor))
            return factor;
    }
    return room;
}

// A door around Qt 6.8's wasm platform (tried with 6.8.2), which maps a mouse event's point in
// the viewport's pixels to the window through QWindow::mapFromGlobal as if it were in the
// window's own: at a factor below 1 a click lands above and left of where it is drawn, by the
// window's distance from the viewport's corner times (1 / factor - 1) / factor, 76 px upwards at
// 390 x 844. Taps are mapped right. So each mouse event takes its point in the window again from
// its global point, which Qt has scaled right, before Qt delivers it. No version check yet; it
// goes when the platform maps the point through the window's own pixels. Fails safe: the point is
// Qt's own where the factor is 1 or the event has no window, and where another handler of
// window system events is installed, Qt keeps it and this one stays out.
class ClickPointFromGlobal final : public QWindowSystemEventHandler
{
public:
    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent *event) override
    {
        if (event->type == QWindowSystemInterfacePrivate::Mouse) {
            auto *mouse = static_cast<QWindowSystemInterfacePrivate::MouseEvent *>(event);
            const QWindow *window = mouse->window;
            if (window && !qFuzzyCompare(QHighDpiScaling::factor(window), qreal(1)))
                mouse->localPos = window->mapFromGlobal(mouse->globalPos);
        }
        return QWindowSystemEventHandler::sendEvent(event);
    }
};

} // namespace

ViewportFit::ViewportFit(QWidget *window) : QObject(window), m_window(window)
{
    static ClickPointFromGlobal clickPoint;
    QWindowSystemInterfacePrivate::installWindowSystemEventHandler(&clickPoint);
    connect(window->screen(), &QScreen::geometryChanged, this, &ViewportFit::fit);
    fit();
}

void ViewportFit::fit()
{
    QScreen *screen = m_window->screen();
    const QPlatformScreen *platformScreen = screen->handle();
    if (!platformScreen)
        return;
    // The platform's geometry is the viewport's, in CSS pixels, whatever the factor.
    const QSize viewport = platformScreen->geometry().size();
    const QSize window = m_window->size();
    if (viewport.isEmpty() || window.isEmpty())
        return;
    const qreal room = std::min({qreal(1), qreal(viewport.width()) / (window.width() + 2 * Margin),
                                 qreal(viewport.height()) / (window.height() + 2 * Margin)});
    const qreal factor = room < 1 ? exactFactor(room, window) : qreal(1);
    if (qFuzzyCompare(QHighDpiScaling::factor(screen), factor))
        return;
    // A window keeps its geometry in the screen's pixels: each takes its own size back at the
    // new factor, and Qt gives its backing store the new device pixel ratio with it.
    std::vector<std::pair<QWindow *, QRect>> windows;
    for (QWindow *each : QGuiApplication::topLevelWindows()) {
        if (each->handle() && each->screen() == screen)
            windows.emplace_back(each, each->geometry());
    }
    QHighDpiScaling::setScreenFactor(screen, factor);
    for (const auto &[each, geometry] : windows)
        each->setGeometry(geometry);
}
