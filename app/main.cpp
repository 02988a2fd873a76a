#include "app/StartUp.h"
#include "wizard/MainForm.h"

TForm1 *Form1 = nullptr;

int main(int argc, char *argv[])
{
    const int exitCode = startUp(argc, argv, [] {
        Form1 = new TForm1;
        return std::unique_ptr<QWidget>(Form1);
    });
    // The application has destroyed the window by now.
    Form1 = nullptr;
    return exitCode;
}
