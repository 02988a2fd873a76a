#include "accessibility/Accessibility.h"
#include "app/StartUp.h"
#include "app/WindowStyle.h"
#include "controls/WindowFont.h"
#include "wizard/MainForm.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    return startUp(argc, argv, [] {
        // The whole program speaks in the window font; Qt then never loads its default font.
        QApplication::setFont(windowFont(11));
        useOneStyle();
        installAccessibility();
        // The one main window, held by the start-up until the event loop has ended.
        std::unique_ptr<QWidget> Form1
                = std::make_unique<TForm1>(nullptr, TForm1::PageBuilding::AfterFirstPaint);
        return Form1;
    });
}
