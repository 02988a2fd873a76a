#include "app/ScreenVisual.h"

#include <QGuiApplication>

#ifdef KRC_UNIX_DISPLAYS
#include <xcb/xcb.h>

#include <cstdlib>
#endif

using namespace Qt::StringLiterals;

#ifdef KRC_UNIX_DISPLAYS

// A door around Qt's raster painting on X11 (every Qt served; seen with 6.4): it has no paint
// engine for a screen whose default visual has fewer than 15 bits of true colour, such as 8-bit
// PseudoColor (an 8-bit Xvfb or VNC session). The window stays black, and drawing text there has
// crashed the program. So the program refuses such a screen before its window shows. Where the
// screen or its visual cannot be read, the program starts as before.
namespace {

QString visualClassName(quint8 visualClass)
{
    switch (visualClass) {
    case XCB_VISUAL_CLASS_STATIC_GRAY: return u"StaticGray"_s;
    case XCB_VISUAL_CLASS_GRAY_SCALE: return u"GrayScale"_s;
    case XCB_VISUAL_CLASS_STATIC_COLOR: return u"StaticColor"_s;
    case XCB_VISUAL_CLASS_PSEUDO_COLOR: return u"PseudoColor"_s;
    case XCB_VISUAL_CLASS_TRUE_COLOR: return u"TrueColor"_s;
    case XCB_VISUAL_CLASS_DIRECT_COLOR: return u"DirectColor"_s;
    }
    return u"unknown"_s;
}

const xcb_visualtype_t *findVisual(const xcb_screen_t *screen, xcb_visualid_t id)
{
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem;
         xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
             xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == id)
                return visuals.data;
        }
    }
    return nullptr;
}

} // namespace

QString undrawableScreen()
{
    if (QGuiApplication::platformName() != u"xcb"_s)
        return {};
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || xcb_connection_has_error(connection))
        return {};
    // Qt opened the display that DISPLAY names (the program hands it no -display), and shows
    // its windows on that name's screen.
    char *host = nullptr;
    int displayNumber = 0;
    int screenNumber = 0;
    if (!xcb_parse_display(nullptr, &host, &displayNumber, &screenNumber))
        return {};
    std::free(host);
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (; screens.rem && screenNumber > 0; --screenNumber)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return {};
    const xcb_screen_t *screen = screens.data;
    const xcb_visualtype_t *visual = findVisual(screen, screen->root_visual);
    if (!visual)
        return {};
    // A DirectColor default (Xvfb -cc 5) has paint engines as TrueColor has.
    const bool trueColour = visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR
            || visual->_class == XCB_VISUAL_CLASS_DIRECT_COLOR;
    if (trueColour && screen->root_depth >= 15)
        return {};
    const QString colours
            = QString::number(screen->root_depth) + u"-bit "_s + visualClassName(visual->_class);
    return u"The graphical display cannot be drawn on: it has %1, and 15-bit TrueColor or more is "
           u"needed"_s.arg(colours);
}

#else

QString undrawableScreen()
{
    return {};
}

#endif
