// The toolkit's floor for the start-up benchmark: a dialog with one button and nothing else.
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(u"Floor"_s);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QPushButton(u"OK"_s));
    dialog.show();
    return QApplication::exec();
}
