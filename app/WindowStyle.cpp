#include "app/WindowStyle.h"

#include <QApplication>

using namespace Qt::StringLiterals;

void useOneStyle()
{
#ifndef Q_OS_WIN
    QApplication::setStyle(u"Fusion"_s);
#endif
}
