#include "controls/WindowFont.h"

#include "controls/CarriedFont.h"

#include <QFontDatabase>
#include <QStringList>

using namespace Qt::StringLiterals;

QFont windowFont(int pixelHeight)
{
    // families() lists only installed fonts; hasFamily() would accept a fontconfig alias and hand
    // back a wider face for the designed name.
    static const QString family = [] {
#ifndef Q_OS_WASM
        const QStringList installed = QFontDatabase::families();
        for (const QString &candidate : {u"MS Sans Serif"_s, u"Liberation Sans"_s, u"Arial"_s}) {
            if (installed.contains(candidate, Qt::CaseInsensitive))
                return candidate;
        }
#endif
        // Where fontconfig would stand in a wider face, the texts are cut; with no fonts at all,
        // they are boxes. The browser's page always takes the program's own copy.
        const QString carried = carriedFontFamily();
        return carried.isEmpty() ? u"Liberation Sans"_s : carried;
    }();
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setWeight(QFont::Normal);
    return font;
}
