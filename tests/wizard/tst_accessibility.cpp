// What a screen reader is given, read through Qt's accessibility interfaces. Qt sends its
// accessibility events only while a screen reader's bridge is active, so this test runs inside a
// session with the accessibility bus (tests/app/accessibility-session.sh).
#include "wizard/MainForm.h"
#include "wizard/PageControl.h"
#include "wizard/SpinEdit.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

struct Heard
{
    QAccessible::Event type;
    QPointer<QObject> object;
    QAccessible::Role role;
    QString name;
    QVariant value;
};

QList<Heard> heard;

void hear(QAccessibleEvent *event)
{
    QAccessibleInterface *iface = event->accessibleInterface();
    QVariant value;
    if (event->type() == QAccessible::ValueChanged)
        value = static_cast<QAccessibleValueChangeEvent *>(event)->value();
    heard.append({event->type(), event->object(), iface ? iface->role() : QAccessible::NoRole,
                  iface ? iface->text(QAccessible::Name) : QString(), value});
}

// The texts of the announcements heard so far, oldest first.
QStringList announcements()
{
    QStringList texts;
    for (const Heard &h : std::as_const(heard)) {
        if (h.type == QAccessible::ObjectShow && h.role == QAccessible::Notification)
            texts += h.name;
    }
    return texts;
}

QAccessibleInterface *accessible(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    if (!iface)
        qFatal("no accessible interface for %s", qPrintable(object->objectName()));
    return iface;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void names_data();
    void names();
    void namesFollowTheCaptionNotTheChoice();
    void numericFields_data();
    void numericFields();
    void pageChangesAreAnnounced();
    void resultIsSpoken_data();
    void resultIsSpoken();

private:
    template<typename T = QWidget> T *control(const QString &name) const;
    void press(QKeyCombination key);
    void fill(SpinEdit *field, const QString &text);
    void chooseQuality(int index);
    void goToPage(int page);
    int pageOnShow() const;

    TForm1 *m_form = nullptr;
};

template<typename T> T *TestAccessibility::control(const QString &name) const
{
    T *found = m_form->findChild<T *>(name);
    if (!found)
        qFatal("no control %s of the expected kind", qPrintable(name));
    return found;
}

void TestAccessibility::press(QKeyCombination key)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : m_form, key.key(), key.keyboardModifiers());
}

void TestAccessibility::fill(SpinEdit *field, const QString &text)
{
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    QTest::keyClicks(field, text);
}

void TestAccessibility::chooseQuality(int index)
{
    m_form->QualityCombo->setFocus(Qt::TabFocusReason);
    while (m_form->QualityCombo->currentIndex() < index)
        press(Qt::Key_Down);
    while (m_form->QualityCombo->currentIndex() > index)
        press(Qt::Key_Up);
}

int TestAccessibility::pageOnShow() const
{
    const PageControl *pages = m_form->PageControl1;
    for (int i = 0; i < pages->pageCount(); ++i) {
        if (pages->page(i) == pages->activePage())
            return i;
    }
    return -1;
}

// Walks forward from where the window is, giving the least input each page accepts.
void TestAccessibility::goToPage(int page)
{
    while (pageOnShow() < page) {
        if (pageOnShow() == 1 && m_form->QualityCombo->currentIndex() < 0)
            chooseQuality(0);
        if (pageOnShow() == 2 && m_form->CommandSpinEdit->value() <= 0)
            fill(m_form->CommandSpinEdit, u"1"_s);
        m_form->Button2->click();
    }
    QCOMPARE(pageOnShow(), page);
}

void TestAccessibility::initTestCase()
{
    QAccessible::installUpdateHandler(hear);
    // The bridge comes up once it has reached the accessibility bus.
    QTRY_VERIFY2(QAccessible::isActive(), "no screen reader bridge: no accessibility bus?");
}

void TestAccessibility::init()
{
    m_form = new TForm1;
    m_form->show();
    // No window manager gives it the focus.
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    heard.clear();
}

void TestAccessibility::cleanup()
{
    delete m_form;
    m_form = nullptr;
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestAccessibility::names_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");

    const auto page = QAccessible::PropertyPage;
    QTest::newRow("welcome page") << u"TabSheet1"_s << page << u"Keldmark's Rating Calculator"_s;
    QTest::newRow("quality page") << u"TabSheet2"_s << page << u"Quality Value"_s;
    QTest::newRow("command page") << u"TabSheet3"_s << page << u"Command Value"_s;
    QTest::newRow("combat record page") << u"TabSheet4"_s << page << u"Combat Record Value"_s;
    QTest::newRow("transportation page") << u"TabSheet5"_s << page << u"Transportation Value"_s;
    QTest::newRow("technology page") << u"TabSheet6"_s << page << u"Technology Value"_s;
    QTest::newRow("support page") << u"TabSheet7"_s << page << u"Support Value"_s;
    QTest::newRow("result page") << u"TabSheet8"_s << page << u"Final Keldmark's Rating"_s;

    const auto button = QAccessible::PushButton;
    QTest::newRow("Back") << u"Button1"_s << button << u"Back"_s;
    QTest::newRow("Next") << u"Button2"_s << button << u"Next"_s;
    QTest::newRow("Cancel") << u"Button3"_s << button << u"Cancel"_s;

    QTest::newRow("quality list") << u"QualityCombo"_s << QAccessible::ComboBox
                                  << u"Enter the unit's Average Quality Rating here."_s;

    const auto field = QAccessible::SpinBox;
    QTest::newRow("command") << u"CommandSpinEdit"_s << field << u"Enter the Command Value here."_s;
    QTest::newRow("successes") << u"SuccessSpinEdit"_s << field << u"Successfully Completed"_s;
    QTest::newRow("failures") << u"FailedSpinEdit"_s << field << u"Failed Missions"_s;
    QTest::newRow("breaches") << u"BreachSpinEdit"_s << field << u"Breaches of Contract"_s;
    QTest::newRow("DropShips") << u"DropShipSpinEdit"_s << field
                               << u"Percentage DropShip Capacity"_s;
    QTest::newRow("technology") << u"TechSpinEdit"_s << field << u"Unit's Technology Rating"_s;
    QTest::newRow("support") << u"SupportSpinEdit"_s << field << u"Command's Support Percentage"_s;
}

// The window was built while the bridge was active, so Qt had already made interfaces of its own
// for these controls: the names also show that those were replaced.
void TestAccessibility::names()
{
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);

    QAccessibleInterface *iface = accessible(this->control(control));
    QCOMPARE(iface->role(), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    // Found where a screen reader looks: among the children of its parent.
    QAccessibleInterface *parent = iface->parent();
    QVERIFY(parent);
    QVERIFY(parent->indexOfChild(iface) >= 0);
    QCOMPARE(parent->child(parent->indexOfChild(iface)), iface);
}

void TestAccessibility::namesFollowTheCaptionNotTheChoice()
{
    goToPage(1);
    chooseQuality(2);
    QAccessibleInterface *list = accessible(m_form->QualityCombo);
    QCOMPARE(list->text(QAccessible::Name), u"Enter the unit's Average Quality Rating here."_s);
    QCOMPARE(list->text(QAccessible::Value), u"Veteran"_s);
    QVERIFY(list->textInterface());
    QCOMPARE(list->textInterface()->text(0, list->textInterface()->characterCount()), u"Veteran"_s);

    goToPage(7);
    QAccessibleInterface *next = accessible(m_form->Button2);
    QCOMPARE(next->text(QAccessible::Name), u"Finished"_s);
    QCOMPARE(next->text(QAccessible::Accelerator), QString());
    const auto renamed = std::find_if(heard.cbegin(), heard.cend(), [&](const Heard &h) {
        return h.type == QAccessible::NameChanged && h.object == m_form->Button2;
    });
    QVERIFY2(renamed != heard.cend(), "no name change heard for Next");
    QCOMPARE(renamed->name, u"Finished"_s);

    m_form->Button1->click();
    QCOMPARE(next->text(QAccessible::Name), u"Next"_s);
    QCOMPARE(next->text(QAccessible::Accelerator),
             QKeySequence(Qt::ALT | Qt::Key_N).toString(QKeySequence::NativeText));
    QCOMPARE(accessible(m_form->Button1)->text(QAccessible::Name), u"Back"_s);
}

void TestAccessibility::numericFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("page");
    QTest::addColumn<double>("maximum");

    QTest::newRow("command") << u"CommandSpinEdit"_s << 2 << 32000.0;
    QTest::newRow("successes") << u"SuccessSpinEdit"_s << 3 << 32000.0;
    QTest::newRow("failures") << u"FailedSpinEdit"_s << 3 << 32000.0;
    QTest::newRow("breaches") << u"BreachSpinEdit"_s << 3 << 32000.0;
    QTest::newRow("DropShips") << u"DropShipSpinEdit"_s << 4 << 100.0;
    QTest::newRow("technology") << u"TechSpinEdit"_s << 5 << 100.0;
    QTest::newRow("support") << u"SupportSpinEdit"_s << 6 << 100.0;
}

void TestAccessibility::numericFields()
{
    QFETCH(QString, field);
    QFETCH(int, page);
    QFETCH(double, maximum);

    auto *edit = control<SpinEdit>(field);
    goToPage(page);
    QAccessibleInterface *iface = accessible(edit);
    QAccessibleValueInterface *value = iface->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->minimumValue().toDouble(), 0.0);
    QCOMPARE(value->maximumValue().toDouble(), maximum);
    QCOMPARE(value->minimumStepSize().toDouble(), 1.0);
    QCOMPARE(value->currentValue().toDouble(), edit->value());

    // While the user types, the value is what the field reads, outside the range too.
    fill(edit, u"%1"_s.arg(maximum + 7));
    QCOMPARE(value->currentValue().toDouble(), maximum + 7);
    QVERIFY(iface->textInterface());
    QCOMPARE(iface->textInterface()->text(0, iface->textInterface()->characterCount()),
             edit->text());

    // A step clamps, and the new value is reported for a screen reader to speak.
    heard.clear();
    press(Qt::Key_Up);
    QCOMPARE(edit->text(), u"%1"_s.arg(maximum));
    const auto reported = std::find_if(heard.cbegin(), heard.cend(), [&](const Heard &h) {
        return h.type == QAccessible::ValueChanged && h.object == edit;
    });
    QVERIFY2(reported != heard.cend(), "no value change heard");
    QCOMPARE(reported->value.toDouble(), maximum);

    // A value set by the screen reader is written as a step writes it.
    value->setCurrentValue(maximum + 50);
    QCOMPARE(edit->text(), u"%1"_s.arg(maximum));
    value->setCurrentValue(7);
    QCOMPARE(edit->text(), u"7"_s);
    QCOMPARE(value->currentValue().toDouble(), 7.0);
}

// Enter from Next, which keeps the focus: the case in which nothing else would be spoken.
void TestAccessibility::pageChangesAreAnnounced()
{
    const QStringList headings {
            u"Keldmark's Rating Calculator"_s,
            u"Quality Value"_s,
            u"Command Value"_s,
            u"Combat Record Value"_s,
            u"Transportation Value"_s,
            u"Technology Value"_s,
            u"Support Value"_s,
    };
    QCOMPARE(QApplication::focusWidget(), m_form->Button2);
    for (int page = 1; page < headings.size(); ++page) {
        if (page == 2)
            chooseQuality(0);
        if (page == 3)
            fill(m_form->CommandSpinEdit, u"1"_s);
        heard.clear();
        press(Qt::Key_Return);
        QCOMPARE(pageOnShow(), page);
        QCOMPARE(announcements(), QStringList {headings.at(page)});
        QCOMPARE(accessible(m_form->PageControl1->activePage())->text(QAccessible::Name),
                 headings.at(page));
    }

    heard.clear();
    press(Qt::ALT | Qt::Key_B);
    QCOMPARE(announcements(), QStringList {headings.at(5)});

    // A page that shows again with its window is no page change.
    m_form->hide();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    QCOMPARE(announcements(), QStringList {headings.at(5)});
}

void TestAccessibility::resultIsSpoken_data()
{
    QTest::addColumn<int>("quality");
    QTest::addColumn<QStringList>("counts"); // command, successes, failures, breaches
    QTest::addColumn<bool>("jumpShips");
    QTest::addColumn<QStringList>("percentages"); // DropShips, technology, support
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("numberWithoutSupport"); // after Back, support 0, Next

    // Worked out by hand from the rating rules.
    QTest::newRow("107, B") << 1 << QStringList {u"12"_s, u"10"_s, u"1"_s, u"0"_s} << true
                            << QStringList {u"80"_s, u"40"_s, u"90"_s}
                            << u"Numeric Representation: 107"_s << u"Keldmark's Rating: B"_s
                            << u"Numeric Representation: 92"_s;
    QTest::newRow("-47, F") << 0 << QStringList {u"3"_s, u"2"_s, u"4"_s, u"1"_s} << false
                            << QStringList {u"0"_s, u"0"_s, u"50"_s}
                            << u"Numeric Representation: -47"_s << u"Keldmark's Rating: F"_s
                            << u"Numeric Representation: -47"_s;
    QTest::newRow("225, A") << 3 << QStringList {u"20"_s, u"15"_s, u"0"_s, u"0"_s} << true
                            << QStringList {u"100"_s, u"100"_s, u"100"_s}
                            << u"Numeric Representation: 225"_s << u"Keldmark's Rating: A"_s
                            << u"Numeric Representation: 205"_s;
    QTest::newRow("49, C") << 2 << QStringList {u"9"_s, u"3"_s, u"0"_s, u"0"_s} << false
                           << QStringList {u"55"_s, u"0"_s, u"64"_s}
                           << u"Numeric Representation: 49"_s << u"Keldmark's Rating: C"_s
                           << u"Numeric Representation: 49"_s;
}

void TestAccessibility::resultIsSpoken()
{
    QFETCH(int, quality);
    QFETCH(QStringList, counts);
    QFETCH(bool, jumpShips);
    QFETCH(QStringList, percentages);
    QFETCH(QString, number);
    QFETCH(QString, letter);
    QFETCH(QString, numberWithoutSupport);

    goToPage(1);
    chooseQuality(quality);
    m_form->Button2->click();
    fill(m_form->CommandSpinEdit, counts.at(0));
    m_form->Button2->click();
    fill(m_form->SuccessSpinEdit, counts.at(1));
    fill(m_form->FailedSpinEdit, counts.at(2));
    fill(m_form->BreachSpinEdit, counts.at(3));
    m_form->Button2->click();
    if (jumpShips)
        QTest::mouseClick(m_form->JumpShipCheckBox, Qt::LeftButton);
    fill(m_form->DropShipSpinEdit, percentages.at(0));
    m_form->Button2->click();
    fill(m_form->TechSpinEdit, percentages.at(1));
    m_form->Button2->click();
    fill(m_form->SupportSpinEdit, percentages.at(2));
    heard.clear();
    press(Qt::Key_Return);
    QCOMPARE(pageOnShow(), 7);

    QCOMPARE(announcements(),
             QStringList {u"Final Keldmark's Rating\n%1\n%2"_s.arg(number, letter)});
    QAccessibleInterface *page = accessible(m_form->TabSheet8);
    QCOMPARE(page->text(QAccessible::Description), u"%1\n%2"_s.arg(number, letter));
    QCOMPARE(accessible(m_form->NumberValue)->text(QAccessible::Name), number);
    QCOMPARE(accessible(m_form->LetterValue)->text(QAccessible::Name), letter);

    // Each pass says its own rating.
    press(Qt::ALT | Qt::Key_B);
    fill(m_form->SupportSpinEdit, u"0"_s);
    heard.clear();
    press(Qt::Key_Return);
    QCOMPARE(announcements().size(), 1);
    QVERIFY2(announcements().front().contains(u"\n%1\n"_s.arg(numberWithoutSupport)),
             qPrintable(announcements().front()));
    QVERIFY(page->text(QAccessible::Description).startsWith(numberWithoutSupport + u'\n'));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
