#include "wizard/MainForm.h"

TForm1::TForm1(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Keldmark's Rating Calculator"));
}
