#include "wizard/MainForm.h"

#include "AppInfo.h"
#include "accessibility/Accessibility.h"
#include "controls/DropDownList.h"
#include "controls/Insignia.h"
#include "controls/PageControl.h"
#include "controls/SpinEdit.h"
#include "controls/WindowFont.h"
#include "rating/Rating.h"
#include "window/FixedWindowState.h"
#include "window/FocusMark.h"
#include "window/ScreenCentre.h"
#include "window/WaylandFrameAnswer.h"
#include "window/WindowKeys.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <iterator>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

enum class LabelKind {
    Heading, // sized to its text
    FixedHeading,
    Paragraph, // wrapped inside its box
    Line, // one line in a box of fixed size
    AutoLine, // one line sized to its text
};

QLabel *makeLabel(QWidget *page, const QString &name, const QRect &geometry, const QString &text,
                  LabelKind kind)
{
    auto *label = new QLabel(text, page);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    // The window paints in the button face, which would make its labels take the button-text
    // colour.
    label->setForegroundRole(QPalette::WindowText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(geometry);
    if (kind == LabelKind::Heading || kind == LabelKind::FixedHeading)
        label->setFont(windowFont(20));
    if (kind == LabelKind::Paragraph)
        label->setWordWrap(true);
    if (kind == LabelKind::Heading || kind == LabelKind::AutoLine)
        label->adjustSize();
    return label;
}

SpinEdit *makeSpinEdit(QWidget *page, const QString &name, const QRect &geometry, double maxValue)
{
    auto *field = new SpinEdit(page);
    field->setObjectName(name);
    field->setMinValue(0);
    field->setMaxValue(maxValue);
    field->setIncrement(1);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    field->setGeometry(geometry);
    return field;
}

QPushButton *makeButton(QWidget *bar, const QString &name, int left, const QString &caption)
{
    auto *button = new QPushButton(caption, bar);
    button->setObjectName(name);
    button->setGeometry(left, 10, 75, 25);
    button->setAutoDefault(true);
    return button;
}

const int CountMax = 32000;
const int PercentMax = 100;

} // namespace

TForm1::TForm1(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(AppInfo::Title.toString());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(465, 390);
    setFont(windowFont(11));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    buildButtonBar();
    buildPages();
    connectEvents();
    new WindowKeys(this, Button2, Button3);
    new ScreenCentre(this);
    new FixedWindowState(this);
    new FrameAnswerBeforeClose(this);
    new FocusMark(*this);
    makeAccessible(*this, *PageControl1, {NumberValue, LetterValue});
    PageIndex = 0;
}

void TForm1::buildButtonBar()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(u"Panel1"_s);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setGeometry(0, 345, 465, 45);

    Button1 = makeButton(Panel1, u"Button1"_s, 174, u"<&Back"_s);
    Button1->setEnabled(false);
    Button2 = makeButton(Panel1, u"Button2"_s, 254, u"&Next>"_s);
    Button2->setDefault(true);
    Button3 = makeButton(Panel1, u"Button3"_s, 368, u"Cancel"_s);
}

void TForm1::buildPages()
{
    PageControl1 = new PageControl(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    PageControl1->setGeometry(0, 0, 465, 345);
    TabSheet1 = PageControl1->addPage(u"TabSheet1"_s);
    TabSheet2 = PageControl1->addPage(u"TabSheet2"_s);
    TabSheet3 = PageControl1->addPage(u"TabSheet3"_s);
    TabSheet4 = PageControl1->addPage(u"TabSheet4"_s);
    TabSheet5 = PageControl1->addPage(u"TabSheet5"_s);
    TabSheet6 = PageControl1->addPage(u"TabSheet6"_s);
    TabSheet7 = PageControl1->addPage(u"TabSheet7"_s);
    TabSheet8 = PageControl1->addPage(u"TabSheet8"_s);

    using enum LabelKind;

    Image1 = new Insignia(TabSheet1);
    Image1->setObjectName(u"Image1"_s);
    Image1->setGeometry(10, 15, 105, 104);
    Label1 = makeLabel(TabSheet1, u"Label1"_s, {145, 15, 232, 24}, AppInfo::Title.toString(),
                       Heading);
    Label2 = makeLabel(
            TabSheet1, u"Label2"_s, {145, 48, 290, 57},
            u"This wizard works out the Keldmark's Rating of a mercenary unit by the rules of the "
            "game's rule book on mercenary units. Those rules are nearly the same as the ones in "
            "the game's earlier handbook for mercenaries."_s,
            Paragraph);
    CopyrightLine = makeLabel(TabSheet1, u"CopyrightLine"_s, {145, 304, 275, 13},
                              u"All trademarks belong to their respective owners."_s, Line);
    CopyrightLine->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label3 = makeLabel(
            TabSheet1, u"Label3"_s, {145, 112, 290, 73},
            u"The rating is the sum of several component values: quality, command, combat "
            "record, transportation, technology and support. The wizard leads you through the "
            "calculation of each of them in turn and then gives you the final rating."_s,
            Paragraph);

    Label4 = makeLabel(TabSheet2, u"Label4"_s, {145, 15, 111, 24}, u"Quality Value"_s, Heading);
    Label5 = makeLabel(
            TabSheet2, u"Label5"_s, {145, 48, 290, 97},
            u"Give every member of the unit a value for his or her own quality: Green 0, "
            "Regular 1, Veteran 2 or Elite 3. Add these values up, divide the sum by the number "
            "of warriors in the unit and round the result to the nearest whole number. That "
            "number is the unit's Average Quality Rating."_s,
            Paragraph);
    Label6 = makeLabel(
            TabSheet2, u"Label6"_s, {145, 152, 290, 49},
            u"Work the average out again after any mission or campaign that changes the quality "
            "of individual members or changes the unit's roster."_s,
            Paragraph);
    Label7 = makeLabel(TabSheet2, u"Label7"_s, {145, 208, 290, 13},
                       u"Enter the unit's Average Quality Rating here."_s, Line);
    QualityCombo = new DropDownList(TabSheet2);
    QualityCombo->setObjectName(u"QualityCombo"_s);
    QualityCombo->setGeometry(192, 232, 145, 21);
    QualityCombo->addItems({u"Green"_s, u"Regular"_s, u"Veteran"_s, u"Elite"_s});
    QualityCombo->setCurrentIndex(-1);

    Label8 = makeLabel(TabSheet3, u"Label8"_s, {145, 15, 290, 25}, u"Command Value"_s,
                       FixedHeading);
    Label9 = makeLabel(
            TabSheet3, u"Label9"_s, {145, 48, 290, 57},
            u"It is three times the commander's Influence Rating. Groups playing "
            "the companion role-playing rules (second edition) add the commanding officer's "
            "Leadership, Tactics and Strategy skill levels, not target numbers."_s,
            Paragraph);
    Label10 = makeLabel(TabSheet3, u"Label10"_s, {145, 112, 290, 25},
                        u"Work it out again when that rating or those skills change."_s, Paragraph);
    Label11 = makeLabel(TabSheet3, u"Label11"_s, {145, 160, 150, 13},
                        u"Enter the Command Value here."_s, AutoLine);
    CommandSpinEdit = makeSpinEdit(TabSheet3, u"CommandSpinEdit"_s, {144, 176, 153, 21}, CountMax);

    Label12 = makeLabel(TabSheet4, u"Label12"_s, {145, 15, 290, 25}, u"Combat Record Value"_s,
                        FixedHeading);
    Label14 = makeLabel(
            TabSheet4, u"Label14"_s, {145, 48, 290, 97},
            u"A mission is successfully completed when the unit achieves all the primary "
            "objectives of its contract, and failed when it achieves none of them. Achieving "
            "some but not all of them is a partial success, which leaves the Combat Record Value "
            "as it is; so do secondary objectives."_s,
            Paragraph);
    Label15 = makeLabel(
            TabSheet4, u"Label15"_s, {145, 144, 290, 89},
            u"Every three years of uneventful garrison duty count as one successfully completed "
            "mission, however long the contract runs. Each mission of a multi-mission contract "
            "counts as a contract of its own, but a breach of contract on any one of its "
            "missions voids the whole contract."_s,
            Paragraph);
    Label13 = makeLabel(TabSheet4, u"Label13"_s, {145, 244, 112, 13}, u"Successfully Completed"_s,
                        AutoLine);
    Label16 = makeLabel(TabSheet4, u"Label16"_s, {145, 266, 71, 13}, u"Failed Missions"_s,
                        AutoLine);
    Label17 = makeLabel(TabSheet4, u"Label17"_s, {145, 290, 100, 13}, u"Breaches of Contract"_s,
                        AutoLine);

    Label18 = makeLabel(TabSheet5, u"Label18"_s, {145, 15, 290, 25}, u"Transportation Value"_s,
                        FixedHeading);
    Label19 = makeLabel(TabSheet6, u"Label19"_s, {145, 15, 290, 25}, u"Technology Value"_s,
                        FixedHeading);
    Label20 = makeLabel(TabSheet7, u"Label20"_s, {145, 15, 290, 25}, u"Support Value"_s,
                        FixedHeading);
    Label21 = makeLabel(TabSheet8, u"Label21"_s, {145, 15, 290, 25}, u"Final Keldmark's Rating"_s,
                        FixedHeading);

    Label22 = makeLabel(
            TabSheet5, u"Label22"_s, {145, 48, 290, 57},
            u"The unit's DropShip capacity is the percentage of the command's sub-units (its "
            "mech, aerospace and vehicle lances and its infantry platoons) that the unit's "
            "DropShips can carry."_s,
            Paragraph);
    Label23 = makeLabel(TabSheet5, u"Label23"_s, {145, 144, 146, 13},
                        u"Percentage DropShip Capacity"_s, AutoLine);
    // Created before the field below it: it comes first in the page's tab order.
    JumpShipCheckBox = new QCheckBox(u"Unit owns any JumpShips or WarShips"_s, TabSheet5);
    JumpShipCheckBox->setObjectName(u"JumpShipCheckBox"_s);
    JumpShipCheckBox->setGeometry(145, 192, 290, 17);

    Label24 = makeLabel(
            TabSheet6, u"Label24"_s, {145, 48, 290, 57},
            u"The unit's Technology Rating is the percentage of its mech, vehicle and fighter "
            "tonnage that is built with advanced technology: level 2 or level 3 technology, or "
            "mixed technology."_s,
            Paragraph);
    Label25 = makeLabel(
            TabSheet6, u"Label25"_s, {145, 104, 290, 41},
            u"For this rating only, designs built wholly with Clan technology count double "
            "toward that percentage."_s,
            Paragraph);
    Label26 = makeLabel(TabSheet6, u"Label26"_s, {145, 176, 290, 13}, u"Unit's Technology Rating"_s,
                        Line);

    Label27 = makeLabel(
            TabSheet7, u"Label27"_s, {145, 48, 290, 57},
            u"The command's Support Percentage is the support that its technicians can give in a "
            "standard work week, divided by the maintenance that the command needs each week, "
            "multiplied by 100."_s,
            Paragraph);
    Label28 = makeLabel(TabSheet7, u"Label28"_s, {145, 128, 290, 13},
                        u"Command's Support Percentage"_s, Line);

    Label29 = makeLabel(
            TabSheet8, u"Label29"_s, {145, 48, 290, 33},
            u"Below are the total numeric value of the unit's Keldmark's Rating and the letter "
            "grade that goes with it."_s,
            Paragraph);
    NumberValue = makeLabel(TabSheet8, u"NumberValue"_s, {145, 96, 290, 13}, u"NumberValue"_s,
                            Paragraph);
    LetterValue
            = makeLabel(TabSheet8, u"LetterValue"_s, {145, 120, 290, 13}, u"LetterValue"_s, Line);

    SuccessSpinEdit = makeSpinEdit(TabSheet4, u"SuccessSpinEdit"_s, {272, 240, 121, 18}, CountMax);
    FailedSpinEdit = makeSpinEdit(TabSheet4, u"FailedSpinEdit"_s, {272, 262, 121, 18}, CountMax);
    BreachSpinEdit = makeSpinEdit(TabSheet4, u"BreachSpinEdit"_s, {272, 286, 121, 18}, CountMax);
    DropShipSpinEdit
            = makeSpinEdit(TabSheet5, u"DropShipSpinEdit"_s, {144, 160, 121, 21}, PercentMax);
    TechSpinEdit = makeSpinEdit(TabSheet6, u"TechSpinEdit"_s, {152, 192, 121, 21}, PercentMax);
    SupportSpinEdit
            = makeSpinEdit(TabSheet7, u"SupportSpinEdit"_s, {152, 144, 121, 21}, PercentMax);

    // What a screen reader says of a page and of the quality list besides what shows.
    for (const auto &[page, heading] : {std::pair {TabSheet1, Label1},
                                        {TabSheet2, Label4},
                                        {TabSheet3, Label8},
                                        {TabSheet4, Label12},
                                        {TabSheet5, Label18},
                                        {TabSheet6, Label19},
                                        {TabSheet7, Label20},
                                        {TabSheet8, Label21}})
        page->setAccessibleName(heading->text());
    const QString chooseFirst = u"Next is available once a quality is chosen."_s;
    TabSheet2->setAccessibleDescription(chooseFirst);
    QualityCombo->setAccessibleDescription(chooseFirst);

    Label7->setBuddy(QualityCombo);
    Label11->setBuddy(CommandSpinEdit);
    Label13->setBuddy(SuccessSpinEdit);
    Label16->setBuddy(FailedSpinEdit);
    Label17->setBuddy(BreachSpinEdit);
    Label23->setBuddy(DropShipSpinEdit);
    Label26->setBuddy(TechSpinEdit);
    Label28->setBuddy(SupportSpinEdit);

    // The bar first, then each page's inputs in page order.
    const QList<QWidget *> tabOrder {Button1,          Button2,         Button3,
                                     QualityCombo,     CommandSpinEdit, SuccessSpinEdit,
                                     FailedSpinEdit,   BreachSpinEdit,  JumpShipCheckBox,
                                     DropShipSpinEdit, TechSpinEdit,    SupportSpinEdit};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));
}

void TForm1::connectEvents()
{
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    // activated() is the user's choice; it stays silent when code sets the index.
    connect(QualityCombo, &QComboBox::activated, this, &TForm1::QualityComboChange);
    for (SpinEdit *field : {CommandSpinEdit, SuccessSpinEdit, FailedSpinEdit, BreachSpinEdit,
                            DropShipSpinEdit, TechSpinEdit, SupportSpinEdit})
        connect(field, &SpinEdit::changed, this, &TForm1::QualityComboChange);
    connect(JumpShipCheckBox, &QCheckBox::clicked, this, &TForm1::QualityComboChange);
}

void TForm1::Button1Click()
{
    --PageIndex;
    PageControl1->setActivePage(PageControl1->page(PageIndex));
    UpdateButtons();
}

void TForm1::Button2Click()
{
    if (PageIndex == int(Page::Result)) {
        close();
        return;
    }
    if (PageIndex == int(Page::Support))
        CalculateRating();
    ++PageIndex;
    PageControl1->setActivePage(PageControl1->page(PageIndex));
    UpdateButtons();
}

void TForm1::Button3Click()
{
    close();
}

void TForm1::QualityComboChange()
{
    UpdateButtons();
}

void TForm1::UpdateButtons()
{
    QWidget *page = PageControl1->activePage();
    // setParent() hides a widget, so only a real move needs show() again.
    if (Image1->parentWidget() != page) {
        Image1->setParent(page);
        Image1->show();
    }
    if (CopyrightLine->parentWidget() != page) {
        CopyrightLine->setParent(page);
        CopyrightLine->show();
    }

    // The first page that matches gives the row; only the result page matches none.
    const QWidget *const rows[]
            = {TabSheet1, TabSheet2, TabSheet3, TabSheet4, TabSheet5, TabSheet6, TabSheet7};
    const auto row = Page(std::find(std::begin(rows), std::end(rows), page) - std::begin(rows));
    const bool resultPage = row == Page::Result;

    setButtonEnabled(Button1, row != Page::Welcome);
    Button2->setText(resultPage ? u"Finished"_s : u"&Next>"_s);
    setButtonEnabled(Button2, resultPage || pageAccepted(row));
}

// The alternatives are tried from left to right; the inputs after the first that holds are not
// read.
bool TForm1::pageAccepted(Page row) const
{
    switch (row) {
    case Page::Welcome: return true;
    case Page::Quality: return QualityCombo->currentIndex() >= 0;
    case Page::Command: return CommandSpinEdit->value() > 0;
    case Page::CombatRecord:
        return SuccessSpinEdit->value() >= 0 || FailedSpinEdit->value() >= 0
                || BreachSpinEdit->value() >= 0;
    case Page::Transportation:
        return DropShipSpinEdit->value() >= 0 || JumpShipCheckBox->isChecked();
    case Page::Technology: return TechSpinEdit->value() >= 0;
    case Page::Support: return SupportSpinEdit->value() >= 0;
    case Page::Result: return true;
    }
    return true;
}

void TForm1::setButtonEnabled(QPushButton *button, bool enabled)
{
    // Qt would pass the focus of a button being disabled on to the next control; the window
    // takes it instead, so that Enter does nothing until Next is enabled again.
    if (!enabled && focusWidget() == button)
        setFocus(Qt::OtherFocusReason);
    button->setEnabled(enabled);
}

void TForm1::CalculateRating()
{
    RatingInputs inputs;
    inputs.QualityIndex = QualityCombo->currentIndex();
    inputs.CommandValue = int32_t(CommandSpinEdit->value());
    inputs.SuccessCount = int32_t(SuccessSpinEdit->value());
    inputs.FailedCount = int32_t(FailedSpinEdit->value());
    inputs.BreachCount = int32_t(BreachSpinEdit->value());
    inputs.OwnsJumpShips = JumpShipCheckBox->isChecked();
    inputs.DropShipPercent = int32_t(DropShipSpinEdit->value());
    inputs.TechPercent = int32_t(TechSpinEdit->value());
    inputs.SupportPercent = int32_t(SupportSpinEdit->value());
    const RatingResult result = EvaluateRating(inputs);
    NumberValue->setText(QString::fromStdString(result.NumberText));
    LetterValue->setText(QString::fromStdString(result.LetterText));
}
