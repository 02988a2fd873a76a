#include "WizardFixture.h"

#include "controls/PageControl.h"
#include "controls/SpinEdit.h"
#include "window/WaylandFrameAnswer.h"
#include "wizard/WindowLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <algorithm>

using namespace Qt::StringLiterals;

void addRatingColumns()
{
    QTest::addColumn<int>("quality");
    QTest::addColumn<QStringList>("counts");
    QTest::addColumn<bool>("jumpShips");
    QTest::addColumn<QStringList>("percentages");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("letter");
}

QTestData &newWorkedExampleRow(std::string_view name)
{
    const WorkedExample &e = workedExample(name);
    return QTest::newRow(e.name.c_str())
            << int(e.quality)
            << QStringList {QString::number(e.command), QString::number(e.successes),
                            QString::number(e.failures), QString::number(e.breaches)}
            << e.jumpShips
            << QStringList {QString::number(e.dropShip), QString::number(e.technology),
                            QString::number(e.support)}
            << QString::fromStdString(e.numberText()) << QString::fromStdString(e.letterText());
}

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
namespace {

class UpdateRequestSeen : public QObject
{
public:
    bool seen = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            seen = true;
        return false;
    }
};

} // namespace
#endif

bool WizardFixture::settleFrames(QWindow *window)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    if (!window || !QGuiApplication::platformName().startsWith(u"wayland"_s))
        return true;
    // Qt holds an update request back until the frame in flight is answered; with nothing
    // repainted, no frame follows it. A compositor answers no frame of a window it hides (a
    // minimised one), and Qt then counts the window as no longer exposed.
    UpdateRequestSeen filter;
    window->installEventFilter(&filter);
    window->requestUpdate();
    const bool answered = QTest::qWaitFor([&] { return filter.seen || !window->isExposed(); });
    window->removeEventFilter(&filter);
    return answered;
#else
    Q_UNUSED(window);
    return true;
#endif
}

void WizardFixture::openWindow()
{
    // A window an earlier init() left behind when it failed, so that its failure stays its own.
    delete m_form;
    // Built as the program builds it: the later pages follow the first paint.
    m_form = new TForm1(nullptr, TForm1::PageBuilding::AfterFirstPaint);
    m_form->show();
    // Without a window manager on X11 nobody else activates the window. On Wayland only the
    // compositor can, and Qt says it cannot wait for that; the wait is then for the window.
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    QTRY_COMPARE(QApplication::activeWindow(), m_form);
    QTRY_VERIFY(m_form->pagesBuilt());
}

void WizardFixture::closeWindow()
{
    // The program's own wait, under which the window paints nothing: a field's blinking cursor
    // could otherwise put a frame in flight again just before the window is destroyed. A
    // compositor answers no frame of a window it does not show (a minimised one).
    if (m_form && m_form->windowHandle())
        QVERIFY2(awaitFrameAnswer(m_form) || !m_form->windowHandle()->isExposed(),
                 "no answer to the window's last frame");
    delete m_form;
    m_form = nullptr;
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

QWidget *WizardFixture::focused() const
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus : m_form;
}

WizardFixture::Page WizardFixture::pageOnShow() const
{
    const PageControl *pages = m_form->PageControl1;
    for (int i = 0; i < pages->pageCount(); ++i) {
        if (pages->page(i) == pages->activePage())
            return Page(i);
    }
    qFatal("no page on show");
}

int WizardFixture::number(const QLineEdit *field)
{
    bool ok = false;
    const int value = field->text().toInt(&ok, 10);
    return ok ? value : 0;
}

bool WizardFixture::nextRuleHolds() const
{
    using namespace WindowLayout;
    const std::span<const Condition> conditions = rule(pageOnShow());
    return conditions.empty()
            || std::any_of(conditions.begin(), conditions.end(), [this](const Condition &c) {
                   QWidget *input = widgetOf(*m_form, c.input);
                   switch (c.holds) {
                   case Holds::Chosen:
                       return qobject_cast<QComboBox *>(input)->currentIndex() != -1;
                   case Holds::Checked: return qobject_cast<QCheckBox *>(input)->isChecked();
                   case Holds::ZeroOrMore: return number(qobject_cast<QLineEdit *>(input)) >= 0;
                   case Holds::AboveZero: return number(qobject_cast<QLineEdit *>(input)) >= 1;
                   }
                   return false;
               });
}

void WizardFixture::press(QKeyCombination key)
{
    QTest::keyClick(focused(), key.key(), key.keyboardModifiers());
}

void WizardFixture::press(const QString &keys)
{
    press(QKeySequence::fromString(keys)[0]);
}

void WizardFixture::type(const QString &text)
{
    QTest::keyClicks(focused(), text);
}

void WizardFixture::fill(SpinEdit *field, const QString &text)
{
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    if (text.isEmpty())
        press(Qt::Key_Backspace);
    else
        type(text);
}

void WizardFixture::chooseQuality(int index)
{
    m_form->QualityCombo->setFocus(Qt::TabFocusReason);
    while (m_form->QualityCombo->currentIndex() < index)
        press(Qt::Key_Down);
    while (m_form->QualityCombo->currentIndex() > index)
        press(Qt::Key_Up);
}

void WizardFixture::acceptPage()
{
    using namespace WindowLayout;
    if (nextRuleHolds())
        return;
    const Condition &first = rule(pageOnShow()).front();
    QWidget *input = widgetOf(*m_form, first.input);
    switch (first.holds) {
    case Holds::Chosen: chooseQuality(0); break;
    case Holds::Checked: qobject_cast<QCheckBox *>(input)->click(); break;
    case Holds::ZeroOrMore: fill(qobject_cast<SpinEdit *>(input), u"0"_s); break;
    case Holds::AboveZero: fill(qobject_cast<SpinEdit *>(input), u"1"_s); break;
    }
}

void WizardFixture::goToPage(Page page, bool acceptable)
{
    for (;;) {
        if (pageOnShow() == page && !acceptable)
            break;
        acceptPage();
        if (pageOnShow() == page)
            break;
        m_form->Button2->click();
    }
    QCOMPARE(m_form->PageControl1->activePage(), m_form->PageControl1->page(int(page)));
}
