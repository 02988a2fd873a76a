#include "wizard/WindowFont.h"

#include <QFontDatabase>
#include <QStringList>

using namespace Qt::StringLiterals;

QFont windowFont(int pixelHeight)
{
    // families() lists only installed fonts; hasFamily() would accept a fontconfig alias and hand
    // back a wider face for the designed name.
    static const QString family = [] {
        const QString designed = u"MS Sans Serif"_s;
        return QFontDatabase::families().contains(designed, Qt::CaseInsensitive)
                ? designed
                : u"Liberation Sans"_s;
    }();
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setWeight(QFont::Normal);
    return font;
}
