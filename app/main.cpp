#include "accessibility/Accessibility.h"
#include "app/StartUp.h"
#include "controls/WindowFont.h"
#include "wizard/MainForm.h"

#include <QApplication>

using namespace Qt::StringLiterals;

TForm1 *Form1 = nullptr;

int main(int argc, char *argv[])
{
    const int exitCode = startUp(argc, argv, [] {
        // The whole program speaks in the window font; Qt then never loads its default font.
        QApplication::setFont(windowFont(11));
#ifndef Q_OS_WIN
        // Every desktop gets the one style Qt brings along, so that a desktop's own style (or the
        // QT_STYLE_OVERRIDE it sets) cannot change the metrics of a layout given in pixels.
        QApplication::setStyle(u"Fusion"_s);
#endif
        installAccessibility();
        Form1 = new TForm1;
        // In a web page the window goes when it closes, and a new one may follow.
        QObject::connect(Form1, &QObject::destroyed, [] { Form1 = nullptr; });
        return std::unique_ptr<QWidget>(Form1);
    });
    // The application has destroyed the window by now.
    Form1 = nullptr;
    return exitCode;
}
