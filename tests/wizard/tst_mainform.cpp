#include "WizardFixture.h"
#include "controls/Insignia.h"
#include "controls/PageControl.h"
#include "controls/SpinEdit.h"
#include "rating/Rating.h"
#include "window/WaylandFrameAnswer.h"
#include "wizard/MainForm.h"
#include "wizard/WindowLayout.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#ifdef KRC_WAYLAND
#include <private/qguiapplication_p.h>
#include <private/qhighdpiscaling_p.h>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformtheme.h>
#include <qpa/qplatformwindow.h>

#include <dlfcn.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

// The two result labels as complete strings, so a comparison covers the fixed wording as well as
// the value. rate() fills it in the randomised run and brokenInvariant() compares it with
// NumberValue and LetterValue.
struct ResultTexts
{
    QString number;
    QString letter;
};

// A page a key leads to; none when the window closes.
using NewPage = std::optional<TForm1::Page>;
Q_DECLARE_METATYPE(NewPage)

class TestMainForm : public QObject, private WizardFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void initialState();
    void laterPagesFollowTheFirstPaint();
    void keyBeforeTheLaterPagesFindsItsPage();
    void windowFrame();
    void movedWindowStaysPut();
    void windowStatesLeaveTheSize_data();
    void windowStatesLeaveTheSize();
    void layout_data();
    void layout();
    void fonts();
    void textsFit_data();
    void textsFit();
    void insignia();
    void pictureAndNoticeFollowThePage();
    void buddies();

    void keyboardRoad();
    void mouseRoad();
    void wholeRoad_data();
    void wholeRoad();
    void acceptanceRules_data();
    void acceptanceRules();
    void keyRules_data();
    void keyRules();
    void accessKeysByPlace_data();
    void accessKeysByPlace();
    void clampRunsWhileTheOldPageShows();
    void heldStepButtonStopsWithThePageChange();
    void supportValueAtNext_data();
    void supportValueAtNext();
    void disabledFocusedNext();
    void openQualityListTakesEnterAndEscape();
    void closingWaitsForTheLastFrame_data();
    void closingWaitsForTheLastFrame();
    void resultPageKeys();
    void backAndNextRecompute();
    void bareControlsUnderTheDesktopTheme();
    void qualityListDropsDownBelowItsBox_data();
    void qualityListDropsDownBelowItsBox();
    void qualityListDrawsInTheWindowStyle_data();
    void qualityListDrawsInTheWindowStyle();
    void labelsPaintInWindowText();
    void desktopThemeAndStyleLoad();

    void randomActionsKeepInvariants();

private:
    QWidget *widget(const QString &name) const;
    void chooseFromOpenList(int index, QPoint openedAt);
    int number(const QString &field) const;
    void makeUnacceptable();
    ResultTexts rate() const;
    QString brokenInvariant(const std::optional<ResultTexts> &expected) const;
    Page pageIndex() const { return Page(m_form->PageIndex); }
};

// "window" names the window itself; every other name is a control's object name.
QWidget *TestMainForm::widget(const QString &name) const
{
    // Lets a table row name the window where it would otherwise name a control, both as the place
    // that gets the focus and as the place expected to have it.
    return name == u"window"_s ? m_form : control(name);
}

// Picks the item at index from the quality list, which must already be open; openedAt is the
// global position of the click that opened it. The wait at the end fails the test if the list
// stays open, but that failure leaves only this helper, so a caller that goes on in a loop has to
// ask QTest::currentTestFailed().
void TestMainForm::chooseFromOpenList(int index, QPoint openedAt)
{
    QAbstractItemView *list = m_form->QualityCombo->view();
    // The list opens with the chosen item over the box, so a click where the opening click was
    // would count as a double click: click the item on the side away from it.
    const int y = list->visualRect(list->model()->index(index, 0)).center().y();
    // The two candidate points lie a quarter of the width in from either edge. In a list 145 wide
    // they are at x 36 and x 108, both inside the item, so whichever is chosen picks the same row.
    const int width = list->viewport()->width();
    const QPoint left(width / 4, y);
    const QPoint right(width * 3 / 4, y);
    // Both points are compared with openedAt in global coordinates, because the opening click fell
    // on the box and the list has a coordinate system of its own.
    const auto distance = [&](QPoint p) {
        return (list->viewport()->mapToGlobal(p) - openedAt).manhattanLength();
    };
    // If the opening click was at the middle of the box, the two distances are nearly equal and
    // either side is far enough from it; if it was near one edge, the other side wins.
    const QPoint at = distance(left) > distance(right) ? left : right;
    // The list ignores a release that follows its opening press too closely unless the mouse
    // has moved.
    QTest::mouseMove(list->viewport(), at + QPoint(0, 12));
    // The second move ends exactly where the click follows, so the pointer has travelled 12 pixels
    // and the item under it is the wanted one when the button goes down.
    QTest::mouseMove(list->viewport(), at);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTRY_VERIFY(!list->isVisible());
}

int TestMainForm::number(const QString &field) const
{
    return WizardFixture::number(control<QLineEdit>(field));
}

// Makes every input of the page on show fail the page's Next rule where it holds: a number below
// what the rule asks. A level once chosen cannot be taken back, and a box is left as it is.
void TestMainForm::makeUnacceptable()
{
    using namespace WindowLayout;
    for (const Condition &c : rule(pageOnShow())) {
        if (c.holds != Holds::ZeroOrMore && c.holds != Holds::AboveZero)
            continue;
        auto *field = qobject_cast<SpinEdit *>(widgetOf(*m_form, c.input));
        const int lowest = c.holds == Holds::AboveZero ? 1 : 0;
        if (WizardFixture::number(field) >= lowest)
            field->setText(QString::number(lowest - 1));
    }
}

// The rating of the inputs as they stand, read from the fields' texts, by the calculation.
ResultTexts TestMainForm::rate() const
{
    RatingInputs inputs;
    inputs.QualityIndex = control<QComboBox>(u"QualityCombo"_s)->currentIndex();
    inputs.CommandValue = number(u"CommandSpinEdit"_s);
    inputs.SuccessCount = number(u"SuccessSpinEdit"_s);
    inputs.FailedCount = number(u"FailedSpinEdit"_s);
    inputs.BreachCount = number(u"BreachSpinEdit"_s);
    inputs.OwnsJumpShips = control<QCheckBox>(u"JumpShipCheckBox"_s)->isChecked();
    inputs.DropShipPercent = number(u"DropShipSpinEdit"_s);
    inputs.TechPercent = number(u"TechSpinEdit"_s);
    inputs.SupportPercent = number(u"SupportSpinEdit"_s);
    const RatingResult result = EvaluateRating(inputs);
    return {QString::fromStdString(result.NumberText), QString::fromStdString(result.LetterText)};
}

// Empty while the window's state agrees with the navigation's rules.
QString TestMainForm::brokenInvariant(const std::optional<ResultTexts> &expected) const
{
    const TForm1 &f = *m_form;
    QWidget *page = f.PageControl1->activePage();
    const int index = f.PageIndex;
    if (index < 0 || index >= int(std::size(WindowLayout::Pages))
        || page != f.PageControl1->page(index))
        return u"PageIndex %1 is not the page on show, %2"_s.arg(index).arg(page->objectName());
    for (int i = 0; i < f.PageControl1->pageCount(); ++i) {
        if (f.PageControl1->page(i)->isVisible() != (i == index))
            return u"page %1 visible while page %2 is active"_s.arg(i).arg(index);
    }
    const WindowLayout::PageRow &row = WindowLayout::pageRow(pageIndex());
    if (f.Button1->isEnabled() != row.backEnabled)
        return u"Back's state on page %1"_s.arg(index);
    if (f.Button2->text() != row.nextCaption)
        return u"Next's caption %1 on page %2"_s.arg(f.Button2->text()).arg(index);
    if (f.Button2->isEnabled() != nextRuleHolds())
        return u"Next's state on page %1"_s.arg(index);
    if (f.Image1->parentWidget() != page || f.CopyrightLine->parentWidget() != page
        || !f.Image1->isVisible() || !f.CopyrightLine->isVisible())
        return u"picture or notice not on page %1"_s.arg(index);
    if (pageIndex() == Page::Result) {
        if (!expected)
            return u"result page reached without Next on the Support page"_s;
        if (f.NumberValue->text() != expected->number || f.LetterValue->text() != expected->letter)
            return u"result texts %1 / %2, expected %3 / %4"_s.arg(
                    f.NumberValue->text(), f.LetterValue->text(), expected->number,
                    expected->letter);
    }
    QWidget *focus = f.focusWidget();
    if (focus && (!focus->isVisible() || !focus->isEnabled()))
        return u"focus on hidden or disabled %1"_s.arg(focus->objectName());
    return {};
}

namespace {
QtMessageHandler testLogHandler = nullptr;

// The offscreen platform warns on every popup it cannot raise or give the keyboard to; in the
// randomised run that noise would use up Qt Test's warning limit and hide the real messages.
void dropOffscreenPopupNoise(QtMsgType type, const QMessageLogContext &context,
                             const QString &message)
{
    // Both the type and the beginning of the text have to match, so other warnings still reach Qt
    // Test and count against its limit.
    if (type == QtWarningMsg && message.startsWith(u"This plugin does not support"_s))
        return;
    testLogHandler(type, context, message);
}
} // namespace

void TestMainForm::initTestCase()
{
    // Installing the filter returns the handler in force until then, and the filter passes on to
    // it whatever it does not drop. The pointer must be kept, as otherwise the messages would have
    // nowhere to go.
    testLogHandler = qInstallMessageHandler(dropOffscreenPopupNoise);
}

void TestMainForm::init()
{
    // Runs before every test function and before every data row, so no row depends on the page,
    // inputs or focus that another one left behind.
    openWindow();
}

void TestMainForm::cleanup()
{
    // Runs even when the test failed or was skipped. The randomised run replaces m_form as it
    // goes, so what is closed here is the window current at the end and not necessarily the one
    // init() opened.
    closeWindow();
}

namespace {

// Every named widget of a window in creation order, with what a user or a screen reader gets of it.
QStringList describeWidgets(const QWidget &window)
{
    QStringList described;
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        if (w->objectName().isEmpty())
            continue;
        QString line = u"%1 %2 %3,%4 %5x%6 %7 [%8] [%9]"_s.arg(
                w->objectName(), QString::fromLatin1(w->metaObject()->className()),
                QString::number(w->x()), QString::number(w->y()), QString::number(w->width()),
                QString::number(w->height()), w->parentWidget()->objectName(), w->accessibleName(),
                w->accessibleDescription());
        if (const auto *label = qobject_cast<const QLabel *>(w))
            line += u" text=%1 buddy=%2"_s.arg(
                    label->text(), label->buddy() ? label->buddy()->objectName() : QString());
        described += line;
    }
    return described;
}

QStringList tabChain(QWidget &window)
{
    QStringList chain;
    for (QWidget *w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain()) {
        if (!w->objectName().isEmpty())
            chain += w->objectName();
    }
    return chain;
}

} // namespace

void TestMainForm::laterPagesFollowTheFirstPaint()
{
    TForm1 late(nullptr, TForm1::PageBuilding::AfterFirstPaint);
    if (QAccessible::isActive())
        QSKIP("a running screen reader has every page built at once");
    if (!TForm1::lateBuildingServes())
        QSKIP("this platform has every page built at once");
    // Before the first paint only the first page holds its controls.
    QVERIFY(late.Label1);
    QVERIFY(late.Image1);
    QVERIFY(!late.pagesBuilt());
    QVERIFY(!late.QualityCombo);
    QVERIFY(late.TabSheet2->children().isEmpty());
    late.show();
    QVERIFY(QTest::qWaitForWindowExposed(&late));
    // Nothing asks for them: the paint alone brings them.
    QTRY_VERIFY(late.pagesBuilt());
    TForm1 atOnce;
    QCOMPARE(describeWidgets(late), describeWidgets(atOnce));
    QCOMPARE(tabChain(late), tabChain(atOnce));
}

void TestMainForm::keyBeforeTheLaterPagesFindsItsPage()
{
    // A key that reaches the window before the later pages are built (queued while it first
    // showed) finds the page it leads to whole.
    TForm1 late(nullptr, TForm1::PageBuilding::AfterFirstPaint);
    if (QAccessible::isActive())
        QSKIP("a running screen reader has every page built at once");
    if (!TForm1::lateBuildingServes())
        QSKIP("this platform has every page built at once");
    late.show();
    QVERIFY(!late.pagesBuilt());
    QTest::keyClick(&late, Qt::Key_Return);
    QVERIFY(late.pagesBuilt());
    QCOMPARE(late.PageControl1->activePage(), late.TabSheet2);
    QVERIFY(late.QualityCombo->isVisible());
    QCOMPARE(late.QualityCombo->count(), 4);
    QVERIFY(!late.Button2->isEnabled());
    QCOMPARE(late.TabSheet2->accessibleName(), late.Label4->text());
}

void TestMainForm::initialState()
{
    const TForm1 &f = *m_form;
    QCOMPARE(pageIndex(), Page::Welcome);
    QCOMPARE(f.PageControl1->pageCount(), 8);
    QCOMPARE(f.PageControl1->activePage(), f.TabSheet1);
    for (int i = 1; i < 8; ++i)
        QVERIFY(!f.PageControl1->page(i)->isVisible());
    QVERIFY(!f.Button1->isEnabled());
    QVERIFY(f.Button2->isEnabled());
    QVERIFY(f.Button2->isDefault());
    QCOMPARE(f.Button1->text(), u"<&Back"_s);
    QCOMPARE(f.Button2->text(), u"&Next>"_s);
    QCOMPARE(f.Button3->text(), u"Cancel"_s);
    QVERIFY(f.Button3->isEnabled());
    QTRY_COMPARE(QApplication::focusWidget(), f.Button2);

    QCOMPARE(f.QualityCombo->currentIndex(), -1);
    QCOMPARE(f.QualityCombo->currentText(), QString());
    QVERIFY(!f.QualityCombo->isEditable());
    const QStringList levels {u"Green"_s, u"Regular"_s, u"Veteran"_s, u"Elite"_s};
    QCOMPARE(f.QualityCombo->count(), levels.size());
    for (int i = 0; i < levels.size(); ++i)
        QCOMPARE(f.QualityCombo->itemText(i), levels.at(i));
    QVERIFY(!f.JumpShipCheckBox->isChecked());
    QCOMPARE(f.JumpShipCheckBox->text(), u"Unit owns any JumpShips or WarShips"_s);
    QCOMPARE(f.NumberValue->text(), u"NumberValue"_s);
    QCOMPARE(f.LetterValue->text(), u"LetterValue"_s);

    const QList<SpinEdit *> counts {f.CommandSpinEdit, f.SuccessSpinEdit, f.FailedSpinEdit,
                                    f.BreachSpinEdit};
    const QList<SpinEdit *> percentages {f.DropShipSpinEdit, f.TechSpinEdit, f.SupportSpinEdit};
    for (SpinEdit *field : counts + percentages) {
        QCOMPARE(field->text(), u"0"_s);
        QCOMPARE(field->minValue(), 0.0);
        QCOMPARE(field->maxValue(), counts.contains(field) ? 32000.0 : 100.0);
        QCOMPARE(field->increment(), 1.0);
        QVERIFY(field->alignment() & Qt::AlignLeft);
    }
}

void TestMainForm::windowFrame()
{
    QCOMPARE(m_form->size(), QSize(465, 390));
    QCOMPARE(m_form->minimumSize(), QSize(465, 390));
    QCOMPARE(m_form->maximumSize(), QSize(465, 390));
    // Spelled out here alone, so that a slip in resources/app-info.env is caught.
    QCOMPARE(m_form->windowTitle(), u"Keldmark's Rating Calculator"_s);
    const Qt::WindowFlags flags = m_form->windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));

    // Also where the screen does not start at the desktop's origin (tst_mainform_two_screens), and
    // where the window is larger than the screen (tst_mainform_small_screen_*): there the title
    // bar stays on the work area, and the rest goes off its bottom and right.
    const QRect area = m_form->screen()->availableGeometry();
    const QRect frame = m_form->frameGeometry();
    const auto placedAlong = [](int start, int size, int areaStart, int areaSize) {
        if (size > areaSize)
            return start == areaStart;
        return std::abs(2 * start + size - (2 * areaStart + areaSize)) <= 2 * 2;
    };
    QVERIFY2(placedAlong(frame.x(), frame.width(), area.x(), area.width())
                     && placedAlong(frame.y(), frame.height(), area.y(), area.height()),
             qPrintable(u"frame %1,%2 %3x%4 on the work area %5,%6 %7x%8"_s.arg(frame.x())
                                .arg(frame.y())
                                .arg(frame.width())
                                .arg(frame.height())
                                .arg(area.x())
                                .arg(area.y())
                                .arg(area.width())
                                .arg(area.height())));

    QCOMPARE(m_form->backgroundRole(), QPalette::Button);
    QVERIFY(m_form->autoFillBackground());
    QCOMPARE(m_form->Panel1->frameShape(), QFrame::Panel);
    QCOMPARE(m_form->Panel1->frameShadow(), QFrame::Raised);
    QCOMPARE(m_form->Panel1->lineWidth(), 1);
}

// The centring happens once: a repaint or a new activation must not undo the user's move.
void TestMainForm::movedWindowStaysPut()
{
    // A position near the corner of the free area, well away from the centre, so a second centring
    // would change it noticeably. It is set as the frame position because the frame's corner is
    // what is compared afterwards.
    const QPoint moved = m_form->screen()->availableGeometry().topLeft() + QPoint(40, 30);
    m_form->windowHandle()->setFramePosition(moved);
    QTRY_COMPARE(m_form->frameGeometry().topLeft(), moved);

    m_form->repaint();
    // A second window takes the activation away, so that activating the main window again is a
    // real activation event and not a request that changes nothing.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    // Compared once and not retried: the window must still be where it was put after the repaint
    // and the new activation have both been handled.
    QCOMPARE(m_form->frameGeometry().topLeft(), moved);
}

namespace {

// Until the compositor has answered every request sent so far and the window has taken in what
// it answered; false if it ended the connection instead. The window paints after each answer, as
// a pointer over its title bar would make it: a compositor checks a configure it sent only
// against the frame that follows.
bool compositorAnswered(QWidget *window)
{
    QCoreApplication::processEvents();
#ifdef KRC_WAYLAND
    if (!QGuiApplication::platformName().startsWith(u"wayland"_s))
        return true;
    void *display = QGuiApplication::platformNativeInterface()->nativeResourceForIntegration(
            "wl_display");
    void *library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
    using RoundTrip = int (*)(void *display);
    const auto roundTrip = library
            ? reinterpret_cast<RoundTrip>(dlsym(library, "wl_display_roundtrip"))
            : nullptr;
    if (!display || !roundTrip)
        qFatal("no Wayland display to wait on");
    // The first brings the compositor's configure, which the window acknowledges as it applies
    // it; the second brings the compositor's verdict on the frame after it.
    for (int i = 0; i < 2; ++i) {
        if (roundTrip(display) < 0)
            return false;
        QCoreApplication::processEvents();
        window->repaint();
    }
#else
    Q_UNUSED(window);
#endif
    return true;
}

#ifdef KRC_WAYLAND
// What the window asks its compositor about its states while this lives, read from libwayland's
// protocol log (WAYLAND_DEBUG=client), which it writes to standard error as each request goes out.
// Standard error is held in a file meanwhile and gets all of it afterwards.
class StateRequests final
{
public:
    // libwayland reads the variable once, as the application connects.
    static bool logged()
    {
        const QByteArray debug = qgetenv("WAYLAND_DEBUG");
        return QGuiApplication::platformName().startsWith(u"wayland"_s)
                && (debug.contains("client") || debug.contains('1'));
    }

    StateRequests() : m_file(std::tmpfile())
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        if (!m_file || m_saved < 0 || ::dup2(fileno(m_file), STDERR_FILENO) < 0)
            qFatal("standard error could not be held");
    }

    ~StateRequests()
    {
        const QByteArray held = text();
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        std::fclose(m_file);
        std::fwrite(held.constData(), 1, size_t(held.size()), stderr);
    }

    Q_DISABLE_COPY_MOVE(StateRequests)

    // In the order sent. libwayland 1.21 names the object xdg_toplevel@25, 1.23 xdg_toplevel#25.
    QStringList sent() const
    {
        static const QRegularExpression request(
                uR"(-> xdg_toplevel[@#]\d+\.((un)?set_(maximized|fullscreen)|set_minimized)\()"_s);
        QStringList names;
        for (const QString &line : QString::fromLocal8Bit(text()).split(u'\n')) {
            if (const QRegularExpressionMatch match = request.match(line); match.hasMatch())
                names.append(match.captured(1));
        }
        return names;
    }

private:
    QByteArray text() const
    {
        std::fflush(stderr);
        QByteArray all;
        std::rewind(m_file);
        char buffer[4096];
        while (const size_t read = std::fread(buffer, 1, sizeof buffer, m_file))
            all.append(buffer, qsizetype(read));
        return all;
    }

    std::FILE *m_file;
    int m_saved = -1;
};

// Tells what is wrong with the state requests SENT after the window was asked for STATES: each
// maximise or full screen asked for is asked of the compositor and taken back there after it, and
// nothing else is asked, above all no minimise where none was asked for. Empty when all is well.
QString wrongStateRequests(Qt::WindowStates states, const QStringList &sent)
{
    // Qt 6.8's client may leave out the set_ request of a state taken back at once, and may ask
    // for a minimise twice; the take-back and the minimise asked for must be there.
    QStringList allowed;
    QStringList needed;
    if (states & Qt::WindowMaximized) {
        allowed << u"set_maximized"_s << u"unset_maximized"_s;
        needed << u"unset_maximized"_s;
    }
    if (states & Qt::WindowFullScreen) {
        allowed << u"set_fullscreen"_s << u"unset_fullscreen"_s;
        needed << u"unset_fullscreen"_s;
    }
    if (states & Qt::WindowMinimized) {
        allowed << u"set_minimized"_s;
        needed << u"set_minimized"_s;
    }
    bool right = std::all_of(sent.cbegin(), sent.cend(),
                             [&](const QString &request) { return allowed.contains(request); })
            && std::all_of(needed.cbegin(), needed.cend(),
                           [&](const QString &request) { return sent.contains(request); });
    for (const auto &[set, unset] : {std::pair(u"set_maximized"_s, u"unset_maximized"_s),
                                     std::pair(u"set_fullscreen"_s, u"unset_fullscreen"_s)}) {
        if (sent.lastIndexOf(set) > sent.lastIndexOf(unset))
            right = false;
    }
    if (right)
        return {};
    return u"expected %1, with only %2, each set_ followed by its unset_; sent %3"_s.arg(
            needed.isEmpty() ? u"none"_s : needed.join(u", "_s),
            allowed.isEmpty() ? u"none"_s : allowed.join(u", "_s),
            sent.isEmpty() ? u"none"_s : sent.join(u", "_s));
}
#endif

// Counts the resize events that reach a widget at a size other than its own fixed size: the
// sizes it would paint a frame at.
class OtherSizes final : public QObject
{
public:
    // The filter stays installed for the lifetime of the object, so the widget must outlive it; in
    // its one use it is a local variable while the window lives on until cleanup().
    explicit OtherSizes(QWidget *widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~OtherSizes() override { m_widget->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(OtherSizes)

    QList<QSize> seen;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Resize) {
            const QSize size = static_cast<QResizeEvent *>(event)->size();
            // The minimum size stands for the fixed size, which holds because windowFrame requires
            // the minimum and maximum to be equal. Resize events that merely confirm this size are
            // not recorded.
            if (size != m_widget->minimumSize())
                seen.append(size);
        }
        // Returning false lets the event go on to the widget, so watching does not alter what the
        // window does with it.
        return false;
    }

private:
    QWidget *m_widget;
};

} // namespace

void TestMainForm::windowStatesLeaveTheSize_data()
{
    QTest::addColumn<Qt::WindowStates>("asked");
    // A default QSize is invalid, and this marks the rows that ask for a window state. Only the
    // row with a valid size is handled as a drag.
    QTest::addColumn<QSize>("grownBy");
    QTest::newRow("maximised") << Qt::WindowStates(Qt::WindowMaximized) << QSize();
    QTest::newRow("full screen") << Qt::WindowStates(Qt::WindowFullScreen) << QSize();
    QTest::newRow("minimised and maximised at once")
            << (Qt::WindowMinimized | Qt::WindowMaximized) << QSize();
    QTest::newRow("dragged larger") << Qt::WindowStates() << QSize(80, 60);
}

// Qt's own title bar on Wayland offers maximise to any window, and asks for it as below. A
// compositor may also configure another size, as weston 14 does while the user drags the window's
// corner, and Qt's Wayland client from 6.8 on takes it as its platform window's geometry, past
// the window's own limits: the test gives the platform window that geometry as Qt's client does.
// Up to Qt 6.4 the client itself keeps the window's limits.
void TestMainForm::windowStatesLeaveTheSize()
{
    QFETCH(Qt::WindowStates, asked);
    QFETCH(QSize, grownBy);
    if (grownBy.isValid()) {
#ifdef KRC_WAYLAND
        if (!QGuiApplication::platformName().startsWith(u"wayland"_s))
#endif
            QSKIP("a compositor configures the window's size only through Qt's Wayland platform");
    }
    QWindow *window = m_form->windowHandle();
    const QRect geometry = window->geometry();
    const OtherSizes otherSizes(m_form);
    // Its button toggles: the second click asks again. A second drag grows it again.
    for (int click = 1; click <= 2; ++click) {
        // A click comes to a window whose earlier requests the compositor has read.
        QVERIFY(compositorAnswered(m_form));
        Qt::WindowStates states;
#ifdef KRC_WAYLAND
        // A request the compositor is sent is seen only in the protocol log; Qt's side alone
        // would not show a window that asks to be minimised instead of taken back.
        std::optional<StateRequests> requests;
        if (StateRequests::logged())
            requests.emplace();
#endif
        if (grownBy.isValid()) {
#ifdef KRC_WAYLAND
            const QRect dragged(window->geometry().topLeft(), window->size() + grownBy);
            window->handle()->setGeometry(QHighDpi::toNativeWindowGeometry(dragged, window));
#endif
        } else {
            states = window->windowStates() ^ asked;
            window->setWindowStates(states);
            // Taken back at once, before any platform answers; a minimise asked for with them
            // stays (Qt's Wayland client forgets it afterwards: xdg-shell reports no such state).
            QCOMPARE(window->windowStates(),
                     states & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
#ifdef KRC_WAYLAND
            // On the compositor too, before it answers: once it shows a state, Qt's client takes
            // that back itself, which would hide a take-back the program never sent.
            if (requests) {
                const QString wrong = wrongStateRequests(states, requests->sent());
                QVERIFY2(wrong.isEmpty(), qPrintable(u"at once: "_s + wrong));
            }
#endif
        }
        QVERIFY2(compositorAnswered(m_form), "the compositor ended the connection");
#ifdef KRC_WAYLAND
        if (requests) {
            const QString wrong = wrongStateRequests(states, requests->sent());
            QVERIFY2(wrong.isEmpty(), qPrintable(u"once answered: "_s + wrong));
        }
#endif
        QCOMPARE(window->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen),
                 Qt::WindowStates());
        QCOMPARE(window->geometry(), geometry);
        QCOMPARE(m_form->size(), QSize(465, 390));
        // Not even for a moment: the window would paint a frame at that size.
        QCOMPARE(otherSizes.seen, QList<QSize>());
    }
    QVERIFY(m_form->isVisible());
}

// The tag of a row is at the same time the object name that layout() looks up, so a tag cannot be
// reworded freely. Geometries are relative to the parent named in the row, and an empty parent
// stands for the window itself.
void TestMainForm::layout_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("sizedToText");

    const auto row
            = [](const char *name, const char *parent, QRect geometry, bool sizedToText = false) {
                  QTest::newRow(name) << QString::fromLatin1(parent) << geometry << sizedToText;
              };
    // The page area of 345 and the panel of 45 below it add up to the window's height of 390, and
    // each page fills the page area completely.
    row("Panel1", "", {0, 345, 465, 45});
    row("PageControl1", "", {0, 0, 465, 345});
    for (const char *page : {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4", "TabSheet5",
                             "TabSheet6", "TabSheet7", "TabSheet8"})
        row(page, "PageControl1", {0, 0, 465, 345});
    row("Button1", "Panel1", {174, 10, 75, 25});
    row("Button2", "Panel1", {254, 10, 75, 25});
    row("Button3", "Panel1", {368, 10, 75, 25});
    // Picture and notice are listed under the first page because that is where they are in a newly
    // opened window; they move along once the page changes.
    row("Image1", "TabSheet1", {10, 15, 105, 104});
    // With the last argument true, only the position in the rectangle is compared. The stored
    // width and height depend on the font, so layout() asks the label for its size hint instead.
    row("Label1", "TabSheet1", {145, 15, 232, 24}, true);
    row("Label2", "TabSheet1", {145, 48, 290, 57});
    row("Label3", "TabSheet1", {145, 112, 290, 73});
    row("CopyrightLine", "TabSheet1", {145, 304, 275, 13});
    row("Label4", "TabSheet2", {145, 15, 111, 24}, true);
    row("Label5", "TabSheet2", {145, 48, 290, 97});
    row("Label6", "TabSheet2", {145, 152, 290, 49});
    row("Label7", "TabSheet2", {145, 208, 290, 13});
    row("QualityCombo", "TabSheet2", {192, 232, 145, 21});
    row("Label8", "TabSheet3", {145, 15, 290, 25});
    row("Label9", "TabSheet3", {145, 48, 290, 57});
    row("Label10", "TabSheet3", {145, 112, 290, 25});
    row("Label11", "TabSheet3", {145, 160, 150, 13}, true);
    row("CommandSpinEdit", "TabSheet3", {144, 176, 153, 21});
    row("Label12", "TabSheet4", {145, 15, 290, 25});
    row("Label14", "TabSheet4", {145, 48, 290, 97});
    row("Label15", "TabSheet4", {145, 144, 290, 89});
    row("Label13", "TabSheet4", {145, 244, 112, 13}, true);
    row("Label16", "TabSheet4", {145, 266, 71, 13}, true);
    row("Label17", "TabSheet4", {145, 290, 100, 13}, true);
    row("SuccessSpinEdit", "TabSheet4", {272, 240, 121, 21});
    row("FailedSpinEdit", "TabSheet4", {272, 262, 121, 21});
    row("BreachSpinEdit", "TabSheet4", {272, 286, 121, 21});
    row("Label18", "TabSheet5", {145, 15, 290, 25});
    row("Label22", "TabSheet5", {145, 48, 290, 57});
    row("Label23", "TabSheet5", {145, 144, 146, 13}, true);
    row("DropShipSpinEdit", "TabSheet5", {144, 160, 121, 21});
    row("JumpShipCheckBox", "TabSheet5", {145, 192, 290, 17});
    row("Label19", "TabSheet6", {145, 15, 290, 25});
    row("Label24", "TabSheet6", {145, 48, 290, 57});
    row("Label25", "TabSheet6", {145, 104, 290, 41});
    row("Label26", "TabSheet6", {145, 176, 290, 13});
    row("TechSpinEdit", "TabSheet6", {152, 192, 121, 21});
    row("Label20", "TabSheet7", {145, 15, 290, 25});
    row("Label27", "TabSheet7", {145, 48, 290, 57});
    row("Label28", "TabSheet7", {145, 128, 290, 13});
    row("SupportSpinEdit", "TabSheet7", {152, 144, 121, 21});
    row("Label21", "TabSheet8", {145, 15, 290, 25});
    row("Label29", "TabSheet8", {145, 48, 290, 33});
    row("NumberValue", "TabSheet8", {145, 96, 290, 13});
    row("LetterValue", "TabSheet8", {145, 120, 290, 13});
}

void TestMainForm::layout()
{
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(bool, sizedToText);

    QWidget *w = control(QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(w->parentWidget(), parent.isEmpty() ? m_form : control(parent));
    QCOMPARE(w->pos(), geometry.topLeft());
    if (sizedToText) {
        QCOMPARE(w->size(), w->sizeHint());
        // A label that grows with its text must still end inside the page. QRect's right edge is
        // the last pixel covered, so 464 is the largest value that passes.
        QVERIFY(w->geometry().right() < 465);
    } else if (qobject_cast<SpinEdit *>(w)) {
        // A numeric field takes the one-line height of its font whatever the layout stores: 21
        // for the window font's line of 13.
        QCOMPARE(w->width(), geometry.width());
        // The 8 pixels left over from 21 - 13 are the field's fixed share around the line. With a
        // font whose line takes 15 pixels the expected height is 23.
        QCOMPARE(w->height(), QFontMetrics(w->font()).lineSpacing() + 21 - 13);
    } else {
        QCOMPARE(w->size(), geometry.size());
    }
}

// One family is accepted for the whole window, either of two, and each named widget must actually
// be drawn in the same one. QFontInfo tells the font that was matched and not merely the one
// requested.
void TestMainForm::fonts()
{
    const QString family = QFontInfo(m_form->font()).family();
    QVERIFY2(family == u"MS Sans Serif"_s || family == u"Liberation Sans"_s, qPrintable(family));
    const QStringList headings {u"Label1"_s,  u"Label4"_s,  u"Label8"_s,  u"Label12"_s,
                                u"Label18"_s, u"Label19"_s, u"Label20"_s, u"Label21"_s};
    const QList<QWidget *> widgets = m_form->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        // Widgets without an object name are passed over. A named one is expected to have 20
        // pixels if it is in the list of headings and 11 otherwise, so a new heading has to be
        // entered in the list.
        if (w->objectName().isEmpty())
            continue;
        const int expected = headings.contains(w->objectName()) ? 20 : 11;
        QVERIFY2(w->font().pixelSize() == expected, qPrintable(w->objectName()));
        QCOMPARE(QFontInfo(w->font()).family(), family);
    }
}

// The labels listed are those that layout_data gives a fixed size; the ones sized to their text
// cannot be too small for it and are left out. An empty text column means that the label's own
// text is measured.
void TestMainForm::textsFit_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");

    for (const char *name : {"Label2",  "Label3",  "CopyrightLine", "Label5",  "Label6",  "Label7",
                             "Label8",  "Label9",  "Label10",       "Label12", "Label14", "Label15",
                             "Label18", "Label22", "Label19",       "Label24", "Label25", "Label26",
                             "Label20", "Label27", "Label28",       "Label21", "Label29"})
        QTest::newRow(name) << QString::fromLatin1(name) << QString();
    // The widest texts the result labels can be given.
    QTest::newRow("NumberValue lowest total")
            << u"NumberValue"_s << u"Numeric Representation: -1119995"_s;
    // The smallest 32-bit signed number has the most characters a total of that type can show: a
    // sign and ten digits.
    QTest::newRow("NumberValue widest total")
            << u"NumberValue"_s << u"Numeric Representation: -2147483648"_s;
    QTest::newRow("LetterValue") << u"LetterValue"_s << u"Keldmark's Rating: B"_s;
}

void TestMainForm::textsFit()
{
    QFETCH(QString, name);
    QFETCH(QString, text);

    auto *label = control<QLabel>(name);
    // Rows for the result labels bring a text, because the labels hold only placeholder texts
    // until a rating has been made.
    if (text.isEmpty())
        text = label->text();
    QVERIFY(!text.isEmpty());
    // The text is measured under the label's own alignment and wrapping. Measuring a wrapped label
    // as a single line would demand far more width than it needs, and the other way round a single
    // line would seem to fit by breaking.
    const int flags
            = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine);
    const QRect box(QPoint(0, 0), label->size());
    // boundingRect does not cut the result to the box: text that needs more room yields a
    // rectangle larger than the box, or one that begins outside it.
    const QRect needed = QFontMetrics(label->font()).boundingRect(box, flags, text);
    QVERIFY2(needed.width() <= box.width() && needed.height() <= box.height(),
             qPrintable(u"needs %1 x %2 in %3 x %4"_s.arg(needed.width())
                                .arg(needed.height())
                                .arg(box.width())
                                .arg(box.height())));
    // Centred or right-aligned text that is too wide sticks out on the left, which shows up as a
    // negative edge.
    QVERIFY(needed.left() >= 0 && needed.top() >= 0);
}

namespace {

// The sum of the colour differences between a drawn picture and a source picture scaled smoothly
// to its size, the source's background (its lower-left pixel's colour) shown as the page's face.
qint64 differenceFromScaled(const QImage &drawn, const QImage &source, QRgb face)
{
    // Converted from the palette format first, so that any colour can be written into a pixel; in
    // an indexed picture setPixel takes a palette index instead.
    QImage onPage = source.convertToFormat(QImage::Format_RGB32);
    const QRgb background = onPage.pixel(0, onPage.height() - 1);
    for (int y = 0; y < onPage.height(); ++y) {
        for (int x = 0; x < onPage.width(); ++x) {
            // The background is exchanged before scaling and not after. Smooth scaling mixes
            // neighbouring pixels, and edges would otherwise take on the dark background colour in
            // place of the page's.
            if (onPage.pixel(x, y) == background)
                onPage.setPixel(x, y, face);
        }
    }
    const QImage expected
            = onPage.scaled(drawn.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    qint64 sum = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb a = drawn.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            // A plain sum over the three channels is enough, since two sums for the same drawn
            // picture are only compared with each other. It is kept in 64 bits so that larger
            // pictures cannot overflow it.
            sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
                    + std::abs(qBlue(a) - qBlue(b));
        }
    }
    return sum;
}

} // namespace

void TestMainForm::insignia()
{
    const QImage small(u":/insignia.bmp"_s);
    const QImage large(u":/insignia@2x.bmp"_s);
    QCOMPARE(small.size(), QSize(105, 104));
    QCOMPARE(large.size(), QSize(210, 208));
    for (const QImage &image : {small, large}) {
        QCOMPARE(image.format(), QImage::Format_Indexed8);
        QCOMPARE(image.colorCount(), 256);
        QCOMPARE(image.pixel(0, image.height() - 1), qRgb(4, 4, 4));
    }
    // The large artwork is drawn at its own resolution: were it the small one doubled, the
    // comparison below could not tell a pixel-doubled picture from a sharp one.
    int differing = 0;
    for (int y = 0; y < large.height(); ++y) {
        for (int x = 0; x < large.width(); ++x)
            differing += large.pixel(x, y) != small.pixel(x / 2, y / 2);
    }
    QVERIFY2(differing > 1000, qPrintable(QString::number(differing)));
    // The window's own reader gives what Qt's gives, where it reads a picture at all: the small
    // one, stored uncompressed, is read at start.
    QCOMPARE(readPaletteBitmap(u":/insignia.bmp"_s), small);
    const QImage ownLarge = readPaletteBitmap(u":/insignia@2x.bmp"_s);
    QVERIFY(ownLarge.isNull() || ownLarge == large);

    QCOMPARE(m_form->Image1->pixmap().size(), QSize(105, 104));
    // Background pixels show the page through; the rest show the picture of the screen's scale.
    const QImage shown = m_form->grab().toImage();
    const qreal ratio = shown.devicePixelRatio();
    // The run at scale 2 proves nothing should the scale not reach the program (under Wine, say).
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        QCOMPARE(ratio, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    const QRgb face = m_form->palette().color(QPalette::Button).rgb();
    if (ratio != 1 && ratio != 2) {
        // Between the two, no picture maps one to one: what shows must come nearer the large
        // artwork made smaller than the small picture made larger.
        const QImage drawn = m_form->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qint64 fromLarge = differenceFromScaled(drawn, large, face);
        const qint64 fromSmall = differenceFromScaled(drawn, small, face);
        QVERIFY2(fromLarge < fromSmall,
                 qPrintable(u"differs by %1 from the large artwork, by %2 from the small picture"_s
                                    .arg(fromLarge)
                                    .arg(fromSmall)));
        return;
    }
    const QImage &source = ratio == 1 ? small : large;
    const QRgb background = source.pixel(0, source.height() - 1);
    const QPoint origin = m_form->Image1->mapTo(m_form, QPoint(0, 0)) * ratio;
    int painted = 0;
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb onScreen = shown.pixel(origin + QPoint(x, y));
            if (source.pixel(x, y) == background) {
                QCOMPARE(onScreen, face);
            } else {
                QCOMPARE(onScreen, source.pixel(x, y));
                ++painted;
            }
        }
    }
    QVERIFY(painted > 2000 * ratio * ratio);
}

void TestMainForm::pictureAndNoticeFollowThePage()
{
    const QRect picture = m_form->Image1->geometry();
    const QRect notice = m_form->CopyrightLine->geometry();
    goToPage(Page::Welcome);
    for (int step = 1; step <= 14; ++step) {
        if (step <= 7)
            goToPage(Page(step));
        else
            m_form->Button1->click();
        QWidget *page = m_form->PageControl1->activePage();
        QCOMPARE(m_form->Image1->parentWidget(), page);
        QCOMPARE(m_form->CopyrightLine->parentWidget(), page);
        QVERIFY(m_form->Image1->isVisible() && m_form->CopyrightLine->isVisible());
        QCOMPARE(m_form->Image1->geometry(), picture);
        QCOMPARE(m_form->CopyrightLine->geometry(), notice);
    }
    QCOMPARE(pageIndex(), Page::Welcome);
    QCOMPARE(m_form->findChildren<QLabel *>(u"Image1"_s).size(), 1);
    QCOMPARE(m_form->CopyrightLine->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

void TestMainForm::buddies()
{
    const QList<std::pair<QString, QString>> pairs {
            {u"Label7"_s, u"QualityCombo"_s},     {u"Label11"_s, u"CommandSpinEdit"_s},
            {u"Label13"_s, u"SuccessSpinEdit"_s}, {u"Label16"_s, u"FailedSpinEdit"_s},
            {u"Label17"_s, u"BreachSpinEdit"_s},  {u"Label23"_s, u"DropShipSpinEdit"_s},
            {u"Label26"_s, u"TechSpinEdit"_s},    {u"Label28"_s, u"SupportSpinEdit"_s}};
    // The connection is one way: the label knows its field, and an access key or assistive
    // technology can use it to get from the text to the input. The check box carries its own text
    // and so has no pair here.
    for (const auto &[label, field] : pairs)
        QCOMPARE(control<QLabel>(label)->buddy(), control(field));
}

void TestMainForm::keyboardRoad()
{
    const WorkedExample &example = workedExample("regular unit graded B");
    QVERIFY2(example.breaches == 0 && example.jumpShips,
             "the road types no breaches, ticks the box");
    const TForm1 &f = *m_form;
    QTRY_COMPARE(focused(), f.Button2);
    press(u"Return"_s);
    QCOMPARE(pageIndex(), Page::Quality);
    QCOMPARE(focused(), m_form);
    press(u"Tab"_s); // Back
    press(u"Tab"_s); // Cancel: Next is disabled
    press(u"Tab"_s);
    QCOMPARE(focused(), f.QualityCombo);
    // From none chosen, the first Down chooses the first item.
    for (int down = 0; down <= example.quality; ++down)
        press(u"Down"_s);
    QCOMPARE(f.QualityCombo->currentIndex(), example.quality);
    press(u"Return"_s);
    QCOMPARE(focused(), f.CommandSpinEdit);
    type(QString::number(example.command));
    press(u"Return"_s);
    QCOMPARE(focused(), f.SuccessSpinEdit);
    type(QString::number(example.successes));
    press(u"Tab"_s);
    type(QString::number(example.failures));
    press(u"Return"_s);
    QCOMPARE(focused(), f.JumpShipCheckBox);
    press(u"Space"_s);
    QVERIFY(f.JumpShipCheckBox->isChecked());
    press(u"Tab"_s);
    type(QString::number(example.dropShip));
    press(u"Return"_s);
    QCOMPARE(focused(), f.TechSpinEdit);
    type(QString::number(example.technology));
    press(u"Return"_s);
    QCOMPARE(focused(), f.SupportSpinEdit);
    type(QString::number(example.support));
    press(u"Return"_s);
    QCOMPARE(pageIndex(), Page::Result);
    QCOMPARE(f.NumberValue->text(), QString::fromStdString(example.numberText()));
    QCOMPARE(f.LetterValue->text(), QString::fromStdString(example.letterText()));
    QCOMPARE(f.Button2->text(), u"Finished"_s);
    press(u"Return"_s);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(pageIndex(), Page::Result);
}

void TestMainForm::mouseRoad()
{
    const WorkedExample &example = workedExample("elite unit at every maximum graded A");
    QVERIFY2(example.failures == 0 && example.breaches == 0 && example.jumpShips,
             "the road types no failures and no breaches, ticks the box");
    const TForm1 &f = *m_form;
    const auto click = [](QWidget *w, QPoint at = {}) {
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
    };
    // Double-clicking the text selects it, so the digits typed next replace it.
    const auto enter = [this](SpinEdit *field, const QString &digits) {
        QTest::mouseDClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(4, field->height() / 2));
        QCOMPARE(focused(), field);
        type(digits);
        QCOMPARE(field->text(), digits);
    };

    click(f.Button2);
    QCOMPARE(pageIndex(), Page::Quality);
    click(f.Button2);
    QCOMPARE(pageIndex(), Page::Quality);
    click(f.QualityCombo);
    QAbstractItemView *list = f.QualityCombo->view();
    QTRY_VERIFY(list->isVisible());
    chooseFromOpenList(example.quality,
                       f.QualityCombo->mapToGlobal(f.QualityCombo->rect().center()));
    QCOMPARE(f.QualityCombo->currentIndex(), example.quality);
    QVERIFY(f.Button2->isEnabled());
    click(f.Button2);
    enter(f.CommandSpinEdit, QString::number(example.command));
    click(f.Button2);
    QCOMPARE(pageIndex(), Page::CombatRecord);
    enter(f.SuccessSpinEdit, QString::number(example.successes));
    click(f.Button2);
    click(f.JumpShipCheckBox, QPoint(6, f.JumpShipCheckBox->height() / 2));
    QVERIFY(f.JumpShipCheckBox->isChecked());
    enter(f.DropShipSpinEdit, QString::number(example.dropShip));
    click(f.Button2);
    enter(f.TechSpinEdit, QString::number(example.technology));
    click(f.Button2);
    enter(f.SupportSpinEdit, QString::number(example.support));
    click(f.Button2);
    QCOMPARE(pageIndex(), Page::Result);
    QCOMPARE(f.NumberValue->text(), QString::fromStdString(example.numberText()));
    QCOMPARE(f.LetterValue->text(), QString::fromStdString(example.letterText()));
    click(f.Button1);
    QCOMPARE(pageIndex(), Page::Support);
    click(f.Button2);
    click(f.Button2);
    QVERIFY(!m_form->isVisible());
}

void TestMainForm::wholeRoad_data()
{
    addRatingColumns();

    // The lists have a fixed order that wholeRoad() relies on: counts are command, successes,
    // failures and breaches; percentages are drop ships, technology and support.
    const auto row = [](const char *name, int quality, QStringList counts, bool jumpShips,
                        QStringList percentages, const char *total, const char *grade) {
        QTest::newRow(name) << quality << counts << jumpShips << percentages
                            << u"Numeric Representation: "_s + QLatin1StringView(total)
                            << u"Keldmark's Rating: "_s + QLatin1StringView(grade);
    };
    for (const char *example : {"regular unit graded B", "green unit with a breach graded F",
                                "elite unit at every maximum graded A"})
        newWorkedExampleRow(example);
    // Quality + command + combat record + transportation + technology + support.
    // 5 + 1 + (-320000 - 800000): the command value cannot be 0 past its page.
    row("lowest counts", 0, {u"1"_s, u"0"_s, u"32000"_s, u"32000"_s}, false,
        {u"0"_s, u"0"_s, u"0"_s}, "-1119994", "F");
    // 20 + 31 + (85 - 30 - 50) + (10 + 10) + 15 + 10
    row("every input its own value", 2, {u"31"_s, u"17"_s, u"3"_s, u"2"_s}, true,
        {u"66"_s, u"57"_s, u"83"_s}, "101", "B");
    // 10 + 7 + (20 - 20 - 25) + (10 + 0) + 5 + 5
    row("percentages at band edges", 1, {u"7"_s, u"4"_s, u"2"_s, u"1"_s}, true,
        {u"54"_s, u"35"_s, u"65"_s}, "12", "D");
    // 20 + 26 + (60 - 20 - 25) + (10 + 5) + 5 + 5
    row("lowest B", 2, {u"26"_s, u"12"_s, u"2"_s, u"1"_s}, true, {u"55"_s, u"44"_s, u"74"_s}, "86",
        "B");
    // 20 + 6 + (40 - 30 - 25) + (10 + 20) + 0 + 5
    row("lowest C", 2, {u"6"_s, u"8"_s, u"3"_s, u"1"_s}, true, {u"85"_s, u"30"_s, u"70"_s}, "46",
        "C");
    // 10 + 3 + (5 - 50 - 100) + 0 + 35 + 45: Enter rates the support as typed, above its range.
    row("support above its range", 1, {u"3"_s, u"1"_s, u"5"_s, u"4"_s}, false,
        {u"9"_s, u"100"_s, u"150"_s}, "-52", "F");
}

// The road of one rating from the keyboard, every value typed where the page puts the focus.
void TestMainForm::wholeRoad()
{
    QFETCH(int, quality);
    QFETCH(QStringList, counts);
    QFETCH(bool, jumpShips);
    QFETCH(QStringList, percentages);
    QFETCH(QString, number);
    QFETCH(QString, letter);
    const TForm1 &f = *m_form;

    QTRY_COMPARE(focused(), f.Button2);
    press(u"Return"_s);
    chooseQuality(quality);
    press(u"Return"_s);
    QCOMPARE(focused(), f.CommandSpinEdit);
    type(counts.at(0));
    press(u"Return"_s);
    QCOMPARE(focused(), f.SuccessSpinEdit);
    type(counts.at(1));
    press(u"Tab"_s);
    type(counts.at(2));
    press(u"Tab"_s);
    type(counts.at(3));
    press(u"Return"_s);
    QCOMPARE(focused(), f.JumpShipCheckBox);
    if (jumpShips)
        press(u"Space"_s);
    press(u"Tab"_s);
    QCOMPARE(focused(), f.DropShipSpinEdit);
    type(percentages.at(0));
    press(u"Return"_s);
    QCOMPARE(focused(), f.TechSpinEdit);
    type(percentages.at(1));
    press(u"Return"_s);
    QCOMPARE(focused(), f.SupportSpinEdit);
    type(percentages.at(2));
    press(u"Return"_s);

    QCOMPARE(pageIndex(), Page::Result);
    QCOMPARE(f.NumberValue->text(), number);
    QCOMPARE(f.LetterValue->text(), letter);
}

void TestMainForm::acceptanceRules_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<bool>("nextEnabled");

    QTest::newRow("welcome") << Page::Welcome << QStringList() << true;
    QTest::newRow("quality: none chosen") << Page::Quality << QStringList() << false;
    QTest::newRow("quality: Green") << Page::Quality << QStringList {u"QualityCombo=0"_s} << true;
    QTest::newRow("quality: Elite") << Page::Quality << QStringList {u"QualityCombo=3"_s} << true;
    QTest::newRow("command: 0") << Page::Command << QStringList {u"CommandSpinEdit=0"_s} << false;
    QTest::newRow("command: 1") << Page::Command << QStringList {u"CommandSpinEdit=1"_s} << true;
    QTest::newRow("command: negative")
            << Page::Command << QStringList {u"CommandSpinEdit=-4"_s} << false;
    QTest::newRow("command: empty reads 0")
            << Page::Command << QStringList {u"CommandSpinEdit="_s} << false;
    QTest::newRow("command: above range")
            << Page::Command << QStringList {u"CommandSpinEdit=40000"_s} << true;
    QTest::newRow("combat: all zero") << Page::CombatRecord << QStringList() << true;
    QTest::newRow("combat: all negative")
            << Page::CombatRecord
            << QStringList {u"SuccessSpinEdit=-1"_s, u"FailedSpinEdit=-1"_s, u"BreachSpinEdit=-1"_s}
            << false;
    QTest::newRow("combat: success negative, failed 0")
            << Page::CombatRecord << QStringList {u"SuccessSpinEdit=-1"_s} << true;
    QTest::newRow("combat: only breaches 0 or more")
            << Page::CombatRecord << QStringList {u"SuccessSpinEdit=-1"_s, u"FailedSpinEdit=-2"_s}
            << true;
    QTest::newRow("transport: 0") << Page::Transportation << QStringList() << true;
    QTest::newRow("transport: negative")
            << Page::Transportation << QStringList {u"DropShipSpinEdit=-5"_s} << false;
    QTest::newRow("transport: negative with JumpShips")
            << Page::Transportation << QStringList {u"DropShipSpinEdit=-5"_s, u"JumpShipCheckBox"_s}
            << true;
    QTest::newRow("transport: JumpShips set and cleared")
            << Page::Transportation
            << QStringList {u"DropShipSpinEdit=-5"_s, u"JumpShipCheckBox"_s, u"JumpShipCheckBox"_s}
            << false;
    QTest::newRow("technology: 0") << Page::Technology << QStringList {u"TechSpinEdit=0"_s} << true;
    QTest::newRow("technology: negative")
            << Page::Technology << QStringList {u"TechSpinEdit=-1"_s} << false;
    QTest::newRow("support: 0") << Page::Support << QStringList {u"SupportSpinEdit=0"_s} << true;
    QTest::newRow("support: negative")
            << Page::Support << QStringList {u"SupportSpinEdit=-1"_s} << false;
    QTest::newRow("support: above range")
            << Page::Support << QStringList {u"SupportSpinEdit=150"_s} << true;
    QTest::newRow("result") << Page::Result << QStringList() << true;
    QTest::newRow("other page's input is ignored")
            << Page::Technology << QStringList {u"CommandSpinEdit=0"_s, u"SupportSpinEdit=-3"_s}
            << true;
    QTest::newRow("other page's input cannot enable")
            << Page::Support << QStringList {u"SupportSpinEdit=-3"_s, u"TechSpinEdit=9"_s} << false;
}

void TestMainForm::acceptanceRules()
{
    QFETCH(Page, page);
    QFETCH(QStringList, edits);
    QFETCH(bool, nextEnabled);

    goToPage(page, false);
    for (const QString &edit : std::as_const(edits)) {
        const QString name = edit.section(u'=', 0, 0);
        const QString value = edit.section(u'=', 1);
        if (name == u"QualityCombo"_s)
            chooseQuality(value.toInt());
        else if (name == u"JumpShipCheckBox"_s)
            control<QCheckBox>(name)->click();
        else
            control<SpinEdit>(name)->setText(value);
    }
    QCOMPARE(m_form->Button2->isEnabled(), nextEnabled);
    QCOMPARE(m_form->Button1->isEnabled(), page != Page::Welcome);
    QCOMPARE(m_form->Button2->text(), page == Page::Result ? u"Finished"_s : u"&Next>"_s);
}

// Every key rule of the window in one table. newPage closed means that the window closed through
// Cancel. With nextDisabled the page's input is made unacceptable first.
void TestMainForm::keyRules_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<bool>("nextDisabled");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<NewPage>("newPage");
    QTest::addColumn<QString>("newFocus");

    const auto row = [](const char *name, Page page, const char *focus, const char *keys,
                        NewPage newPage, const char *newFocus, bool nextDisabled = false) {
        QTest::newRow(name) << page << nextDisabled << QString::fromLatin1(focus)
                            << QString::fromLatin1(keys) << newPage
                            << QString::fromLatin1(newFocus);
    };
    const bool disabled = true;
    const NewPage closed;

    // Enter presses Next from everything that is not a push button; the new page's first
    // control takes the focus when the focus was on the page being left.
    row("welcome page, Enter", Page::Welcome, "TabSheet1", "Return", Page::Quality, "QualityCombo");
    row("closed list, Enter", Page::Quality, "QualityCombo", "Return", Page::Command,
        "CommandSpinEdit");
    row("command field, Enter", Page::Command, "CommandSpinEdit", "Return", Page::CombatRecord,
        "SuccessSpinEdit");
    row("command field, keypad Enter", Page::Command, "CommandSpinEdit", "Enter",
        Page::CombatRecord, "SuccessSpinEdit");
    row("breach field, Enter: check box comes first", Page::CombatRecord, "BreachSpinEdit",
        "Return", Page::Transportation, "JumpShipCheckBox");
    row("combat record page, Enter", Page::CombatRecord, "TabSheet4", "Return",
        Page::Transportation, "JumpShipCheckBox");
    row("check box, Enter", Page::Transportation, "JumpShipCheckBox", "Return", Page::Technology,
        "TechSpinEdit");
    row("drop ship field, Enter", Page::Transportation, "DropShipSpinEdit", "Return",
        Page::Technology, "TechSpinEdit");
    row("technology field, Enter", Page::Technology, "TechSpinEdit", "Return", Page::Support,
        "SupportSpinEdit");
    row("support field, Enter: result page keeps it", Page::Support, "SupportSpinEdit", "Return",
        Page::Result, "TabSheet8");
    row("window keeps it", Page::Technology, "window", "Return", Page::Support, "window");
    // A focused push button takes Enter for itself.
    row("focused Next keeps it", Page::CombatRecord, "Button2", "Return", Page::Transportation,
        "Button2");
    row("focused Back keeps it", Page::CombatRecord, "Button1", "Return", Page::Command, "Button1");
    row("focused Cancel, Enter", Page::CombatRecord, "Button3", "Return", closed, "");
    // Enter counts only on its own.
    row("Shift+Enter on a page", Page::CombatRecord, "TabSheet4", "Shift+Return",
        Page::CombatRecord, "TabSheet4");
    row("Shift+Enter on focused Next", Page::CombatRecord, "Button2", "Shift+Return",
        Page::CombatRecord, "Button2");
    row("Ctrl+Enter on focused Cancel", Page::CombatRecord, "Button3", "Ctrl+Return",
        Page::CombatRecord, "Button3");
    row("Ctrl+Enter on the window", Page::CombatRecord, "window", "Ctrl+Return", Page::CombatRecord,
        "window");
    row("Alt+Enter on the check box", Page::Transportation, "JumpShipCheckBox", "Alt+Return",
        Page::Transportation, "JumpShipCheckBox");
    row("Ctrl+keypad Enter in a field", Page::Command, "CommandSpinEdit", "Ctrl+Num+Enter",
        Page::Command, "CommandSpinEdit");
    row("Shift+keypad Enter on a page", Page::CombatRecord, "TabSheet4", "Shift+Num+Enter",
        Page::CombatRecord, "TabSheet4");
    row("Alt+keypad Enter on the closed list", Page::Quality, "QualityCombo", "Alt+Num+Enter",
        Page::Quality, "QualityCombo");
    // The keypad's Enter, as a keyboard sends it: with the keypad modifier.
    row("field, keypad Enter", Page::Technology, "TechSpinEdit", "Num+Enter", Page::Support,
        "SupportSpinEdit");
    row("closed list, keypad Enter", Page::Quality, "QualityCombo", "Num+Enter", Page::Command,
        "CommandSpinEdit");
    row("check box, keypad Enter", Page::Transportation, "JumpShipCheckBox", "Num+Enter",
        Page::Technology, "TechSpinEdit");
    row("page, keypad Enter", Page::CombatRecord, "TabSheet4", "Num+Enter", Page::Transportation,
        "JumpShipCheckBox");
    row("window, keypad Enter", Page::Technology, "window", "Num+Enter", Page::Support, "window");
    row("focused Back, keypad Enter", Page::CombatRecord, "Button1", "Num+Enter", Page::Command,
        "Button1");
    row("focused Cancel, keypad Enter", Page::CombatRecord, "Button3", "Num+Enter", closed, "");
    row("command field at 0, keypad Enter", Page::Command, "CommandSpinEdit", "Num+Enter",
        Page::Command, "CommandSpinEdit", disabled);
    // Access keys, from anywhere.
    row("check box, Alt+N", Page::Transportation, "JumpShipCheckBox", "Alt+N", Page::Technology,
        "TechSpinEdit");
    row("failed field, Alt+N", Page::CombatRecord, "FailedSpinEdit", "Alt+N", Page::Transportation,
        "JumpShipCheckBox");
    row("success field, Alt+B", Page::CombatRecord, "SuccessSpinEdit", "Alt+B", Page::Command,
        "CommandSpinEdit");
    row("result page, Alt+B", Page::Result, "TabSheet8", "Alt+B", Page::Support, "SupportSpinEdit");
    row("closed list, Alt+B to the welcome page", Page::Quality, "QualityCombo", "Alt+B",
        Page::Welcome, "TabSheet1");
    row("welcome page, Alt+B", Page::Welcome, "Button2", "Alt+B", Page::Welcome, "Button2");
    // A disabled Next reacts to nothing.
    row("closed list, Enter, no level chosen", Page::Quality, "QualityCombo", "Return",
        Page::Quality, "QualityCombo", disabled);
    row("closed list, Alt+N, no level chosen", Page::Quality, "QualityCombo", "Alt+N",
        Page::Quality, "QualityCombo", disabled);
    row("window, Enter, no level chosen", Page::Quality, "window", "Return", Page::Quality,
        "window", disabled);
    row("command field at 0, Enter", Page::Command, "CommandSpinEdit", "Return", Page::Command,
        "CommandSpinEdit", disabled);
    row("negative counts, Enter on the page", Page::CombatRecord, "TabSheet4", "Return",
        Page::CombatRecord, "TabSheet4", disabled);
    row("negative capacity, Enter on the check box", Page::Transportation, "JumpShipCheckBox",
        "Return", Page::Transportation, "JumpShipCheckBox", disabled);
    row("negative support, Enter", Page::Support, "SupportSpinEdit", "Return", Page::Support,
        "SupportSpinEdit", disabled);
    row("focused Back onto the welcome page: the window takes the focus", Page::Quality, "Button1",
        "Return", Page::Welcome, "window", disabled);
    // Escape presses Cancel from everywhere.
    row("command field, Escape", Page::Command, "CommandSpinEdit", "Escape", closed, "");
    row("closed list, Escape", Page::Quality, "QualityCombo", "Escape", closed, "");
    row("check box, Escape", Page::Transportation, "JumpShipCheckBox", "Escape", closed, "");
    row("page, Escape", Page::CombatRecord, "TabSheet4", "Escape", closed, "");
    row("window, Escape", Page::Technology, "window", "Escape", closed, "");
    row("focused Back, Escape", Page::CombatRecord, "Button1", "Escape", closed, "");
    row("focused Next, Escape", Page::Welcome, "Button2", "Escape", closed, "");
    row("command field at 0, Escape", Page::Command, "CommandSpinEdit", "Escape", closed, "",
        disabled);
    // Escape, too, counts only on its own.
    row("Shift+Escape in a field", Page::Command, "CommandSpinEdit", "Shift+Escape", Page::Command,
        "CommandSpinEdit");
    row("Ctrl+Escape on the closed list", Page::Quality, "QualityCombo", "Ctrl+Escape",
        Page::Quality, "QualityCombo");
    row("Alt+Escape on the check box", Page::Transportation, "JumpShipCheckBox", "Alt+Escape",
        Page::Transportation, "JumpShipCheckBox");
    row("Shift+Escape on a page", Page::CombatRecord, "TabSheet4", "Shift+Escape",
        Page::CombatRecord, "TabSheet4");
    row("Ctrl+Escape on the window", Page::Technology, "window", "Ctrl+Escape", Page::Technology,
        "window");
    row("Alt+Escape on focused Next", Page::CombatRecord, "Button2", "Alt+Escape",
        Page::CombatRecord, "Button2");
    row("Shift+Escape on focused Cancel", Page::CombatRecord, "Button3", "Shift+Escape",
        Page::CombatRecord, "Button3");
    // With the list open, Enter and Escape only close it, whichever window the keyboard is
    // given: the list itself, or (as some Wayland compositors do) the main window. A level is
    // chosen, so a leaked Enter would go on to the next page; Enter picks the chosen level again.
    for (const char *keyboard : {"list", "main window"}) {
        for (const char *keys : {"Return", "Num+Enter", "Escape"}) {
            QTest::addRow("open list, %s, keyboard on the %s", keys, keyboard)
                    << Page::Quality << false
                    << u"open list, keyboard on the %1"_s.arg(QLatin1StringView(keyboard))
                    << QString::fromLatin1(keys) << NewPage(Page::Quality) << u"QualityCombo"_s;
        }
    }
    row("open list, Escape, no level chosen, keyboard on the main window", Page::Quality,
        "open list, keyboard on the main window", "Escape", Page::Quality, "QualityCombo",
        disabled);
    // The container's next-page keys find no visible tab.
    const QList<std::pair<Page, const char *>> ctrlTabFrom {
            {Page::Quality, "QualityCombo"},
            {Page::Command, "CommandSpinEdit"},
            {Page::Transportation, "JumpShipCheckBox"},
            {Page::Technology, "TabSheet6"},
            {Page::CombatRecord, "Button2"},
            {Page::Result, "window"}};
    for (const auto &[page, focus] : ctrlTabFrom) {
        QTest::addRow("%s, Ctrl+Tab and Ctrl+Shift+Tab", focus)
                << page << false << QString::fromLatin1(focus)
                << u"Ctrl+Tab, Ctrl+Shift+Backtab, Ctrl+Shift+Tab"_s << NewPage(page)
                << QString::fromLatin1(focus);
    }
}

void TestMainForm::keyRules()
{
    QFETCH(Page, page);
    QFETCH(bool, nextDisabled);
    QFETCH(QString, focus);
    QFETCH(QString, keys);
    QFETCH(NewPage, newPage);
    QFETCH(QString, newFocus);

    goToPage(page, !nextDisabled);
    // The open list's rows send their keys through the window system, to the window named.
    QWindow *keyboardWindow = nullptr;
    if (focus.startsWith(u"open list"_s)) {
        QComboBox *combo = m_form->QualityCombo;
        combo->setFocus(Qt::OtherFocusReason);
        combo->showPopup();
        QTRY_VERIFY(combo->view()->isVisible());
        keyboardWindow = focus.endsWith(u"main window"_s) ? m_form->windowHandle()
                                                          : combo->view()->window()->windowHandle();
        QVERIFY(keyboardWindow);
    } else {
        widget(focus)->setFocus(Qt::OtherFocusReason);
        QCOMPARE(focused(), widget(focus));
    }
    // Set after the focus has moved: a field that loses the focus clamps its text.
    if (nextDisabled) {
        makeUnacceptable();
        QVERIFY(!m_form->Button2->isEnabled());
    }
    const int levelBefore = m_form->QualityCombo->currentIndex();
    const bool jumpShipsBefore = m_form->JumpShipCheckBox->isChecked();
    QStringList textsBefore;
    for (const SpinEdit *field : m_form->findChildren<SpinEdit *>())
        textsBefore.append(field->text());
    QSignalSpy cancelled(m_form->Button3, &QPushButton::clicked);

    // The keys below may hide the list or the window.
    QVERIFY2(settleFrames(m_form->windowHandle()), "no answer to the window's last frame");
    if (keyboardWindow)
        QVERIFY2(settleFrames(m_form->QualityCombo->view()->window()->windowHandle()),
                 "no answer to the list's last frame");
    const QKeySequence sequence = QKeySequence::fromString(keys);
    for (int i = 0; i < sequence.count(); ++i) {
        if (keyboardWindow)
            QTest::keyClick(keyboardWindow, sequence[i].key(), sequence[i].keyboardModifiers());
        else
            QTest::keyClick(focused(), sequence[i].key(), sequence[i].keyboardModifiers());
    }

    if (!newPage) {
        QVERIFY(!m_form->isVisible());
        QCOMPARE(cancelled.size(), 1);
        return;
    }
    QVERIFY(m_form->isVisible());
    QCOMPARE(cancelled.size(), 0);
    QCOMPARE(pageIndex(), *newPage);
    QCOMPARE(m_form->PageControl1->activePage(), m_form->PageControl1->page(int(*newPage)));
    // Keys through the window system may leave no window active here; the window's own focus
    // is what counts.
    QCOMPARE(keyboardWindow ? m_form->focusWidget() : focused(), widget(newFocus));
    // No key above may edit an input: no toggled check box, no chosen level, no line break.
    QTRY_VERIFY(!m_form->QualityCombo->view()->isVisible());
    QCOMPARE(m_form->QualityCombo->currentIndex(), levelBefore);
    QCOMPARE(m_form->JumpShipCheckBox->isChecked(), jumpShipsBefore);
    QStringList textsAfter;
    for (const SpinEdit *field : m_form->findChildren<SpinEdit *>())
        textsAfter.append(field->text());
    QCOMPARE(textsAfter, textsBefore);
    if (auto *field = qobject_cast<SpinEdit *>(focused()); field && newPage != page)
        QCOMPARE(field->selectedText(), field->text());
}

// Alt and a letter key as the keyboard reports it: what the layout types there (key and text)
// and which key it is (its X11 key code: B is 56, N 57, C 54, L 46 on a PC keyboard). newPage and
// newFocus as in keyRules; label gives a label a caption with an access key first.
void TestMainForm::accessKeysByPlace_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<bool>("nextDisabled");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("keycode");
    QTest::addColumn<Page>("newPage");
    QTest::addColumn<QString>("newFocus");

    struct Press
    {
        char32_t letter; // what the layout types
        uint keycode;
        Qt::KeyboardModifiers modifiers = Qt::AltModifier;
    };
    const auto row = [](const char *name, Page page, const char *focus, Press press, Page newPage,
                        const char *newFocus, bool nextDisabled = false, const char *label = "") {
        const QString text = QString::fromUcs4(&press.letter, 1);
        QTest::newRow(name) << page << nextDisabled << QString::fromUtf8(label)
                            << QString::fromLatin1(focus) << int(press.modifiers)
                            << int(QChar::toUpper(press.letter)) << text << press.keycode << newPage
                            << QString::fromLatin1(newFocus);
    };
    const bool disabled = true;

    // Layouts without Latin letters: the US layout's letter at that key.
    row("ru, и on B's key from a field: Back", Page::CombatRecord, "SuccessSpinEdit", {U'и', 56},
        Page::Command, "CommandSpinEdit");
    row("ru, т on N's key from the check box: Next", Page::Transportation, "JumpShipCheckBox",
        {U'т', 57}, Page::Technology, "TechSpinEdit");
    row("gr, ν on N's key from a field: Next", Page::Command, "CommandSpinEdit", {U'ν', 57},
        Page::CombatRecord, "SuccessSpinEdit");
    row("gr, β on B's key from the result page: Back", Page::Result, "TabSheet8", {U'β', 56},
        Page::Support, "SupportSpinEdit");
    row("il, נ on B's key from the closed list: Back", Page::Quality, "QualityCombo", {U'נ', 56},
        Page::Welcome, "TabSheet1");
    row("il, מ on N's key from a field: Next", Page::Technology, "TechSpinEdit", {U'מ', 57},
        Page::Support, "SupportSpinEdit");
    row("ara, lam-alef on B's key: Back", Page::Support, "SupportSpinEdit", {U'\uFEFB', 56},
        Page::Technology, "TechSpinEdit");
    row("ir, د on N's key: Next", Page::CombatRecord, "FailedSpinEdit", {U'د', 57},
        Page::Transportation, "JumpShipCheckBox");
    // Layouts with Latin letters: the letter typed counts, once, wherever its key is.
    row("us, b on B's key: Back, once", Page::CombatRecord, "SuccessSpinEdit", {U'b', 56},
        Page::Command, "CommandSpinEdit");
    row("dvorak, b on N's key: Back", Page::CombatRecord, "SuccessSpinEdit", {U'b', 57},
        Page::Command, "CommandSpinEdit");
    row("dvorak, x on B's key: nothing", Page::CombatRecord, "SuccessSpinEdit", {U'x', 56},
        Page::CombatRecord, "SuccessSpinEdit");
    row("dvorak, n on L's key: Next", Page::Transportation, "JumpShipCheckBox", {U'n', 46},
        Page::Technology, "TechSpinEdit");
    // What the access key itself would not do, the key in its place does not do either.
    row("ru, и: Back disabled on the welcome page", Page::Welcome, "Button2", {U'и', 56},
        Page::Welcome, "Button2");
    row("ru, т: Next disabled, no level chosen", Page::Quality, "QualityCombo", {U'т', 57},
        Page::Quality, "QualityCombo", disabled);
    row("ru, т on the result page: Finished has no access key", Page::Result, "TabSheet8",
        {U'т', 57}, Page::Result, "TabSheet8");
    row("ru, и with Ctrl and Alt", Page::CombatRecord, "SuccessSpinEdit",
        {U'и', 56, Qt::ControlModifier | Qt::AltModifier}, Page::CombatRecord, "SuccessSpinEdit");
    row("ru, и of a key whose code is unknown", Page::CombatRecord, "SuccessSpinEdit", {U'и', 0},
        Page::CombatRecord, "SuccessSpinEdit");
    row("ru, ю on the full stop's key: no letter there in the US layout", Page::CombatRecord,
        "SuccessSpinEdit", {U'ю', 60}, Page::CombatRecord, "SuccessSpinEdit");
    // A label's access key gives its buddy the focus.
    const char *commandLabel = "Label11=Enter the &Command Value here.";
    row("us, c: the label's buddy", Page::Command, "Button2", {U'c', 54}, Page::Command,
        "CommandSpinEdit", false, commandLabel);
    row("ru, с on C's key: the label's buddy", Page::Command, "Button2", {U'с', 54}, Page::Command,
        "CommandSpinEdit", false, commandLabel);
    row("ru, и on B's key, shared by Back and a label: nothing", Page::Command, "CommandSpinEdit",
        {U'и', 56}, Page::Command, "CommandSpinEdit", false, "Label11=&Both values here.");
}

void TestMainForm::accessKeysByPlace()
{
    QFETCH(Page, page);
    QFETCH(bool, nextDisabled);
    QFETCH(QString, label);
    QFETCH(QString, focus);
    QFETCH(int, modifiers);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(uint, keycode);
    QFETCH(Page, newPage);
    QFETCH(QString, newFocus);

#ifdef Q_OS_WIN
    // Windows numbers the same keys 8 lower.
    const quint32 nativeScanCode = keycode ? keycode - 8 : 0;
#else
    const quint32 nativeScanCode = keycode;
#endif
    const auto held = Qt::KeyboardModifiers(modifiers);
    goToPage(page, !nextDisabled);
    if (!label.isEmpty())
        control<QLabel>(label.section(u'=', 0, 0))->setText(label.section(u'=', 1));
    widget(focus)->setFocus(Qt::OtherFocusReason);
    QCOMPARE(focused(), widget(focus));

    // As Qt delivers a key from the window system: its shortcuts first, else the press.
    QWidget *target = focused();
    if (!qt_sendShortcutOverrideEvent(target, 0, key, held, text)) {
        QKeyEvent press(QEvent::KeyPress, key, held, nativeScanCode, 0, 0, text);
        QApplication::sendEvent(target, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, key, held, nativeScanCode, 0, 0, text);
    QApplication::sendEvent(focused(), &release);

    QVERIFY(m_form->isVisible());
    QCOMPARE(pageIndex(), newPage);
    QCOMPARE(m_form->PageControl1->activePage(), m_form->PageControl1->page(int(newPage)));
    QCOMPARE(focused(), widget(newFocus));
}

void TestMainForm::clampRunsWhileTheOldPageShows()
{
    goToPage(Page::Command);
    fill(m_form->CommandSpinEdit, u"40000"_s);
    QList<QWidget *> pagesAtChange;
    connect(m_form->CommandSpinEdit, &SpinEdit::changed, this,
            [&] { pagesAtChange.append(m_form->PageControl1->activePage()); });
    press(u"Return"_s);
    QCOMPARE(pageIndex(), Page::CombatRecord);
    QCOMPARE(m_form->CommandSpinEdit->text(), u"32000"_s);
    QCOMPARE(pagesAtChange, QList<QWidget *> {m_form->TabSheet3});
    // The nested update saw the Command page; the handler's own call set the new page's state.
    QCOMPARE(m_form->Button1->isEnabled(), true);
    QVERIFY(m_form->Button2->isEnabled());
}

void TestMainForm::heldStepButtonStopsWithThePageChange()
{
    goToPage(Page::Command, false);
    SpinEdit *field = m_form->CommandSpinEdit;
    auto *stepButton = field->findChild<QWidget *>(u"stepButton"_s);
    auto *repeatTimer = field->findChild<QTimer *>(u"repeatTimer"_s);
    QVERIFY(stepButton && repeatTimer);
    QTest::mousePress(stepButton, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(field->text(), u"1"_s);
    QCOMPARE(focused(), field);

    press(u"Return"_s);
    QCOMPARE(pageIndex(), Page::CombatRecord);
    QVERIFY(!repeatTimer->isActive());
    QSignalSpy changes(field, &SpinEdit::changed);
    QVERIFY(!changes.wait(2 * repeatTimer->interval() + 200));
    QCOMPARE(field->text(), u"1"_s);
    QTest::mouseRelease(stepButton, Qt::LeftButton, {}, QPoint(2, 2));
}

void TestMainForm::supportValueAtNext_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("letter");

    // "Green" 5, command 1 and support points: 45 from 150, 20 from 100.
    QTest::newRow("Enter rates what was typed")
            << u"Return"_s << u"Numeric Representation: 51"_s << u"Keldmark's Rating: C"_s;
    QTest::newRow("Alt+N rates what was typed")
            << u"Alt+N"_s << u"Numeric Representation: 51"_s << u"Keldmark's Rating: C"_s;
    QTest::newRow("click clamps first")
            << u"click"_s << u"Numeric Representation: 26"_s << u"Keldmark's Rating: D"_s;
}

void TestMainForm::supportValueAtNext()
{
    QFETCH(QString, how);
    QFETCH(QString, number);
    QFETCH(QString, letter);

    goToPage(Page::Support);
    fill(m_form->SupportSpinEdit, u"150"_s);
    if (how == u"click"_s)
        QTest::mouseClick(m_form->Button2, Qt::LeftButton);
    else
        press(how);
    QCOMPARE(pageIndex(), Page::Result);
    QCOMPARE(m_form->NumberValue->text(), number);
    QCOMPARE(m_form->LetterValue->text(), letter);
    QCOMPARE(m_form->SupportSpinEdit->text(), u"100"_s);

    // Going back and on again rates the clamped value.
    m_form->Button1->click();
    m_form->Button2->click();
    QCOMPARE(m_form->NumberValue->text(), u"Numeric Representation: 26"_s);
}

void TestMainForm::disabledFocusedNext()
{
    QTRY_COMPARE(focused(), m_form->Button2);
    press(u"Return"_s);
    QCOMPARE(pageIndex(), Page::Quality);
    QVERIFY(!m_form->Button2->isEnabled());
    QCOMPARE(focused(), m_form);

    QSignalSpy pressed(m_form->Button2, &QPushButton::pressed);
    press(u"Return"_s);
    press(u"Alt+N"_s);
    QTest::mouseClick(m_form->Button2, Qt::LeftButton);
    QCOMPARE(pressed.size(), 0);
    QCOMPARE(pageIndex(), Page::Quality);

    press(u"Tab"_s);
    QCOMPARE(focused(), m_form->Button1);
    chooseQuality(0);
    QVERIFY(m_form->Button2->isEnabled());
    press(u"Return"_s);
    QCOMPARE(pageIndex(), Page::Command);

    // Command 0 keeps Next disabled: Enter in the field neither advances nor edits.
    QCOMPARE(focused(), m_form->CommandSpinEdit);
    press(u"Return"_s);
    QCOMPARE(pageIndex(), Page::Command);
    QCOMPARE(m_form->CommandSpinEdit->text(), u"0"_s);
    type(u"3"_s);

    // Back lands on the welcome page, where Back is disabled under its own focus.
    m_form->Button1->setFocus(Qt::TabFocusReason);
    press(u"Return"_s);
    press(u"Return"_s);
    QCOMPARE(pageIndex(), Page::Welcome);
    QCOMPARE(focused(), m_form);
    press(u"Return"_s);
    QCOMPARE(pageIndex(), Page::Quality);
}

void TestMainForm::openQualityListTakesEnterAndEscape()
{
    goToPage(Page::Quality, false);
    QComboBox *combo = m_form->QualityCombo;
    combo->setFocus(Qt::TabFocusReason);
    combo->showPopup();
    QTRY_VERIFY(combo->view()->isVisible());
    press(u"Escape"_s);
    QTRY_VERIFY(!combo->view()->isVisible());
    QVERIFY(m_form->isVisible());
    QCOMPARE(combo->currentIndex(), -1);

    combo->showPopup();
    QTRY_VERIFY(combo->view()->isVisible());
    press(u"Down"_s);
    press(u"Return"_s);
    QTRY_VERIFY(!combo->view()->isVisible());
    QCOMPARE(pageIndex(), Page::Quality);
    QCOMPARE(focused(), combo);
    QVERIFY(combo->currentIndex() >= 0);
    QVERIFY(m_form->Button2->isEnabled());
    press(u"Return"_s);
    QCOMPARE(pageIndex(), Page::Command);
}

namespace {

// Whether Qt delivered an update request to a window before the window was hidden, with nothing
// painted in it after that: Qt's Wayland client holds update requests back while a frame is in
// flight, so one delivered says that the compositor had answered the last frame, and a paint
// would commit another. It watches the whole application, which sees an event before the
// window's own filters, one of which may take it.
class AnsweredBeforeHidden final : public QObject
{
public:
    explicit AnsweredBeforeHidden(QWidget *window)
        : m_widget(window), m_window(window->windowHandle())
    {
        QCoreApplication::instance()->installEventFilter(this);
        connect(m_window, &QWindow::visibleChanged, this, [this](bool visible) {
            if (!visible && !hidden) {
                hidden = true;
                answered = m_updated;
            }
        });
    }
    ~AnsweredBeforeHidden() override { QCoreApplication::instance()->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(AnsweredBeforeHidden)

    bool hidden = false;
    bool answered = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::UpdateRequest)
            m_updated = true;
        else if (event->type() == QEvent::Paint && !hidden && watched->isWidgetType()
                 && static_cast<QWidget *>(watched)->window() == m_widget)
            m_updated = false;
        return false;
    }

private:
    QWidget *m_widget;
    QWindow *m_window;
    bool m_updated = false;
};

} // namespace

// Qt 6.4's Wayland client crashes when a frame's answer arrives while a window hides: each way
// the window or the open list closes waits for it, with a frame in flight as it closes.
void TestMainForm::closingWaitsForTheLastFrame_data()
{
    QTest::addColumn<bool>("list");
    QTest::addColumn<QString>("closing");
    QTest::newRow("Escape") << false << u"Escape"_s;
    QTest::newRow("Cancel clicked") << false << u"Cancel"_s;
    QTest::newRow("closed by the desktop") << false << u"window"_s;
    QTest::newRow("list, Escape") << true << u"Escape"_s;
    QTest::newRow("list, Return") << true << u"Return"_s;
    // The open list takes every click; one anywhere but on an item closes it.
    QTest::newRow("list, clicked outside") << true << u"click"_s;
}

void TestMainForm::closingWaitsForTheLastFrame()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    if (!QGuiApplication::platformName().startsWith(u"wayland"_s))
        QSKIP("only Qt's Wayland client below 6.5 needs a window's last frame answered");
#else
    QSKIP("only Qt's Wayland client below 6.5 needs a window's last frame answered");
#endif
    QFETCH(bool, list);
    QFETCH(QString, closing);
    QWidget *closes = m_form;
    if (list) {
        goToPage(Page::Quality);
        QComboBox *combo = m_form->QualityCombo;
        combo->setFocus(Qt::OtherFocusReason);
        combo->showPopup();
        QTRY_VERIFY(combo->view()->isVisible());
        closes = combo->view()->window();
    }
    QVERIFY(settleFrames(m_form->windowHandle()));
    if (closes != m_form)
        QVERIFY(settleFrames(closes->windowHandle()));
    const AnsweredBeforeHidden seen(closes);
    QElapsedTimer closingTime;
    closingTime.start();
    // A frame in flight: painted now, answered only once the compositor has shown it.
    closes->repaint();
    if (list && closing == u"click"_s)
        QTest::mouseClick(closes, Qt::LeftButton, {}, QPoint(-10, -10));
    else if (list)
        QTest::keyClick(closes->windowHandle(), QKeySequence::fromString(closing)[0].key());
    else if (closing == u"Cancel"_s)
        QTest::mouseClick(m_form->Button3, Qt::LeftButton);
    else if (closing == u"window"_s)
        m_form->windowHandle()->close();
    else
        press(closing);
    QTRY_VERIFY(seen.hidden);
    QCOMPARE(m_form->isVisible(), list);
    // A compositor starved of processor time may answer later than the window waits.
    if (!seen.answered && std::chrono::milliseconds(closingTime.elapsed()) >= closingPatience)
        QSKIP("the compositor did not answer within the time a closing window waits");
    QVERIFY2(seen.answered,
             qPrintable(u"hidden with its last frame still in flight after %1 ms"_s.arg(
                     closingTime.elapsed())));
}

void TestMainForm::resultPageKeys()
{
    goToPage(Page::Result);
    m_form->TabSheet8->setFocus(Qt::OtherFocusReason);
    QSignalSpy pressed(m_form->Button2, &QPushButton::pressed);
    press(u"Alt+N"_s);
    QCOMPARE(pressed.size(), 0);
    QVERIFY(m_form->isVisible());
    QCOMPARE(pageIndex(), Page::Result);
    // Next's own click on the result page ends the wizard without computing again.
    const QString number = m_form->NumberValue->text();
    m_form->SupportSpinEdit->setText(u"99"_s);
    press(u"Return"_s);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(pageIndex(), Page::Result);
    QCOMPARE(m_form->NumberValue->text(), number);
}

void TestMainForm::backAndNextRecompute()
{
    goToPage(Page::Support);
    fill(m_form->SupportSpinEdit, u"70"_s);
    press(u"Return"_s);
    QCOMPARE(m_form->NumberValue->text(), u"Numeric Representation: 11"_s);
    QCOMPARE(m_form->LetterValue->text(), u"Keldmark's Rating: D"_s);

    for (int i = 0; i < 4; ++i)
        m_form->Button1->click();
    QCOMPARE(pageIndex(), Page::CombatRecord);
    fill(m_form->SuccessSpinEdit, u"20"_s);
    while (pageIndex() != Page::Result)
        press(u"Return"_s);
    QCOMPARE(m_form->NumberValue->text(), u"Numeric Representation: 111"_s);
    QCOMPARE(m_form->LetterValue->text(), u"Keldmark's Rating: B"_s);
}

// Shows that the desktop setting a run is given is in force: outside the window, where nothing
// holds the keys, the GNOME and GTK themes let Enter toggle a check box and open a closed list.
void TestMainForm::bareControlsUnderTheDesktopTheme()
{
    // The variable has to be set by whoever runs the test, since the expected behaviour depends on
    // the desktop setting. The value 1 means that Enter acts on such controls; any other text
    // means that it does not.
    const QByteArray expected = qgetenv("KRC_THEME_ENTER_PRESSES");
    if (expected.isEmpty())
        QSKIP("KRC_THEME_ENTER_PRESSES tells what the desktop setting of the run does");
    const bool presses = expected == "1";

    // A plain dialog without push buttons, so Enter has nothing to press but the control in focus
    // and its effect comes from the theme alone.
    QDialog bare;
    auto *box = new QCheckBox(u"box"_s, &bare);
    auto *list = new QComboBox(&bare);
    list->addItems({u"one"_s, u"two"_s});
    list->move(0, 40);
    bare.show();
    bare.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&bare));
    box->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->isChecked(), presses);
    list->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_COMPARE(list->view()->isVisible(), presses);
    list->hidePopup();
}

void TestMainForm::qualityListDropsDownBelowItsBox_data()
{
    // The open list's rows are the same whether it opens first or its view was made before,
    // as a letter typed on the closed list makes it to find the item.
    QTest::addColumn<bool>("letterFirst");
    QTest::newRow("opened first") << false;
    QTest::newRow("a letter typed first") << true;
}

void TestMainForm::qualityListDropsDownBelowItsBox()
{
    QFETCH(bool, letterFirst);
    goToPage(Page::Quality, false);
    QComboBox *combo = m_form->QualityCombo;
    if (letterFirst) {
        QTest::keyClick(combo, Qt::Key_V);
        QCOMPARE(combo->currentText(), u"Veteran"_s);
        QVERIFY(!combo->view()->isVisible());
    }
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView *list = combo->view();
    QTRY_VERIFY(list->isVisible());
    const QRect box(combo->mapToGlobal(QPoint(0, 0)), combo->size());
    const QRect popup = list->window()->frameGeometry();
    QVERIFY2(popup.top() >= box.bottom(),
             qPrintable(u"list top %1, box bottom %2"_s.arg(popup.top()).arg(box.bottom())));
    QCOMPARE(popup.left(), box.left());
    const int lineHeight = QFontMetrics(m_form->font()).lineSpacing();
    for (int row = 0; row < combo->count(); ++row)
        QCOMPARE(list->visualRect(list->model()->index(row, 0)).height(), lineHeight);
    QCOMPARE(list->window()->height() >= combo->count() * lineHeight, true);
    press(u"Escape"_s);
    QTRY_VERIFY(!list->isVisible());
}

void TestMainForm::qualityListDrawsInTheWindowStyle_data()
{
    QTest::addColumn<QString>("style");
    // Whatever the desktop's own style is, at least one of these is another.
    const QStringList styles = QStyleFactory::keys();
    for (const QString &style : styles)
        QTest::newRow(qPrintable(style)) << style;
}

// The list keeps a style of its own, to drop down below its box. Under a desktop style other than
// the window's (QT_STYLE_OVERRIDE, a desktop's theme) it must still draw as any list of the
// window would: its text inset, its arrow and its focus frame all the window's.
void TestMainForm::qualityListDrawsInTheWindowStyle()
{
    QFETCH(QString, style);
    const QString before = QApplication::style()->name();
    closeWindow();
    const auto restore = qScopeGuard([&] {
        closeWindow();
        QApplication::setStyle(before);
    });
    // As the program does: the style first, then the window.
    QApplication::setStyle(style);
    openWindow();
    goToPage(Page::Quality, false);
    QComboBox *list = m_form->QualityCombo;
    list->setCurrentIndex(1);

    const auto *own = qobject_cast<const QProxyStyle *>(list->style());
    QVERIFY2(own, "the list has no style of its own to drop down below its box");
    QCOMPARE(own->baseStyle()->metaObject()->className(),
             m_form->style()->metaObject()->className());

    QComboBox plain(list->parentWidget());
    plain.addItems({u"Green"_s, u"Regular"_s, u"Veteran"_s, u"Elite"_s});
    plain.setCurrentIndex(1);
    plain.setGeometry(list->geometry());
    plain.show();
    QVERIFY(plain.style() == m_form->style());
    const auto fieldAt = [](const QComboBox &box) {
        QStyleOptionComboBox option;
        option.initFrom(&box);
        option.currentText = box.currentText();
        const QRect r = box.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, &box);
        return u"%1,%2 %3x%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    for (const bool focused : {false, true}) {
        if (focused)
            list->setFocus(Qt::TabFocusReason);
        QCOMPARE(list->hasFocus(), focused);
        const QImage drawn = list->grab().toImage();
        if (focused)
            plain.setFocus(Qt::TabFocusReason);
        QCOMPARE(plain.hasFocus(), focused);
        const QImage expected = plain.grab().toImage();
        const QString differs = u"%1, the list differs from a list in %2: text at %3, not %4"_s.arg(
                focused ? u"focused"_s : u"unfocused"_s, style, fieldAt(*list), fieldAt(plain));
        QVERIFY2(drawn == expected, qPrintable(differs));
    }
}

// Where the run stands in a desktop session whose platform theme and style are plugins
// (KRC_DESKTOP_PLUGINS: the theme's file name, then the style's), both must really load, or the
// tests under that desktop would try nothing of it: the theme as the application's own, asking for
// its style by name, and the style from its file.
void TestMainForm::desktopThemeAndStyleLoad()
{
#ifdef KRC_WAYLAND
    const QStringList expected
            = qEnvironmentVariable("KRC_DESKTOP_PLUGINS").split(u' ', Qt::SkipEmptyParts);
    if (expected.size() != 2)
        QSKIP("no desktop's plugins named (KRC_DESKTOP_PLUGINS=THEME.so STYLE.so)");
    const auto loaded = [](const QString &file) {
        QFile maps(u"/proc/self/maps"_s);
        if (!maps.open(QIODevice::ReadOnly))
            qFatal("the process's mappings could not be read");
        return maps.readAll().contains((u'/' + file + u'\n').toUtf8());
    };
    QVERIFY2(loaded(expected[0]), qPrintable(expected[0] + u" is not loaded"_s));
    const QPlatformTheme *theme = QGuiApplicationPrivate::platformTheme();
    QVERIFY(theme);
    const QStringList styles = theme->themeHint(QPlatformTheme::StyleNames).toStringList();
    QVERIFY2(!styles.isEmpty(), "the platform theme names no style");
    const std::unique_ptr<QStyle> style(QStyleFactory::create(styles.first()));
    QVERIFY2(style, qPrintable(u"the theme's style %1 is not there"_s.arg(styles.first())));
    QVERIFY2(loaded(expected[1]), qPrintable(expected[1] + u" is not loaded"_s));
    std::printf("platform theme %s, style %s (%s)\n", qPrintable(expected[0]),
                qPrintable(styles.first()), style->metaObject()->className());
#else
    QSKIP("read through Qt's platform interface");
#endif
}

// Label and button text usually have the same colour, so a mix-up would not be seen. Giving the
// two roles strongly different colours makes the role used for painting visible.
void TestMainForm::labelsPaintInWindowText()
{
    QPalette colours = m_form->palette();
    colours.setColor(QPalette::WindowText, Qt::blue);
    colours.setColor(QPalette::ButtonText, Qt::red);
    m_form->setPalette(colours);
    for (const char *name : {"Label1", "Label2", "CopyrightLine"}) {
        const QImage shown = control<QLabel>(QString::fromLatin1(name))->grab().toImage();
        int blue = 0;
        int red = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                // The thresholds count only clearly coloured pixels. The grey of the page has
                // similar red and blue and falls into neither group, and smoothed edges between
                // text and page are mostly left out.
                blue += c.blue() > 200 && c.red() < 100;
                red += c.red() > 200 && c.blue() < 100;
            }
        }
        // More than 20 blue pixels show that text was in fact painted, which rules out a pass on
        // an empty label.
        QVERIFY2(blue > 20 && red == 0,
                 qPrintable(u"%1: %2 blue, %3 red pixels"_s.arg(QString::fromLatin1(name))
                                    .arg(blue)
                                    .arg(red)));
    }
}

void TestMainForm::randomActionsKeepInvariants()
{
    // A fixed seed unless another is asked for: KRC_RANDOM_SEED=random, or a number.
    const QByteArray seedText = qgetenv("KRC_RANDOM_SEED");
    const quint32 seed = seedText.isEmpty() ? 20261215u
            : seedText == "random"          ? QRandomGenerator::global()->generate()
                                            : seedText.toUInt();
    const QByteArray actionsText = qgetenv("KRC_RANDOM_ACTIONS");
    const int actions = actionsText.isEmpty() ? 3000 : actionsText.toInt();
    auto reportSeed = qScopeGuard([seed] {
        if (QTest::currentTestFailed())
            qWarning("randomised actions failed with KRC_RANDOM_SEED=%u", seed);
    });
    QRandomGenerator random(seed);

    std::optional<ResultTexts> expected;
    int windows = 1;
    int results = 0;
    // Inputs are read when Next goes down on the Support page: after a click has moved the
    // focus, before the page change.
    const auto watch = [&] {
        connect(m_form->Button2, &QPushButton::pressed, this, [&] {
            if (pageIndex() == Page::Support)
                expected = rate();
        });
    };
    watch();

    const QStringList keys {u"Return"_s, u"Return"_s, u"Return"_s,        u"Return"_s,
                            u"Tab"_s,    u"Tab"_s,    u"Shift+Backtab"_s, u"Up"_s,
                            u"Down"_s,   u"Space"_s,  u"Backspace"_s,     u"Ctrl+Tab"_s,
                            u"Enter"_s,  u"Left"_s};
    const QString characters = u"0123456789-+a. 0129"_s;
    QString action;
    for (int i = 0; i < actions; ++i) {
        if (!m_form->isVisible()) {
            delete m_form;
            m_form = new TForm1;
            m_form->show();
            QVERIFY(QTest::qWaitForWindowActive(m_form));
            expected.reset();
            ++windows;
            watch();
        }
        const Page pageBefore = pageIndex();
        // Escape, Cancel and the access keys (which click 100 ms late) are rare, so that walks
        // get deep and the run stays short.
        const int kind = int(random.bounded(1000));
        if (kind < 4) {
            action = u"key Escape"_s;
            press(u"Escape"_s);
        } else if (kind < 10) {
            action = random.bounded(2) ? u"key Alt+N"_s : u"key Alt+B"_s;
            press(action.mid(4));
            for (QPushButton *button : {m_form->Button1, m_form->Button2})
                QTRY_VERIFY(!button->isDown());
        } else if (kind < 400) {
            QString key = keys.at(int(random.bounded(keys.size())));
            if (focused() == m_form->Button3 && random.bounded(10) != 0)
                key = u"Tab"_s;
            action = u"key "_s + key;
            press(key);
        } else if (kind < 700) {
            QChar c = characters.at(int(random.bounded(characters.size())));
            if (focused() == m_form->Button3 && c == u' ')
                c = u'0';
            action = u"type "_s + c;
            type(c);
        } else {
            QList<QWidget *> targets;
            for (QWidget *w : m_form->findChildren<QWidget *>()) {
                if (!w->objectName().isEmpty() && w->isVisible() && w != m_form->Button3)
                    targets.append(w);
            }
            if (kind < 706)
                targets = {m_form->Button3};
            QWidget *target = targets.at(int(random.bounded(targets.size())));
            const QPoint at(int(random.bounded(target->width())),
                            int(random.bounded(target->height())));
            action = u"click %1 at %2,%3"_s.arg(target->objectName()).arg(at.x()).arg(at.y());
            QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
            if (target == m_form->QualityCombo && m_form->QualityCombo->view()->isVisible()) {
                QAbstractItemView *list = m_form->QualityCombo->view();
                const int item = int(random.bounded(5));
                if (item == 4) {
                    press(u"Escape"_s);
                } else {
                    chooseFromOpenList(item, target->mapToGlobal(at));
                    if (QTest::currentTestFailed())
                        return;
                }
                QTRY_VERIFY(!list->isVisible());
            }
        }
        if (m_form->isVisible()) {
            if (pageBefore == Page::Support && pageIndex() == Page::Result)
                ++results;
            const QString broken = brokenInvariant(expected);
            QVERIFY2(broken.isEmpty(),
                     qPrintable(u"after action %1 (%2): %3"_s.arg(i).arg(action, broken)));
        }
    }
    qInfo("%d actions, %d windows, %d ratings computed, seed %u", actions, windows, results, seed);
}

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
