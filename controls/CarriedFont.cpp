/*
 * Registers the font in a static's initialiser, so later calls reuse the stored name.
 */
#include "controls/CarriedFont.h"

#include <QFontDatabase>
#include <QStringList>

using namespace Qt::StringLiterals;

QString carriedFontFamily()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(u":/fonts/LiberationSans-Regular.ttf"_s);
        // A failed load gives -1 and no families; value(0) then yields an empty string.
        return QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    return family;
}
