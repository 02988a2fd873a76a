/*
 * Throws errors from event handlers in a running application and checks that they end in one
 * message box, or in silence for an EAbort, with the window still usable afterwards. A recording
 * presenter stands in for the box: init installs it, each error adds a caption and text to
 * m_boxes, and cleanup puts the former presenter back. The test of the real box installs
 * presentErrorBox itself and answers the box from a timer. Other tests check the full stop added
 * to messages and the picture read from the icon file.
 */
#include "app/Application.h"
#include "app/EAbort.h"
#include "app/ErrorBox.h"
#include "app/IconImage.h"
#include "app/StartUp.h"
#include "wizard/MainForm.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Error and Abort throw from a button's click. ErrorInOpenList throws from the combo box's
// highlighted signal while its popup is on show, so the failure starts inside a popup that holds
// the input.
enum class Failure { Error, Abort, ErrorInOpenList };

struct ShownBox
{
    QString caption;
    QString text;
};

// A window whose buttons fail in the ways an event handler can fail.
class FailingWindow final : public QWidget
{
public:
    FailingWindow()
    {
        // The member initialisers have already made the buttons and the list, without a parent.
        // Adding them to this layout makes them children of the window, which then deletes them.
        auto *layout = new QVBoxLayout(this);
        for (QPushButton *button : {failing, aborting, grabbing, working})
            layout->addWidget(button);
        list->addItems({u"Green"_s, u"Regular"_s, u"Veteran"_s, u"Elite"_s});
        layout->addWidget(list);
        connect(failing, &QPushButton::clicked, this, [this] {
            // Counted before the throw, since a silent abort leaves no box to show that the
            // handler ran.
            ++failingRuns;
            throw std::runtime_error("Disk not ready");
        });
        connect(aborting, &QPushButton::clicked, this, [this] {
            ++failingRuns;
            throw EAbort();
        });
        // Fails while the mouse is held down on the button and captured by the window.
        connect(grabbing, &QPushButton::pressed, this, [this] {
            // The window must hold the mouse when the exception leaves, or the later check for no
            // mouse grabber would prove nothing.
            grabMouse();
            throw std::runtime_error("Lost the pointer");
        });
        connect(working, &QPushButton::clicked, this, [this] { ++workingRuns; });
        // Fails when a key moves through the open list.
        connect(list, &QComboBox::highlighted, this, [this] {
            // A highlight that comes before the popup is on show is ignored, so a failure can come
            // only from moving through the open list.
            if (!list->view()->isVisible())
                return;
            ++failingRuns;
            throw std::runtime_error("List not ready");
        });
    }

    QPushButton *failing = new QPushButton(u"Failing"_s);
    QPushButton *aborting = new QPushButton(u"Aborting"_s);
    QPushButton *grabbing = new QPushButton(u"Grabbing"_s);
    QPushButton *working = new QPushButton(u"Working"_s);
    QComboBox *list = new QComboBox;
    // Shared by the failing, aborting and list handlers; the grabbing one does not count here.
    int failingRuns = 0;
    int workingRuns = 0;
};

} // namespace

class TestShell final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void formatErrorMessage_data();
    void formatErrorMessage();

    void errorInHandlerIsShownAndLoopGoesOn_data();
    void errorInHandlerIsShownAndLoopGoesOn();
    void errorCancelsMouseCaptureAndPressedButton();
    void realBoxIsModalStopBoxWithOneButton();
    void wizardStaysUsableAfterError();
    void iconImageIsThePngsPicture();

private:
    QList<ShownBox> m_boxes;
    ErrorBoxPresenter m_previous;
};

void TestShell::init()
{
    m_boxes.clear();
    // The presenter captures this, which is sound because the test object in main outlives the run
    // and cleanup takes the presenter out again.
    m_previous = setErrorBoxPresenter([this](const QString &caption, const QString &text) {
        m_boxes.append({caption, text});
    });
}

void TestShell::cleanup()
{
    setErrorBoxPresenter(m_previous);
    // The windows belong to the test functions and are gone by now, so a widget found here is a
    // leftover, such as a box or popup nobody closed.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestShell::formatErrorMessage_data()
{
    // The rows bracket a limit in the last character's code: space (32), exclamation mark (33),
    // parenthesis (41), hyphen (45) and full stop (46) leave the text alone, while slash (47) and
    // the higher codes tried get a full stop. So even a question mark gives "Why?.".
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ends in a letter") << u"File not found"_s << u"File not found."_s;
    QTest::newRow("ends in a digit") << u"Error 42"_s << u"Error 42."_s;
    QTest::newRow("ends in a colon") << u"Reason:"_s << u"Reason:."_s;
    QTest::newRow("ends in a question mark") << u"Why?"_s << u"Why?."_s;
    QTest::newRow("ends in a slash, code 47") << u"a/"_s << u"a/."_s;
    QTest::newRow("ends in a non-ASCII letter") << u"Fehler ü"_s << u"Fehler ü."_s;
    QTest::newRow("ends in a full stop") << u"Done."_s << u"Done."_s;
    QTest::newRow("ends in a space") << u"Trailing "_s << u"Trailing "_s;
    QTest::newRow("ends in a closing parenthesis") << u"Failed (3)"_s << u"Failed (3)"_s;
    QTest::newRow("ends in an exclamation mark") << u"Stop!"_s << u"Stop!"_s;
    QTest::newRow("ends in a hyphen") << u"Half-"_s << u"Half-"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestShell::formatErrorMessage()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    // The leading :: is needed because this member function hides the free function of the same
    // name.
    QCOMPARE(::formatErrorMessage(message), shown);
}

void TestShell::errorInHandlerIsShownAndLoopGoesOn_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("error") << Failure::Error << QStringList {u"Disk not ready."_s};
    // An empty list means that no box may appear, though the handler must still have run.
    QTest::newRow("silent abort") << Failure::Abort << QStringList();
    QTest::newRow("error while a list is open")
            << Failure::ErrorInOpenList << QStringList {u"List not ready."_s};
}

void TestShell::errorInHandlerIsShownAndLoopGoesOn()
{
    QFETCH(Failure, failure);
    QFETCH(QStringList, texts);
    FailingWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // In the open-list case this button is not clicked; it only gives the isDown check below
    // something to read.
    QPushButton *button = failure == Failure::Abort ? window.aborting : window.failing;
    // The check macros return from the lambda alone, so the caller has to ask currentTestFailed
    // after the first run.
    const auto fail = [&] {
        if (failure != Failure::ErrorInOpenList) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
        window.list->showPopup();
        // The key has to wait for the popup, as the handler ignores highlights in a hidden list.
        QTRY_VERIFY(window.list->view()->isVisible());
        QTest::keyClick(window.list->view(), Qt::Key_Down);
        // No popup is left open to take the keys and clicks meant for the window.
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        QVERIFY(!window.list->view()->isVisible());
    };
    fail();
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(window.failingRuns, 1);
    QStringList shownTexts;
    for (const ShownBox &box : std::as_const(m_boxes)) {
        QCOMPARE(box.caption, applicationTitle());
        shownTexts << box.text;
    }
    // Compares number, order and wording in one go; for the silent abort both lists are empty.
    QCOMPARE(shownTexts, texts);
    QVERIFY(!button->isDown());

    // The same handler fails again, and other handlers run as before.
    fail();
    QCOMPARE(window.failingRuns, 2);
    // Two failures give two boxes for an error (2 * 1) and none for the abort (2 * 0).
    QCOMPARE(m_boxes.size(), 2 * texts.size());
    QTest::mouseClick(window.working, Qt::LeftButton);
    QCOMPARE(window.workingRuns, 1);
}

void TestShell::errorCancelsMouseCaptureAndPressedButton()
{
    FailingWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTest::mousePress(window.grabbing, Qt::LeftButton);

    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.front().text, u"Lost the pointer."_s);
    // The handler took the capture and never released it, so it must have been let go while the
    // error was handled.
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    QVERIFY(!window.grabbing->isDown());

    // The release that follows the failed press clicks nothing.
    QTest::mouseRelease(window.grabbing, Qt::LeftButton);
    QCOMPARE(m_boxes.size(), 1);
    QTest::mouseClick(window.working, Qt::LeftButton);
    QCOMPARE(window.workingRuns, 1);
}

void TestShell::realBoxIsModalStopBoxWithOneButton()
{
    // Replaces the recorder for this test, so m_boxes stays empty. Cleanup still restores the
    // right presenter, because init saved it earlier.
    setErrorBoxPresenter(presentErrorBox);
    FailingWindow window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // What the box shows is read while it is up, and checked once it has been answered, so that a
    // failed check cannot leave the box waiting.
    struct Seen
    {
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        qsizetype buttonCount = 0;
        Qt::WindowModality modality = Qt::NonModal;
        int workingRunsWhileUp = -1;
        Qt::TextFormat format = Qt::AutoText;
    };
    // Stays empty if the timer finds no message box, which then fails the check below before
    // anything is read from it.
    std::optional<Seen> seen;
    // Queued before the click, because the click does not return until the box is answered; the
    // timer fires in the box's own event loop.
    QTimer::singleShot(0, this, [&window, &seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // A click on the window below, sent as the platform sends it, must not get through.
        const QPoint onWorking = window.working->mapTo(&window, window.working->rect().center());
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, onWorking);
        // Copied before OK is clicked, as the box may be gone once it has been answered.
        seen = Seen {box->windowTitle(),     box->text(),           box->icon(),
                     box->standardButtons(), box->buttons().size(), box->windowModality(),
                     window.workingRuns,     box->textFormat()};
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    QTest::mouseClick(window.failing, Qt::LeftButton);

    QVERIFY(seen);
    QCOMPARE(seen->caption, applicationTitle());
    QCOMPARE(seen->text, u"Disk not ready."_s);
    QCOMPARE(seen->icon, QMessageBox::Critical);
    QCOMPARE(seen->buttons, QMessageBox::Ok);
    QCOMPARE(seen->buttonCount, 1);
    QCOMPARE(seen->modality, Qt::ApplicationModal);
    QCOMPARE(seen->workingRunsWhileUp, 0);
    // A message that looks like markup is shown as it stands.
    QCOMPARE(seen->format, Qt::PlainText);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // The window that was active before is active again.
    QTRY_COMPARE(QApplication::activeWindow(), &window);
    const QPoint onWorking = window.working->mapTo(&window, window.working->rect().center());
    // The same click at the same point now works, which shows that it was the box that held it
    // back before.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, onWorking);
    QCOMPARE(window.workingRuns, 1);
}

void TestShell::wizardStaysUsableAfterError()
{
    auto form = std::make_unique<TForm1>();
    auto *next = form->findChild<QPushButton *>(u"Button2"_s);
    auto *quality = form->findChild<QComboBox *>(u"QualityCombo"_s);
    QVERIFY(next);
    QVERIFY(quality);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));

    // Fails after the wizard's own Next handler has run.
    auto failure = connect(next, &QPushButton::clicked, this,
                           [] { throw std::runtime_error("Injected failure"); });
    QTest::mouseClick(next, Qt::LeftButton);
    // Without this the second click on Next would throw again and add a box.
    disconnect(failure);

    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.front().text, u"Injected failure."_s);
    // What the handler did before the error stays done: the Quality page is on show.
    QTRY_VERIFY(quality->isVisible());
    QVERIFY(!next->isEnabled());
    QVERIFY(!next->isDown());

    quality->setFocus();
    // Choosing a quality is what enables Next, so this key proves that the page still reacts after
    // the error.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTRY_VERIFY(next->isEnabled());
    QTest::mouseClick(next, Qt::LeftButton);
    QTRY_VERIFY(!quality->isVisible());
    QCOMPARE(m_boxes.size(), 1);
}

int main(int argc, char *argv[])
{
    // The program's own application class is used, so that exceptions from handlers take the same
    // way as in the program. It must exist before a window is made.
    Application application(argc, argv);
    QApplication::setApplicationDisplayName(applicationTitle());
    TestShell test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

void TestShell::iconImageIsThePngsPicture()
{
    // The window's icon, read from the Windows icon file, is the PNG's picture pixel for pixel,
    // its transparent pixels included.
    const QImage icon = readIconImage(u":/icons/keldmark.ico"_s);
    QVERIFY(!icon.isNull());
    const QImage png(u":/icons/keldmark-32.png"_s);
    QCOMPARE(icon.size(), QSize(32, 32));
    // QImage's comparison also takes the format into account, so the PNG is brought to the icon's
    // format first.
    QCOMPARE(icon, png.convertToFormat(QImage::Format_ARGB32));
    // A corner pixel must be zero in all four channels, not merely have an alpha of zero.
    QVERIFY(icon.pixel(0, 0) == qRgba(0, 0, 0, 0));
    // Not an icon: Qt's reader takes the file.
    QVERIFY(readIconImage(u":/icons/keldmark-32.png"_s).isNull());
}

#include "tst_shell.moc"
