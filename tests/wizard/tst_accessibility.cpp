// What a screen reader is given, read through Qt's accessibility interfaces. Qt sends its
// accessibility events only while a screen reader's bridge is active, so this test runs inside a
// session with the accessibility bus (tests/app/accessibility-session.sh).
#include "AppInfo.h"
#include "WizardFixture.h"
#include "accessibility/Accessibility.h"
#include "controls/PageControl.h"
#include "controls/SpinEdit.h"
#include "wizard/MainForm.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStyleOption>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Heard
{
    QAccessible::Event type;
    QPointer<QObject> object;
    QAccessible::Role role;
    QString name;
    QString description;
    QVariant value;
    // What the event gives a screen reader to say at once, if anything.
    QString announced;
};

QList<Heard> heard;

// What a screen reader is given to say at once: Qt 6.8 and later have an announcement event; an
// older Qt shows a notification, whose name and description are said.
QString announcedBy(QAccessibleEvent *event, QAccessibleInterface *iface)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement)
        return static_cast<QAccessibleAnnouncementEvent *>(event)->message();
#endif
    if (event->type() != QAccessible::ObjectShow || !iface
        || iface->role() != QAccessible::Notification)
        return {};
    const QString description = iface->text(QAccessible::Description);
    return iface->text(QAccessible::Name)
            + (description.isEmpty() ? QString() : u'\n' + description);
}

void hear(QAccessibleEvent *event)
{
    QAccessibleInterface *iface = event->accessibleInterface();
    QVariant value;
    if (event->type() == QAccessible::ValueChanged)
        value = static_cast<QAccessibleValueChangeEvent *>(event)->value();
    heard.append({event->type(), event->object(), iface ? iface->role() : QAccessible::NoRole,
                  iface ? iface->text(QAccessible::Name) : QString(),
                  iface ? iface->text(QAccessible::Description) : QString(), value,
                  announcedBy(event, iface)});
}

// The announcements heard so far, oldest first.
QList<Heard> announcements()
{
    QList<Heard> said;
    for (const Heard &h : std::as_const(heard)) {
        if (!h.announced.isEmpty())
            said += h;
    }
    return said;
}

QStringList announced()
{
    QStringList texts;
    for (const Heard &h : announcements())
        texts += h.announced;
    return texts;
}

// A page's announcement: its heading, then its description if it has one.
QString pageAnnouncement(const QString &heading, const QString &description)
{
    return description.isEmpty() ? heading : heading + u'\n' + description;
}

QAccessibleInterface *accessible(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    if (!iface)
        qFatal("no accessible interface for %s", qPrintable(object->objectName()));
    return iface;
}

// What a screen reader says of the last page change: its announcements, and with Qt 6.8 and later
// what Orca 48 says of the focus that moved with it, the page that holds the focus or that the
// focused window selects, by its name and description. Said both ways, it is said twice.
QStringList pageChangeSaid(QWidget *window)
{
    // The announcement waits for the focus to settle.
    QCoreApplication::processEvents();
    QStringList said = announced();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QWidget *focus = QApplication::focusWidget();
    QAccessibleInterface *page = accessible(focus ? focus : window);
    if (QAccessibleSelectionInterface *selection = page->selectionInterface())
        page = selection->selectedItem(0);
    while (page && page->role() != QAccessible::Form)
        page = page->parent();
    if (page)
        said += pageAnnouncement(page->text(QAccessible::Name),
                                 page->text(QAccessible::Description));
#else
    Q_UNUSED(window);
#endif
    return said;
}

// What an action of a control's interface does.
enum class Effect {
    Clicks, // the button's click, done before the action returns
    TogglesList, // opens the list when closed and closes it when open
    TakesFocus,
    NotOffered, // a disabled button has nothing to do
};

// The states a screen reader reads of a control, focus apart.
QStringList statesOf(QAccessibleInterface *iface)
{
    const QAccessible::State s = iface->state();
    QStringList states;
    const std::pair<const char *, bool> bits[] = {
            {"editable", s.editable},
            {"readOnly", s.readOnly},
            {"selectableText", s.selectableText},
            {"focusable", s.focusable},
            {"disabled", s.disabled},
            {"defaultButton", s.defaultButton},
            {"pressed", s.pressed},
            {"checkable", s.checkable},
            {"multiLine", s.multiLine},
            {"passwordEdit", s.passwordEdit},
            {"hasPopup", s.hasPopup},
            {"expandable", s.expandable},
            {"expanded", s.expanded},
    };
    for (const auto &[name, set] : bits) {
        if (set)
            states += QString::fromLatin1(name);
    }
    return states;
}

} // namespace

Q_DECLARE_METATYPE(Effect)

class TestAccessibility : public QObject, private WizardFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void names_data();
    void names();
    void namesFollowTheCaptionNotTheChoice();
    void descriptions_data();
    void descriptions();
    void numericFields_data();
    void numericFields();
    void selectionIsReportedAfterTheFocus();
    void pageChangesAreAnnounced();
    void pageChangeWhereTheFocusStaysIsAnnounced();
    void announcementsComeAlone();
    void resultIsSpoken_data();
    void resultIsSpoken();
    void openedListSaysTheHighlightedItem();
    void focusMarkShows();
    void actionsDoWhatQtsOwnDo_data();
    void actionsDoWhatQtsOwnDo();
    void textAtEveryOffset_data();
    void textAtEveryOffset();
    void statesAreQtsOwn_data();
    void statesAreQtsOwn();
    void treeWalksBothWays();

private:
    // A plain control of the same kind as one of ours, in the same state, with Qt's own
    // interface: a push button, a drop-down list, or a line edit for a numeric field.
    QWidget *qtsOwnCounterpart(QWidget *ours);
    QLineEdit *qtsOwnLineEdit(const QString &text);

    // Holds the counterparts: a window of its own, never shown.
    std::unique_ptr<QWidget> m_plain;
};

void TestAccessibility::initTestCase()
{
    installAccessibility();
    QAccessible::installUpdateHandler(hear);
    // The bridge comes up once it has reached the accessibility bus.
    QTRY_VERIFY2(QAccessible::isActive(), "no screen reader bridge: no accessibility bus?");
}

void TestAccessibility::init()
{
    openWindow();
    heard.clear();
}

void TestAccessibility::cleanup()
{
    m_plain.reset();
    closeWindow();
}

QWidget *TestAccessibility::qtsOwnCounterpart(QWidget *ours)
{
    if (!m_plain)
        m_plain = std::make_unique<QWidget>();
    // Made and first asked for while ours are out of the way; Qt keeps that interface.
    uninstallAccessibility();
    QWidget *plain = nullptr;
    if (auto *button = qobject_cast<QPushButton *>(ours)) {
        auto *copy = new QPushButton(button->text(), m_plain.get());
        copy->setDefault(button->isDefault());
        plain = copy;
    } else if (auto *list = qobject_cast<QComboBox *>(ours)) {
        auto *copy = new QComboBox(m_plain.get());
        for (int i = 0; i < list->count(); ++i)
            copy->addItem(list->itemText(i));
        copy->setCurrentIndex(list->currentIndex());
        plain = copy;
    } else if (auto *field = qobject_cast<SpinEdit *>(ours)) {
        auto *copy = new QLineEdit(field->text(), m_plain.get());
        copy->setReadOnly(field->isReadOnly());
        plain = copy;
    } else {
        qFatal("no counterpart for %s", qPrintable(ours->objectName()));
    }
    plain->setEnabled(ours->isEnabled());
    plain->setFocusPolicy(ours->focusPolicy());
    accessible(plain);
    installAccessibility();
    return plain;
}

QLineEdit *TestAccessibility::qtsOwnLineEdit(const QString &text)
{
    if (!m_plain)
        m_plain = std::make_unique<QWidget>();
    uninstallAccessibility();
    auto *edit = new QLineEdit(text, m_plain.get());
    accessible(edit);
    installAccessibility();
    return edit;
}

void TestAccessibility::names_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // A form: Orca 48 says its name, and only that, before a control that takes the focus in it.
    const auto page = QAccessible::Form;
#else
    // A filler: Orca leaves it out of the context it speaks with the focused control, since the
    // announcement of the page change has said the heading already.
    const auto page = QAccessible::Client;
#endif
    QTest::newRow("welcome page") << u"TabSheet1"_s << page << AppInfo::Title.toString();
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
    QTest::newRow("button bar") << u"Panel1"_s << QAccessible::Grouping << QString();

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
    goToPage(Page::Quality);
    chooseQuality(2);
    QAccessibleInterface *list = accessible(m_form->QualityCombo);
    QCOMPARE(list->text(QAccessible::Name), u"Enter the unit's Average Quality Rating here."_s);
    QCOMPARE(list->text(QAccessible::Value), u"Veteran"_s);
    QVERIFY(list->textInterface());
    QCOMPARE(list->textInterface()->text(0, list->textInterface()->characterCount()), u"Veteran"_s);

    goToPage(Page::Result);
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
    QTest::addColumn<Page>("page");
    QTest::addColumn<double>("maximum");

    QTest::newRow("command") << u"CommandSpinEdit"_s << Page::Command << 32000.0;
    QTest::newRow("successes") << u"SuccessSpinEdit"_s << Page::CombatRecord << 32000.0;
    QTest::newRow("failures") << u"FailedSpinEdit"_s << Page::CombatRecord << 32000.0;
    QTest::newRow("breaches") << u"BreachSpinEdit"_s << Page::CombatRecord << 32000.0;
    QTest::newRow("DropShips") << u"DropShipSpinEdit"_s << Page::Transportation << 100.0;
    QTest::newRow("technology") << u"TechSpinEdit"_s << Page::Technology << 100.0;
    QTest::newRow("support") << u"SupportSpinEdit"_s << Page::Support << 100.0;
}

void TestAccessibility::numericFields()
{
    QFETCH(QString, field);
    QFETCH(Page, page);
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
    // Orca speaks no range, but it speaks a description.
    QCOMPARE(iface->text(QAccessible::Description), u"0 to %1"_s.arg(maximum));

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
    // Equal limits are no limits, for the screen reader as for a step.
    edit->setMaxValue(edit->minValue());
    value->setCurrentValue(maximum + 50.4);
    QCOMPARE(edit->text(), u"%1"_s.arg(maximum + 50));
}

// A field selects its text as it takes the focus and drops the selection as it loses it, and Qt
// reports either before the focus has moved: Orca said "0, selected" before the field's name, and
// "Text unselected" before the page a page change brings.
void TestAccessibility::selectionIsReportedAfterTheFocus()
{
    goToPage(Page::Command);
    QCOMPARE(QApplication::focusWidget(), m_form->CommandSpinEdit);
    heard.clear();
    press(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), m_form->SuccessSpinEdit);
    const auto lastWhere = [](const auto &test) {
        for (qsizetype i = heard.size() - 1; i >= 0; --i) {
            if (test(heard.at(i)))
                return i;
        }
        return qsizetype(-1);
    };
    const auto last = [&](QAccessible::Event type, QObject *object) {
        return lastWhere([&](const Heard &h) { return h.type == type && h.object == object; });
    };
    const auto leftField
            = [&] { return last(QAccessible::TextSelectionChanged, m_form->CommandSpinEdit); };
    const auto newField
            = [&] { return last(QAccessible::TextSelectionChanged, m_form->SuccessSpinEdit); };
    const qsizetype focused = last(QAccessible::Focus, m_form->SuccessSpinEdit);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The focus says the page change.
    const qsizetype pageSaid = focused;
#else
    const qsizetype pageSaid = lastWhere([](const Heard &h) { return !h.announced.isEmpty(); });
#endif
    QVERIFY(pageSaid >= 0 && focused >= 0);
    QTRY_VERIFY(leftField() > pageSaid);
    QTRY_VERIFY(newField() > focused);
}

void TestAccessibility::descriptions_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("description");

    // Why Next does nothing there: Tab passes over a disabled button, and Enter says nothing.
    const QString chooseFirst = u"Next is available once a quality is chosen."_s;
    QTest::newRow("quality page") << u"TabSheet2"_s << chooseFirst;
    QTest::newRow("quality list") << u"QualityCombo"_s << chooseFirst;
    QTest::newRow("command page") << u"TabSheet3"_s << QString();
}

void TestAccessibility::descriptions()
{
    QFETCH(QString, control);
    QFETCH(QString, description);

    QCOMPARE(accessible(this->control(control))->text(QAccessible::Description), description);
}

void TestAccessibility::pageChangesAreAnnounced()
{
    const QStringList headings {
            AppInfo::Title.toString(), u"Quality Value"_s,        u"Command Value"_s,
            u"Combat Record Value"_s,  u"Transportation Value"_s, u"Technology Value"_s,
            u"Support Value"_s,
    };
    const QHash<int, QString> descriptions {{1, u"Next is available once a quality is chosen."_s}};
    for (int page = 1; page < headings.size(); ++page) {
        acceptPage();
        heard.clear();
        press(Qt::Key_Return);
        QCOMPARE(pageOnShow(), Page(page));
        QCOMPARE(pageChangeSaid(m_form),
                 QStringList {pageAnnouncement(headings.at(page), descriptions.value(page))});
        QCOMPARE(accessible(m_form->PageControl1->activePage())->text(QAccessible::Name),
                 headings.at(page));
    }

    heard.clear();
    press(Qt::ALT | Qt::Key_B);
    QCOMPARE(pageChangeSaid(m_form), QStringList {headings.at(5)});

    // A page that shows again with its window is no page change.
    const QStringList before = announced();
    m_form->hide();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    QCoreApplication::processEvents();
    QCOMPARE(announced(), before);
}

// A click on Back leaves the focus on Back, outside the page: only the announcement says the page.
void TestAccessibility::pageChangeWhereTheFocusStaysIsAnnounced()
{
    goToPage(Page::Command);
    heard.clear();
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    QCOMPARE(pageOnShow(), Page::Quality);
    QCOMPARE(QApplication::focusWidget(), m_form->Button1);
    QTRY_COMPARE(announced(),
                 QStringList {pageAnnouncement(u"Quality Value"_s,
                                               u"Next is available once a quality is chosen."_s)});
}

// Orca speaks a notification after its window and every text in that window. Orca 43 says
// "notification" first unless it lies in a status bar; Orca 48 says all that wherever it lies, so
// where Qt has the announcement event no notification shows.
void TestAccessibility::announcementsComeAlone()
{
    goToPage(Page::Command);
    heard.clear();
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    QTRY_COMPARE(announcements().size(), 1);
    const Heard said = announcements().constFirst();
    if (said.type != QAccessible::ObjectShow) {
        for (const Heard &h : std::as_const(heard))
            QVERIFY2(h.role != QAccessible::Notification, "a notification beside the announcement");
        return;
    }
    QVERIFY(said.object);
    QAccessibleInterface *announcement = accessible(said.object);
    QCOMPARE(announcement->role(), QAccessible::Notification);
    QAccessibleInterface *bar = announcement->parent();
    QVERIFY(bar);
    QCOMPARE(bar->role(), QAccessible::StatusBar);
    QCOMPARE(bar->child(bar->indexOfChild(announcement)), announcement);
    QAccessibleInterface *application = bar->parent();
    QVERIFY(application);
    QCOMPARE(application->object(), qApp);
    QCOMPARE(application->role(), QAccessible::Application);
}

void TestAccessibility::resultIsSpoken_data()
{
    addRatingColumns();
    QTest::addColumn<QString>("numberWithoutSupport"); // after Back, support 0, Next

    // Support 0 gives no support value: the total less the example's.
    for (const char *name : {"regular unit graded B", "green unit with a breach graded F",
                             "elite unit at every maximum graded A"}) {
        const WorkedExample &example = workedExample(name);
        newWorkedExampleRow(name) << u"Numeric Representation: %1"_s.arg(example.total
                                                                         - example.supportValue);
    }
    // Worked out by hand from the rating rules.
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

    goToPage(Page::Quality);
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
    QCOMPARE(pageOnShow(), Page::Result);

    // The rating first, once.
    QCOMPARE(pageChangeSaid(m_form),
             QStringList {u"%1\n%2\nFinal Keldmark's Rating"_s.arg(number, letter)});
    QCOMPARE(accessible(m_form->NumberValue)->text(QAccessible::Name), number);
    QCOMPARE(accessible(m_form->LetterValue)->text(QAccessible::Name), letter);

    // Each pass says its own rating.
    press(Qt::ALT | Qt::Key_B);
    fill(m_form->SupportSpinEdit, u"0"_s);
    heard.clear();
    press(Qt::Key_Return);
    QCOMPARE(pageChangeSaid(m_form),
             QStringList {u"%1\n%2\nFinal Keldmark's Rating"_s.arg(numberWithoutSupport, letter)});
}

// Qt reports the highlighted item before the list that has just opened, so Orca said only "List
// with 4 items", and the first Down went past an item it never spoke.
void TestAccessibility::openedListSaysTheHighlightedItem()
{
    goToPage(Page::Quality, false);
    QAbstractItemView *view = m_form->QualityCombo->view();
    const auto lastFocus = [] {
        const auto last = std::find_if(heard.crbegin(), heard.crend(),
                                       [](const Heard &h) { return h.type == QAccessible::Focus; });
        return last == heard.crend() ? QString() : last->name;
    };
    for (const QString &highlighted : {u"Green"_s, u"Veteran"_s}) {
        m_form->QualityCombo->setFocus(Qt::TabFocusReason);
        heard.clear();
        press(Qt::ALT | Qt::Key_Down);
        QTRY_VERIFY(view->isVisible());
        QCOMPARE(lastFocus(), highlighted);
        press(Qt::Key_Down);
        QCOMPARE(lastFocus(), highlighted == u"Green"_s ? u"Regular"_s : u"Elite"_s);
        press(Qt::Key_Escape);
        QTRY_VERIFY(!view->isVisible());
        chooseQuality(2);
    }
}

// Fusion shows the focus mark only after the focus has moved by Tab. After Back by the access key
// the quality list had the focus, and Down changed its choice, but it showed no mark.
void TestAccessibility::focusMarkShows()
{
    const auto marked = [](QWidget *widget) {
        QStyleOption option;
        option.initFrom(widget);
        return widget->hasFocus() && option.state.testFlag(QStyle::State_HasFocus)
                && option.state.testFlag(QStyle::State_KeyboardFocusChange);
    };
    QVERIFY(marked(m_form->Button2));
    goToPage(Page::Command);
    QTest::mouseClick(m_form->CommandSpinEdit, Qt::LeftButton);
    QVERIFY(marked(m_form->CommandSpinEdit));
    press(Qt::ALT | Qt::Key_B);
    QCOMPARE(pageOnShow(), Page::Quality);
    QVERIFY(marked(m_form->QualityCombo));
}

void TestAccessibility::actionsDoWhatQtsOwnDo_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<Page>("page");
    QTest::addColumn<QString>("action");
    QTest::addColumn<Effect>("effect");

    const QString press = QAccessibleActionInterface::pressAction();
    const QString setFocus = QAccessibleActionInterface::setFocusAction();
    const QString showMenu = QAccessibleActionInterface::showMenuAction();
    // A late click let keys typed meanwhile reach the page being left.
    QTest::newRow("Back, press") << u"Button1"_s << Page::Command << press << Effect::Clicks;
    QTest::newRow("Next, press") << u"Button2"_s << Page::Command << press << Effect::Clicks;
    QTest::newRow("Finished, press") << u"Button2"_s << Page::Result << press << Effect::Clicks;
    QTest::newRow("Cancel, press") << u"Button3"_s << Page::Command << press << Effect::Clicks;
    QTest::newRow("Back, set focus")
            << u"Button1"_s << Page::Command << setFocus << Effect::TakesFocus;
    QTest::newRow("Next while disabled")
            << u"Button2"_s << Page::Quality << press << Effect::NotOffered;
    QTest::newRow("quality list, show menu")
            << u"QualityCombo"_s << Page::Quality << showMenu << Effect::TogglesList;
    QTest::newRow("quality list, press")
            << u"QualityCombo"_s << Page::Quality << press << Effect::TogglesList;
    QTest::newRow("quality list, set focus")
            << u"QualityCombo"_s << Page::Quality << setFocus << Effect::TakesFocus;
    QTest::newRow("numeric field, set focus")
            << u"CommandSpinEdit"_s << Page::Command << setFocus << Effect::TakesFocus;
}

void TestAccessibility::actionsDoWhatQtsOwnDo()
{
    QFETCH(QString, control);
    QFETCH(Page, page);
    QFETCH(QString, action);
    QFETCH(Effect, effect);

    goToPage(page, effect != Effect::NotOffered);
    QWidget *widget = this->control(control);
    QAccessibleActionInterface *ours = accessible(widget)->actionInterface();
    QAccessibleActionInterface *qts = accessible(qtsOwnCounterpart(widget))->actionInterface();
    QVERIFY(ours && qts);
    // Each action Qt offers for the kind is offered, with the same keys (Qt gives an empty one
    // where there is none).
    const auto keys = [](QAccessibleActionInterface *iface, const QString &name) {
        QStringList bindings = iface->keyBindingsForAction(name);
        bindings.removeAll(QString());
        return bindings;
    };
    for (const QString &name : qts->actionNames()) {
        QVERIFY2(ours->actionNames().contains(name), qPrintable(name));
        QCOMPARE(keys(ours, name), keys(qts, name));
    }
    QCOMPARE(ours->actionNames().contains(action), effect != Effect::NotOffered);

    switch (effect) {
    case Effect::Clicks:
    case Effect::NotOffered: {
        auto *button = qobject_cast<QPushButton *>(widget);
        QSignalSpy clicked(button, &QPushButton::clicked);
        ours->doAction(action);
        QCOMPARE(clicked.count(), effect == Effect::Clicks ? 1 : 0);
        break;
    }
    case Effect::TogglesList: {
        QAbstractItemView *view = qobject_cast<QComboBox *>(widget)->view();
        ours->doAction(action);
        QTRY_VERIFY(view->isVisible());
        ours->doAction(action);
        QTRY_VERIFY(!view->isVisible());
        break;
    }
    case Effect::TakesFocus:
        m_form->Button3->setFocus(Qt::TabFocusReason);
        ours->doAction(action);
        QTRY_COMPARE(QApplication::focusWidget(), widget);
        QVERIFY(accessible(widget)->state().focused);
        break;
    }
}

void TestAccessibility::textAtEveryOffset_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<Page>("page");
    QTest::addColumn<QString>("text");

    QTest::newRow("field, one digit") << u"CommandSpinEdit"_s << Page::Command << u"0"_s;
    QTest::newRow("field, five digits") << u"CommandSpinEdit"_s << Page::Command << u"32000"_s;
    QTest::newRow("field, signs") << u"SupportSpinEdit"_s << Page::Support << u"+5-"_s;
    QTest::newRow("field, blanks between") << u"TechSpinEdit"_s << Page::Technology << u" 12 34 "_s;
    QTest::newRow("field, empty") << u"BreachSpinEdit"_s << Page::CombatRecord << QString();
    QTest::newRow("list, chosen item") << u"QualityCombo"_s << Page::Quality << u"Veteran"_s;
    QTest::newRow("list, nothing chosen") << u"QualityCombo"_s << Page::Quality << QString();
}

// Checked against Qt's own line edit holding the same text. A field's text from any offset but
// 0 came out wrong while the whole text stayed right.
void TestAccessibility::textAtEveryOffset()
{
    QFETCH(QString, control);
    QFETCH(Page, page);
    QFETCH(QString, text);

    goToPage(page, false);
    QWidget *widget = this->control(control);
    if (auto *field = qobject_cast<SpinEdit *>(widget))
        field->setText(text);
    else
        qobject_cast<QComboBox *>(widget)->setCurrentIndex(
                qobject_cast<QComboBox *>(widget)->findText(text));
    QAccessibleTextInterface *ours = accessible(widget)->textInterface();
    QAccessibleTextInterface *qts = accessible(qtsOwnLineEdit(text))->textInterface();
    QVERIFY(ours && qts);

    const int count = int(text.size());
    QCOMPARE(ours->characterCount(), count);
    for (int start = 0; start <= count; ++start) {
        for (int end = start; end <= count; ++end)
            QCOMPARE(ours->text(start, end), text.mid(start, end - start));
    }
    using Reader = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int *,
                                                         int *) const;
    const std::pair<const char *, Reader> readers[] = {
            {"at", &QAccessibleTextInterface::textAtOffset},
            {"before", &QAccessibleTextInterface::textBeforeOffset},
            {"after", &QAccessibleTextInterface::textAfterOffset},
    };
    for (const auto &[where, read] : readers) {
        // Qt 6.4's own word and sentence reading never returns at the end of a text, nor at a
        // word that starts after a sign or a blank.
        for (const auto boundary : {QAccessible::CharBoundary, QAccessible::ParagraphBoundary,
                                    QAccessible::LineBoundary, QAccessible::NoBoundary}) {
            for (int offset = 0; offset <= count; ++offset) {
                int start = -9, end = -9, qtStart = -9, qtEnd = -9;
                const QString got = (ours->*read)(offset, boundary, &start, &end);
                const QString expected = (qts->*read)(offset, boundary, &qtStart, &qtEnd);
                const auto said = [](const QString &text, int from, int to) {
                    return u"\"%1\" %2-%3"_s.arg(text).arg(from).arg(to);
                };
                QVERIFY2(got == expected && start == qtStart && end == qtEnd,
                         qPrintable(u"%1 offset %2, boundary %3: %4, Qt's %5"_s.arg(
                                 QLatin1StringView(where), QString::number(offset),
                                 QString::number(int(boundary)), said(got, start, end),
                                 said(expected, qtStart, qtEnd))));
            }
        }
    }

    auto *field = qobject_cast<SpinEdit *>(widget);
    if (!field || count < 3)
        return;
    // A selection and an edit away from the start, as Qt's line edit takes them.
    ours->setSelection(0, 1, count - 1);
    QCOMPARE(field->selectedText(), text.mid(1, count - 2));
    int start = -1, end = -1;
    ours->selection(0, &start, &end);
    QCOMPARE(std::pair(start, end), std::pair(1, count - 1));
    QAccessibleEditableTextInterface *editable = accessible(widget)->editableTextInterface();
    QAccessibleEditableTextInterface *qtsEditable
            = accessible(m_plain->findChild<QLineEdit *>())->editableTextInterface();
    QVERIFY(editable && qtsEditable);
    const auto edit = [&](auto change) {
        change(editable);
        change(qtsEditable);
        QCOMPARE(field->text(), m_plain->findChild<QLineEdit *>()->text());
    };
    edit([](QAccessibleEditableTextInterface *e) { e->replaceText(1, 2, u"9"_s); });
    edit([&](QAccessibleEditableTextInterface *e) { e->insertText(count, u"7"_s); });
    edit([](QAccessibleEditableTextInterface *e) { e->deleteText(1, 3); });
}

void TestAccessibility::statesAreQtsOwn_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<Page>("page");
    QTest::addColumn<bool>("readOnly");

    QTest::newRow("Back") << u"Button1"_s << Page::Command << false;
    QTest::newRow("Next, the default") << u"Button2"_s << Page::Command << false;
    QTest::newRow("Next while disabled") << u"Button2"_s << Page::Quality << false;
    QTest::newRow("Cancel") << u"Button3"_s << Page::Command << false;
    QTest::newRow("quality list") << u"QualityCombo"_s << Page::Quality << false;
    // Said editable, which a screen reader reads as a field to type in.
    QTest::newRow("numeric field") << u"CommandSpinEdit"_s << Page::Command << false;
    QTest::newRow("numeric field, percentage") << u"SupportSpinEdit"_s << Page::Support << false;
    QTest::newRow("numeric field, read-only") << u"TechSpinEdit"_s << Page::Technology << true;
}

void TestAccessibility::statesAreQtsOwn()
{
    QFETCH(QString, control);
    QFETCH(Page, page);
    QFETCH(bool, readOnly);

    goToPage(page, false);
    QWidget *widget = this->control(control);
    if (auto *field = qobject_cast<SpinEdit *>(widget))
        field->setReadOnly(readOnly);
    QAccessibleInterface *ours = accessible(widget);
    QCOMPARE(statesOf(ours).join(u' '), statesOf(accessible(qtsOwnCounterpart(widget))).join(u' '));

    if (!widget->isEnabled()) {
        QVERIFY(!ours->state().focused);
        return;
    }
    QWidget *elsewhere = widget == m_form->Button3 ? m_form->Button1 : m_form->Button3;
    elsewhere->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), elsewhere);
    QVERIFY(!ours->state().focused);
    widget->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), widget);
    QVERIFY(ours->state().focused);

    if (auto *list = qobject_cast<QComboBox *>(widget)) {
        list->showPopup();
        QTRY_VERIFY(ours->state().expanded);
        list->hidePopup();
        QTRY_VERIFY(!ours->state().expanded);
    }
}

// Every child an interface gives has it as its parent and is found again at its index, so a
// screen reader walking down the tree finds each control, and the notification Qt below 6.8 shows
// in a status bar outside the window.
void TestAccessibility::treeWalksBothWays()
{
    QSet<QObject *> reached;
    const std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *iface) {
        reached += iface->object();
        const int count = iface->childCount();
        for (int i = 0; i < count; ++i) {
            QAccessibleInterface *child = iface->child(i);
            QVERIFY2(child,
                     qPrintable(u"%1: no child %2"_s.arg(iface->text(QAccessible::Name)).arg(i)));
            QCOMPARE(iface->indexOfChild(child), i);
            QCOMPARE(child->parent(), iface);
            walk(child);
            if (QTest::currentTestFailed())
                return;
        }
    };
    walk(accessible(m_form));
    if (QTest::currentTestFailed())
        return;
    for (QWidget *control : std::initializer_list<QWidget *> {
                 m_form->Button1, m_form->Button2, m_form->Button3, m_form->Panel1,
                 m_form->QualityCombo, m_form->QualityCombo->view(), m_form->CommandSpinEdit,
                 m_form->SupportSpinEdit, m_form->JumpShipCheckBox, m_form->NumberValue})
        QVERIFY2(reached.contains(control), qPrintable(control->objectName()));

    goToPage(Page::Command);
    heard.clear();
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    QTRY_COMPARE(announcements().size(), 1);
    const Heard said = announcements().constFirst();
    if (said.type != QAccessible::ObjectShow)
        return; // the announcement event has no object of its own
    QVERIFY(said.object);
    QAccessibleInterface *bar = accessible(said.object)->parent();
    QVERIFY(bar);
    reached.clear();
    walk(bar);
    QVERIFY2(reached.contains(said.object), "the status bar does not lead to its notification");
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
