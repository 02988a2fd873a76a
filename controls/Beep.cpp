#include "controls/Beep.h"

#include <QApplication>

#ifdef Q_OS_WASM
#include <emscripten/val.h>

#include <string>
#endif

namespace {

void systemBeep()
{
#ifdef Q_OS_WASM
    // A browser has no system bell: the page plays a short sound where it may (krcBeep).
    const emscripten::val pageBeep = emscripten::val::global("krcBeep");
    if (pageBeep.typeOf().as<std::string>() == "function")
        pageBeep();
#else
    QApplication::beep();
#endif
}

BeepFunction currentBeep = systemBeep;

} // namespace

void beep()
{
    currentBeep();
}

BeepFunction setBeepFunction(BeepFunction function)
{
    const BeepFunction previous = currentBeep;
    currentBeep = function ? function : systemBeep;
    return previous;
}
