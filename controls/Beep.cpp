#include "controls/Beep.h"

#include <QApplication>

namespace {

void systemBeep()
{
    QApplication::beep();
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
