#include "controls/WindowFont.h"

#include <QFontDatabase>
#include <QStringList>

using namespace Qt::StringLiterals;

QFont windowFont(int pixelHeight)
{
    // families() lists only installed fonts; hasFamily() would accept a fontconfig alias and hand
    // back a wider face for the designed name.
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const QString &candidate : {u"MS Sans Serif"_s, u"Liberation Sans"_s, u"Arial"_s}) {
            if (installed.contains(candidate, Qt::CaseInsensitive))
                return candidate;
        }
        return u"Liberation Sans"_s;
    }();
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setWeight(QFont::Normal);
    return font;
}
