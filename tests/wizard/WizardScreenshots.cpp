// Saves a PNG of every wizard page, filled in with a sample unit, into the folder given.
#include "controls/PageControl.h"
#include "controls/SpinEdit.h"
#include "wizard/MainForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(u"."_s))
        return 1;

    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    for (int page = 0; page < form.PageControl1->pageCount(); ++page) {
        switch (TForm1::Page(page)) {
        case TForm1::Page::Quality:
            form.QualityCombo->setCurrentIndex(1);
            Q_EMIT form.QualityCombo->activated(1);
            break;
        case TForm1::Page::Command: form.CommandSpinEdit->setText(u"12"_s); break;
        case TForm1::Page::CombatRecord:
            form.SuccessSpinEdit->setText(u"10"_s);
            form.FailedSpinEdit->setText(u"1"_s);
            break;
        case TForm1::Page::Transportation:
            form.DropShipSpinEdit->setText(u"80"_s);
            form.JumpShipCheckBox->click();
            break;
        case TForm1::Page::Technology: form.TechSpinEdit->setText(u"40"_s); break;
        case TForm1::Page::Support: form.SupportSpinEdit->setText(u"90"_s); break;
        default: break;
        }
        QApplication::processEvents();
        const QString name = folder.filePath(u"page%1.png"_s.arg(page + 1));
        if (!form.grab().save(name))
            return 1;
        std::printf("%s\n", qPrintable(name));
        if (TForm1::Page(page) != TForm1::Page::Result)
            form.Button2->click();
    }
    return 0;
}
