#include "accessibility/Accessibility.h"
#include "app/StartUp.h"
#include "app/WindowStyle.h"
#include "controls/WindowFont.h"
#include "wizard/MainForm.h"

#include <QApplication>

TForm1 *Form1 = nullptr;

int main(int argc, char *argv[])
{
    const int exitCode = startUp(argc, argv, [] {
        // The whole program speaks in the window font; Qt then never loads its default font.
        QApplication::setFont(windowFont(11));
        useOneStyle();
        installAccessibility();
        Form1 = new TForm1;
        return std::unique_ptr<QWidget>(Form1);
    });
    // The application has destroyed the window by now.
    Form1 = nullptr;
    return exitCode;
}
