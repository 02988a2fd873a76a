/*
 * Drives a SpinEdit with keys, mouse, clipboard and input method events inside a live dialog, and
 * checks its text, its value and how often it reports a change. For each test init builds and
 * activates a new Fixture and routes beeps to a counter, and cleanup takes both away again. Most
 * tests take their rows from the function of the same name ending in _data. The expectations share
 * one idea: text stays as typed while the user edits, and is brought into range when the field is
 * left within its window or stepped.
 */
#include "controls/Beep.h"
#include "controls/SpinEdit.h"
#include "controls/WindowFont.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

#ifdef KRC_X11_BELL
#include "XBellListener.h"
#endif

using namespace Qt::StringLiterals;

namespace {

// A plain function such as countBeep has nowhere to keep state, so the count lives here, and init
// sets it back to zero before each test.
int beeps = 0;

void countBeep()
{
    ++beeps;
}

// A dialog with a field between two plain line edits, a default button and a cancel button.
// Escape is mapped to the cancel button, as the wizard window does, so the dialog stays open.
class Fixture final : public QDialog
{
public:
    Fixture()
    {
        auto *layout = new QVBoxLayout(this);
        // The buddy makes the label's access key, Alt+C, move the focus to the field, which
        // selectionOnFocus relies on.
        label->setBuddy(field);
        for (QWidget *widget :
             std::initializer_list<QWidget *> {before, label, field, after, next, cancel})
            layout->addWidget(widget);
        // The rows for typing, leaving and focus count on this limit; tests that need another one
        // set it themselves.
        field->setMaxValue(32000);
        // Next stays the default button wherever the focus is, because neither button is an
        // auto-default one that could take over the role on getting the focus.
        next->setDefault(true);
        next->setAutoDefault(false);
        cancel->setAutoDefault(false);
        connect(cancel, &QPushButton::clicked, this, [this] { ++cancelClicks; });
        connect(next, &QPushButton::clicked, this, [this] {
            ++nextClicks;
            // Records what a handler of Next would read at that moment, which shows whether the
            // field was clamped before the click arrived.
            valueAtNext = field->value();
        });
    }

    // QDialog calls this for Escape. The base version is not called, since it would hide the
    // dialog in the middle of a test.
    void reject() override { cancel->click(); }

    // Qt's default tab order is the order in which the widgets are created, so the order of these
    // members matters: Tab from before and Shift+Tab from after must both land in the field.
    QLineEdit *before = new QLineEdit(this);
    QLabel *label = new QLabel(u"&Count"_s, this);
    SpinEdit *field = new SpinEdit(this);
    QLineEdit *after = new QLineEdit(this);
    QPushButton *next = new QPushButton(u"&Next>"_s, this);
    QPushButton *cancel = new QPushButton(u"Cancel"_s, this);
    int nextClicks = 0;
    int cancelClicks = 0;
    // Starts at -1, a value that none of the rows expects, so that a click that never came is not
    // taken for a reading.
    double valueAtNext = -1;
};

// The caret's rectangle, as the field reports it to input methods.
QRect cursorRect(const QLineEdit *field)
{
    return field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
}

// The ways the field can get the focus. The last three, a click into the text and the two returns,
// must leave the selection alone; the others select the whole text.
enum class FocusBy {
    Tab,
    Backtab,
    Other,
    Shortcut,
    MouseIntoText,
    StepButtonPress,
    BackFromPopup,
    BackFromOtherWindow
};

// The ways out of the field. The first three move the focus within the dialog and so clamp the
// text; a popup or another window takes the focus only for a while and must not.
enum class Leave { Tab, Backtab, ClickOnButton, Popup, OtherWindow };

// What happens while the step button is held down with the mouse; each of these must stop the
// repeat before the button is released.
enum class HoldEnd { PointerLeavesTheHalf, EnterHidesTheField, FieldDisabled };

} // namespace

class TestSpinEdit : public QObject
{
    Q_OBJECT

private:
    // Types each character as its own key press to the widget that has the focus.
    static void type(const QString &text)
    {
        // For ASCII the key code is that of the upper-case character, so "a" is sent as Key_A with
        // the text "a" and "5" as Key_5. Other characters have no key code here and are known by
        // their text alone.
        for (const QChar c : text) {
            // DEL is what the Delete key types on X11.
            const Qt::Key key = c.unicode() == 0x7f ? Qt::Key_Delete
                    : c.unicode() < 0x80            ? Qt::Key(c.toUpper().unicode())
                                                    : Qt::Key_unknown;
            // The focus widget is looked up for each character, so text goes on to wherever an
            // earlier key moved the focus. Some widget must have the focus.
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), key, QString(c),
                                Qt::NoModifier);
        }
    }
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    // The button and the timer are children that the field does not expose, so they are found by
    // object name. Renaming them in the control would make these return null.
    QWidget *stepButton() const { return m_dialog->field->findChild<QWidget *>(u"stepButton"_s); }
    QTimer *repeatTimer() const { return m_dialog->field->findChild<QTimer *>(u"repeatTimer"_s); }
    // A point of the step button; negative coordinates count back from its far edge.
    QPoint buttonPoint(int x, int y) const
    {
        // The button is square, so its width serves for both axes. With a side of 15,
        // buttonPoint(-1, 0) is the point (14, 0), the last pixel of the top row.
        const int side = stepButton()->width();
        return {x < 0 ? side + x : x, y < 0 ? side + y : y};
    }
    void focusField()
    {
        // Focus set by the program selects the whole text, so what is typed next replaces it.
        // Tests that want a bare caret must drop the selection afterwards.
        m_dialog->field->setFocus();
        QCOMPARE(QApplication::focusWidget(), m_dialog->field);
    }

    void leaveField(Leave leave)
    {
        // A check that fails in here ends only this helper; the calling test goes on, though it is
        // already marked as failed.
        switch (leave) {
        case Leave::Tab:
            press(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), m_dialog->after);
            break;
        case Leave::Backtab:
            press(Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), m_dialog->before);
            break;
        case Leave::ClickOnButton:
            QTest::mouseClick(m_dialog->next, Qt::LeftButton);
            // Counts from the dialog's creation, so this way of leaving can be used only once in a
            // test.
            QCOMPARE(m_dialog->nextClicks, 1);
            break;
        case Leave::Popup:
            // popup returns at once, so the menu is kept in a member to stay open until
            // returnToField or cleanup.
            m_menu = std::make_unique<QMenu>();
            m_menu->addAction(u"Undo"_s);
            // Opens at the field's lower left corner, so it does not lie over the text.
            m_menu->popup(m_dialog->field->mapToGlobal(QPoint(0, m_dialog->field->height())));
            QTRY_COMPARE(QApplication::activePopupWidget(), m_menu.get());
            break;
        case Leave::OtherWindow:
            m_otherWindow = std::make_unique<QWidget>();
            m_otherWindow->show();
            m_otherWindow->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_otherWindow.get()));
            // Makes sure the field has really lost the focus, or the check that nothing was
            // clamped would pass without testing anything.
            QVERIFY(!m_dialog->field->hasFocus());
            break;
        }
    }

    // Back from a popup or another window only: the other ways of leaving need no return.
    void returnToField(Leave leave)
    {
        // Needs the menu or window that leaveField made for the same value. It also checks that
        // the focus comes back to the field by itself, with no call to setFocus.
        if (leave == Leave::Popup) {
            m_menu->close();
            QTRY_COMPARE(QApplication::focusWidget(), m_dialog->field);
        } else if (leave == Leave::OtherWindow) {
            m_dialog->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_dialog));
            QCOMPARE(QApplication::focusWidget(), m_dialog->field);
        }
    }

    // Owned by the test object from init to cleanup, and null in between. Since each test gets a
    // new dialog, limits, text and click counts do not carry over.
    Fixture *m_dialog = nullptr;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QWidget> m_otherWindow;
    // What setBeepFunction handed back in init. Cleanup reinstalls it, even if the test has
    // changed the function again in the meantime.
    BeepFunction m_previousBeep = nullptr;

private Q_SLOTS:
    void init()
    {
        beeps = 0;
        m_previousBeep = setBeepFunction(countBeep);
        m_dialog = new Fixture;
        m_dialog->show();
        // Without a window manager on X11 nobody else activates the window.
        m_dialog->activateWindow();
        // Keys are sent to the focus widget, and there is none until the window is active.
        QVERIFY(QTest::qWaitForWindowActive(m_dialog));
    }

    void cleanup()
    {
        // The popup and the second window go before the dialog, so that nothing is open over it
        // when it is deleted.
        m_menu.reset();
        m_otherWindow.reset();
        delete m_dialog;
        m_dialog = nullptr;
        // Put back after the dialog is gone, so that a beep during its destruction would still
        // reach the counter.
        setBeepFunction(m_previousBeep);
        // Fails the test that left a window behind, such as a context menu that was not closed,
        // before it can take the focus from the next one.
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void initialState()
    {
        SpinEdit field;
        QCOMPARE(field.text(), u"0"_s);
        QCOMPARE(field.value(), 0.0);
        QCOMPARE(field.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        // Unwanted characters are refused while typing, not by a validator, which would also turn
        // away pasted text.
        QVERIFY(!field.validator());

        // The values are set by property name and read back through the getters, because
        // setProperty with a name the class does not declare would quietly make a dynamic property
        // and leave the field as it was.
        field.setProperty("MinValue", 1.0);
        field.setProperty("MaxValue", 100.0);
        field.setProperty("Increment", 5.0);
        QCOMPARE(field.minValue(), 1.0);
        QCOMPARE(field.maxValue(), 100.0);
        QCOMPARE(field.increment(), 5.0);
        field.setText(u"x"_s);
        // Text that cannot be read gives the minimum, here 1, and not zero.
        QCOMPARE(field.property("Value").toDouble(), 1.0);
    }

    void reading_data()
    {
        // A readable text is blanks, then at most one sign, then ASCII digits up to the end, with
        // a value that fits 32 bits. Anything else gives the minimum. The maximum plays no part in
        // reading, so "40000" is 40000 although the field's limit is 32000.
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("expected");

        QTest::newRow("zero") << u"0"_s << 0.0 << 0.0;
        QTest::newRow("plain") << u"123"_s << 0.0 << 123.0;
        QTest::newRow("leading blanks") << u"   42"_s << 0.0 << 42.0;
        QTest::newRow("plus sign") << u"+12"_s << 0.0 << 12.0;
        QTest::newRow("leading zeros") << u"0012"_s << 0.0 << 12.0;
        QTest::newRow("negative, not clamped") << u"-7"_s << 0.0 << -7.0;
        QTest::newRow("above maximum, not clamped") << u"40000"_s << 0.0 << 40000.0;
        QTest::newRow("blanks before sign") << u"  -3"_s << 0.0 << -3.0;
        QTest::newRow("int32 max") << u"2147483647"_s << 0.0 << 2147483647.0;
        QTest::newRow("int32 min") << u"-2147483648"_s << 0.0 << -2147483648.0;
        // The range is judged by the value and not by the number of digits: 22 digits are fine
        // when the leading ones are zeros.
        QTest::newRow("many leading zeros") << u"000000000000002147483647"_s << 0.0 << 2147483647.0;
        QTest::newRow("minus zero") << u"-0"_s << 0.0 << 0.0;
        // One past the range makes the text unreadable as a whole; it is neither cut to the
        // nearest limit nor wrapped round.
        QTest::newRow("int32 max + 1") << u"2147483648"_s << 0.0 << 0.0;
        QTest::newRow("int32 min - 1") << u"-2147483649"_s << 0.0 << 0.0;
        // The digits of 2^31 and one more: the reader must not stop counting at INT32_MIN.
        QTest::newRow("digits of int32 min, then a zero") << u"-21474836480"_s << 0.0 << 0.0;
        QTest::newRow("digits of int32 min, then more") << u"-2147483648123"_s << 0.0 << 0.0;
        QTest::newRow("eleven digits") << u"12345678901"_s << 0.0 << 0.0;
        QTest::newRow("empty") << QString() << 0.0 << 0.0;
        QTest::newRow("blanks only") << u"  "_s << 0.0 << 0.0;
        QTest::newRow("lone plus") << u"+"_s << 0.0 << 0.0;
        QTest::newRow("lone minus") << u"-"_s << 0.0 << 0.0;
        QTest::newRow("trailing minus") << u"5-"_s << 0.0 << 0.0;
        QTest::newRow("two signs") << u"--1"_s << 0.0 << 0.0;
        QTest::newRow("plus minus") << u"+-1"_s << 0.0 << 0.0;
        QTest::newRow("blank after sign") << u"- 3"_s << 0.0 << 0.0;
        QTest::newRow("trailing blank") << u"12 "_s << 0.0 << 0.0;
        QTest::newRow("inner blank") << u"1 2"_s << 0.0 << 0.0;
        QTest::newRow("leading tab") << u"\t5"_s << 0.0 << 0.0;
        QTest::newRow("decimal point") << u"1.0"_s << 0.0 << 0.0;
        QTest::newRow("exponent") << u"1e3"_s << 0.0 << 0.0;
        QTest::newRow("hexadecimal dollar") << u"$1F"_s << 0.0 << 0.0;
        QTest::newRow("hexadecimal 0x") << u"0x1F"_s << 0.0 << 0.0;
        // These count as digits in Unicode, so a reader built on a general digit test would let
        // them through.
        QTest::newRow("full-width digits") << u"\uFF11\uFF12"_s << 0.0 << 0.0;
        QTest::newRow("Arabic-Indic digit") << u"\u0663"_s << 0.0 << 0.0;
        // With a minimum of 5 a fallback can be told from a zero that was read. The row below is
        // the counterpart: 2 is readable and stays 2, even under that minimum.
        QTest::newRow("unreadable gives the minimum") << u"abc"_s << 5.0 << 5.0;
        QTest::newRow("readable ignores the minimum") << u"2"_s << 5.0 << 2.0;
    }

    void reading()
    {
        QFETCH(QString, text);
        QFETCH(double, minimum);
        QFETCH(double, expected);
        SpinEdit *field = m_dialog->field;
        field->setMinValue(minimum);
        field->setText(text);
        // Made after the text is set, so that it counts changes caused by reading, of which there
        // must be none.
        QSignalSpy changes(field, &SpinEdit::changed);

        QCOMPARE(field->value(), expected);
        QCOMPARE(field->property("Value").toDouble(), expected);
        // The static reader takes text and minimum directly and must agree with the field,
        // whichever way the value is asked for.
        QCOMPARE(SpinEdit::readValue(text, minimum), expected);
        QCOMPARE(field->text(), text);
        QCOMPARE(changes.count(), 0);
    }

    void typing_data()
    {
        // The field starts with "0", all of it selected. An accepted character therefore replaces
        // the zero, while a refused one leaves it standing.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("expectedBeeps");

        QTest::newRow("digits replace the selection") << u"123"_s << u"123"_s << 0;
        // The filter looks at one character at a time, so signs pass even where the result cannot
        // be read as a number.
        QTest::newRow("signs anywhere") << u"+5-"_s << u"+5-"_s << 0;
        QTest::newRow("letter") << u"a"_s << u"0"_s << 1;
        QTest::newRow("space") << u" "_s << u"0"_s << 1;
        QTest::newRow("full stop") << u"."_s << u"0"_s << 1;
        QTest::newRow("comma") << u","_s << u"0"_s << 1;
        // Traced: "1" replaces the zero, "x" beeps, "2" makes "12", "y" beeps. That is two beeps
        // and two changes from four characters.
        QTest::newRow("letters between digits") << u"1x2y"_s << u"12"_s << 2;
        QTest::newRow("accented letter") << u"\u00E9"_s << u"0"_s << 1;
        QTest::newRow("Arabic-Indic digit") << u"\u0663"_s << u"0"_s << 1;
        QTest::newRow("DEL deletes the selection") << u"\x7f"_s << QString() << 0;
    }

    // Every accepted character changes the text once; a refused one beeps and changes nothing.
    void typing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QFETCH(int, expectedBeeps);
        focusField();
        QSignalSpy changes(m_dialog->field, &SpinEdit::changed);

        type(typed);

        QCOMPARE(m_dialog->field->text(), expected);
        QCOMPARE(beeps, expectedBeeps);
        // A character either changes the text or beeps. "1x2y" has 4 characters and 2 beeps, so 2
        // changes; DEL has 1 and 0, so 1 change.
        QCOMPARE(changes.count(), typed.size() - expectedBeeps);
    }

    // A phone's keyboard, or a browser's hidden input element, commits each character as text.
    void typingThroughAnInputMethod_data() { typing_data(); }
    void typingThroughAnInputMethod()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QFETCH(int, expectedBeeps);
        if (typed.contains(QChar(0x7f)))
            QSKIP("Delete is a key, never committed text");
        // The selected zero matters here as well: the first committed character must replace it
        // just as a typed one does.
        focusField();
        QSignalSpy changes(m_dialog->field, &SpinEdit::changed);

        for (const QChar c : typed) {
            // Committed text arrives without a key press, so a filter that sat only in the key
            // handler would miss it. The rows are those of plain typing, and the results must be
            // the same.
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(m_dialog->field, &commit);
        }

        QCOMPARE(m_dialog->field->text(), expected);
        QCOMPARE(beeps, expectedBeeps);
        QCOMPARE(changes.count(), typed.size() - expectedBeeps);
    }

    // The beep itself, as the X server rings it: the seam above only shows it was asked for.
    void typingRingsTheXBell_data() { typing_data(); }
    void typingRingsTheXBell()
    {
#ifdef KRC_X11_BELL
        QFETCH(QString, typed);
        QFETCH(int, expectedBeeps);
        if (QGuiApplication::platformName() != u"xcb"_s)
            QSKIP("the X server's bell is heard on X11 only");
        // Opened before the first key, because it can hear only the bells rung after it has begun
        // to listen.
        XBellListener bell;
        QVERIFY2(bell.isListening(), "no XKB on the X server");
        // Takes the counter out so that the real beep rings. From here on the variable beeps
        // stands still, and only the listener can tell what happened.
        setBeepFunction(nullptr);
        focusField();

        type(typed);

        // rings first makes sure that the server has handled the application's requests, so no
        // waiting is needed here.
        QCOMPARE(bell.rings(), expectedBeeps);
#else
        QSKIP("the X server's bell is heard on X11 only");
#endif
    }

    void editingKeys_data()
    {
        // The columns describe the state before the keys: the text, what the clipboard holds, and
        // whether all is selected or the caret stands at the end. The last column counts changed
        // signals, which come only when the text really differs.
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("expectedChanges");

        // The character filter is for typing alone. Pasted text goes in with letters, blanks and
        // points, and is cut only at a line break.
        QTest::newRow("paste is not filtered")
                << u"12"_s << u"7 x.5"_s << true << QKeySequence(QKeySequence::Paste) << u"7 x.5"_s
                << 1;
        QTest::newRow("paste at the caret") << u"12"_s << u"345"_s << false
                                            << QKeySequence(QKeySequence::Paste) << u"12345"_s << 1;
        QTest::newRow("paste of nothing") << u"12"_s << QString() << false
                                          << QKeySequence(QKeySequence::Paste) << u"12"_s << 0;
        QTest::newRow("paste up to the first line feed")
                << u"12"_s << u"90\n"_s << true << QKeySequence(QKeySequence::Paste) << u"90"_s
                << 1;
        // What comes before the first CR or LF is "7", and it goes in at the caret behind "12",
        // giving "127".
        QTest::newRow("paste up to the first carriage return")
                << u"12"_s << u"7\r\n8"_s << false << QKeySequence(QKeySequence::Paste) << u"127"_s
                << 1;
        QTest::newRow("paste with Shift+Insert up to the first line break")
                << u"12"_s << u"45\n6\n"_s << true << QKeySequence(u"Shift+Ins"_s) << u"45"_s << 1;
        // The first line is empty but the paste still replaces the selection, so the text becomes
        // empty and one change is reported. In the next row nothing is selected, so nothing
        // changes.
        QTest::newRow("paste of an empty first line over a selection")
                << u"12"_s << u"\n5"_s << true << QKeySequence(QKeySequence::Paste) << QString()
                << 1;
        QTest::newRow("paste of an empty first line at the caret")
                << u"12"_s << u"\r\n5"_s << false << QKeySequence(QKeySequence::Paste) << u"12"_s
                << 0;
        QTest::newRow("cut") << u"12"_s << QString() << true << QKeySequence(QKeySequence::Cut)
                             << QString() << 1;
        QTest::newRow("cut without selection")
                << u"12"_s << QString() << false << QKeySequence(QKeySequence::Cut) << u"12"_s << 0;
        QTest::newRow("backspace")
                << u"12"_s << QString() << false << QKeySequence(Qt::Key_Backspace) << u"1"_s << 1;
        QTest::newRow("backspace on empty") << QString() << QString() << false
                                            << QKeySequence(Qt::Key_Backspace) << QString() << 0;
        QTest::newRow("delete at the end")
                << u"12"_s << QString() << false << QKeySequence(Qt::Key_Delete) << u"12"_s << 0;
        // Two changes: "1" becomes "12", and undo takes it back to "1".
        QTest::newRow("typing then undo")
                << u"1"_s << QString() << false << QKeySequence(u"2, Ctrl+Z"_s) << u"1"_s << 2;
        QTest::newRow("Alt with a digit is no typing")
                << u"12"_s << QString() << false << QKeySequence(u"Alt+7"_s) << u"12"_s << 0;
        // Typing 5 over a selected "5" leaves the same text, so nothing is reported although the
        // key was accepted.
        QTest::newRow("same digit over the selection")
                << u"5"_s << QString() << true << QKeySequence(Qt::Key_5) << u"5"_s << 0;
    }

    void editingKeys()
    {
        QFETCH(QString, initial);
        QFETCH(QString, clipboard);
        QFETCH(bool, selectAll);
        QFETCH(QKeySequence, keys);
        QFETCH(QString, expected);
        QFETCH(int, expectedChanges);
        SpinEdit *field = m_dialog->field;
        // Set before the spy exists, so this change is not counted.
        field->setText(initial);
        focusField();
        // Getting the focus has already selected the text. Dropping the selection leaves the caret
        // at the end, which the rows for Backspace and for pasting at the caret build on.
        if (selectAll)
            field->selectAll();
        else
            field->deselect();
        // Set for rows without a paste too, with an empty text, so that nothing from an earlier
        // row or another program remains on the clipboard.
        QApplication::clipboard()->setText(clipboard);
        QSignalSpy changes(field, &SpinEdit::changed);

        // Plays the chords of the sequence one after another, so "2, Ctrl+Z" types the digit and
        // then undoes it.
        QTest::keySequence(QApplication::focusWidget(), keys);

        QCOMPARE(field->text(), expected);
        QCOMPARE(changes.count(), expectedChanges);
        QCOMPARE(beeps, 0);
    }

    // The context menu's Paste and X11's middle-button paste take the first line too.
    void pasteFromTheContextMenu()
    {
        SpinEdit *field = m_dialog->field;
        field->setText(u"12"_s);
        focusField();
        field->selectAll();
        QApplication::clipboard()->setText(u"90\r\n"_s);
        QSignalSpy changes(field, &SpinEdit::changed);
        // A right click through the window, as the platform delivers it, asks for the menu on the
        // press or on the release as the platform has it.
        const QPoint at(field->width() / 3, field->height() / 2);
        // The same point in screen coordinates, kept so that the menu's position can be compared
        // with it later.
        const QPoint clicked = field->mapToGlobal(at);
        QTest::mouseClick(m_dialog->windowHandle(), Qt::RightButton, {},
                          field->mapTo(m_dialog, at));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // Whichever of press and release opened the menu, it must be up by now; the pointer is
        // null if there is no popup or it is not a menu.
        QVERIFY(menu);
        // At the pointer, down and to the right, where the screen leaves the menu room for that;
        // a field at the screen's corner could not tell the pointer from the corner.
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        const QRect screen = field->screen()->availableGeometry();
        // A precondition of the position check: if the menu did not fit at the pointer, it would
        // be moved and the comparison below would fail for the wrong reason.
        QVERIFY(screen.contains(QRect(clicked, menu->size())));
        QVERIFY((clicked - screen.topLeft()).manhattanLength() > 100);
        QTRY_COMPARE(menu->geometry().topLeft(), clicked);
        const QList<QAction *> actions = menu->actions();
        // Only the beginning is compared, since the entry's text may go on with its shortcut.
        const auto paste = std::find_if(actions.cbegin(), actions.cend(), [](QAction *action) {
            return action->text().startsWith(u"&Paste"_s);
        });
        QVERIFY(paste != actions.cend());
        (*paste)->trigger();
        // Triggering an action from code does not close the menu, and an open popup would go on
        // taking the input.
        menu->close();
        QCOMPARE(field->text(), u"90"_s);
        QCOMPARE(field->value(), 90.0);
        // Replacing the selected "12" by "90" counts as one change, not as a removal followed by
        // an insertion.
        QCOMPARE(changes.count(), 1);
    }

    void dropUpToTheFirstLineBreak()
    {
        SpinEdit *field = m_dialog->field;
        field->setText(QString());
        // The events hold only a pointer to this object, so it has to live until both have been
        // delivered.
        QMimeData dragged;
        dragged.setText(u"31\n2"_s);
        QSignalSpy changes(field, &SpinEdit::changed);
        const QPoint at(4, field->height() / 2);
        // A drop follows a drag that has entered the widget, so the enter event is sent first, as
        // in a real drag.
        QDragEnterEvent enter(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &enter);
        QDropEvent drop(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &drop);
        QVERIFY(drop.isAccepted());
        // The part behind the line break is dropped, as with a paste.
        QCOMPARE(field->text(), u"31"_s);
        QCOMPARE(changes.count(), 1);
    }

    void pasteTheSelectionWithTheMiddleButton()
    {
        // The selection is a second clipboard that X11 has and other platforms may lack.
        if (!QApplication::clipboard()->supportsSelection())
            QSKIP("the platform has no selection to paste");
        SpinEdit *field = m_dialog->field;
        field->setText(QString());
        focusField();
        // Goes into the selection and not the ordinary clipboard, which the middle button does not
        // read.
        QApplication::clipboard()->setText(u"45\n6"_s, QClipboard::Selection);
        QSignalSpy changes(field, &SpinEdit::changed);
        QTest::mouseClick(field, Qt::MiddleButton, Qt::NoModifier, QPoint(4, field->height() / 2));
        QCOMPARE(field->text(), u"45"_s);
        QCOMPARE(changes.count(), 1);
    }

    void settingTheTextFiresOncePerChange()
    {
        SpinEdit *field = m_dialog->field;
        QSignalSpy changes(field, &SpinEdit::changed);
        // The field already holds "0", so setting it again must stay silent.
        field->setText(u"0"_s);
        QCOMPARE(changes.count(), 0);
        field->setText(u"7"_s);
        QCOMPARE(changes.count(), 1);
        field->clear();
        QCOMPARE(changes.count(), 2);
    }

    void enterAndEscape_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("nextEnabled");
        QTest::addColumn<int>("expectedNextClicks");
        QTest::addColumn<int>("expectedCancelClicks");

        QTest::newRow("Return") << Qt::Key_Return << Qt::KeyboardModifiers() << true << 1 << 0;
        QTest::newRow("keypad Enter")
                << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier) << true << 1 << 0;
        QTest::newRow("Return, default button disabled")
                << Qt::Key_Return << Qt::KeyboardModifiers() << false << 0 << 0;
        // QDialog takes Return for its default button only without a modifier, so with Shift the
        // key must have no effect at all.
        QTest::newRow("Shift+Return")
                << Qt::Key_Return << Qt::KeyboardModifiers(Qt::ShiftModifier) << true << 0 << 0;
        QTest::newRow("Escape") << Qt::Key_Escape << Qt::KeyboardModifiers() << true << 0 << 1;
    }

    // The keys reach the dialog's buttons; the field keeps the focus and its text as typed.
    void enterAndEscape()
    {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, nextEnabled);
        QFETCH(int, expectedNextClicks);
        QFETCH(int, expectedCancelClicks);
        SpinEdit *field = m_dialog->field;
        // The limit lies below the 150 typed next. Enter does not leave the field, so the button's
        // handler must read 150 and not 100.
        field->setMaxValue(100);
        m_dialog->next->setEnabled(nextEnabled);
        focusField();
        type(u"150"_s);
        // The spies start after typing, so they see only what the tested key causes.
        QSignalSpy changes(field, &SpinEdit::changed);
        QSignalSpy finished(field, &QLineEdit::editingFinished);
        QSignalSpy returnPressed(field, &QLineEdit::returnPressed);

        press(key, modifiers);

        QCOMPARE(m_dialog->nextClicks, expectedNextClicks);
        QCOMPARE(m_dialog->cancelClicks, expectedCancelClicks);
        if (expectedNextClicks > 0)
            QCOMPARE(m_dialog->valueAtNext, 150.0);
        // The focus must stay put: moving it to a button would count as leaving and clamp the text
        // to 100.
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(field->text(), u"150"_s);
        QVERIFY(!field->hasSelectedText());
        QCOMPARE(changes.count(), 0);
        // The line edit's own signals stay silent as well, so code connected to them would not
        // hear of Enter in this field.
        QCOMPARE(finished.count(), 0);
        QCOMPARE(returnPressed.count(), 0);
        QCOMPARE(beeps, 0);
    }

    void stepping_data()
    {
        // A step reads the text, taking the minimum if it is unreadable, adds or subtracts the
        // increment, and clamps the result to the limits unless they are equal. Up from "40000"
        // gives 40001, clamped to 32000; down from "abc" gives 0 - 1, clamped to 0.
        QTest::addColumn<QString>("initial");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("increment");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QString>("expected");

        QTest::newRow("up") << u"5"_s << 0.0 << 32000.0 << 1.0 << Qt::Key_Up << u"6"_s;
        QTest::newRow("down") << u"5"_s << 0.0 << 32000.0 << 1.0 << Qt::Key_Down << u"4"_s;
        QTest::newRow("up at the maximum")
                << u"32000"_s << 0.0 << 32000.0 << 1.0 << Qt::Key_Up << u"32000"_s;
        QTest::newRow("up at a percentage maximum")
                << u"100"_s << 0.0 << 100.0 << 1.0 << Qt::Key_Up << u"100"_s;
        QTest::newRow("down at the minimum")
                << u"0"_s << 0.0 << 100.0 << 1.0 << Qt::Key_Down << u"0"_s;
        QTest::newRow("up on empty") << QString() << 0.0 << 100.0 << 1.0 << Qt::Key_Up << u"1"_s;
        QTest::newRow("down on unreadable")
                << u"abc"_s << 0.0 << 100.0 << 1.0 << Qt::Key_Down << u"0"_s;
        QTest::newRow("up above the maximum")
                << u"40000"_s << 0.0 << 32000.0 << 1.0 << Qt::Key_Up << u"32000"_s;
        QTest::newRow("down below the minimum")
                << u"-5"_s << 0.0 << 100.0 << 1.0 << Qt::Key_Down << u"0"_s;
        // The result is written as a plain number, so "0012" steps to "13" and the zeros are lost.
        QTest::newRow("leading zeros rewritten")
                << u"0012"_s << 0.0 << 100.0 << 1.0 << Qt::Key_Up << u"13"_s;
        // 100 + 1 is clamped back to 100, but the text goes from "+100" to "100". It is the text
        // that counts, so this reports a change although the value is the same.
        QTest::newRow("plus sign rewritten at the maximum")
                << u"+100"_s << 0.0 << 100.0 << 1.0 << Qt::Key_Up << u"100"_s;
        QTest::newRow("increment of five") << u"3"_s << 0.0 << 100.0 << 5.0 << Qt::Key_Up << u"8"_s;
        QTest::newRow("equal limits: no limits")
                << u"-5"_s << 0.0 << 0.0 << 1.0 << Qt::Key_Down << u"-6"_s;
        // The sum is kept outside the 32-bit range that reading is bound to, so it must not wrap
        // round. The text it leaves behind is one that the reader no longer accepts.
        QTest::newRow("equal limits: past the 32-bit range")
                << u"2147483647"_s << 0.0 << 0.0 << 1.0 << Qt::Key_Up << u"2147483648"_s;
        // Both limits are 3, yet 0 is not raised to 3: equal limits mean no limits. It also pins
        // the text of zero to "0", without a sign.
        QTest::newRow("to zero from below, no limits")
                << u"-1"_s << 3.0 << 3.0 << 1.0 << Qt::Key_Up << u"0"_s;
    }

    // A step changes the text at most once and fires only when it did; the key never moves the
    // caret or reaches the dialog.
    void stepping()
    {
        QFETCH(QString, initial);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, increment);
        QFETCH(Qt::Key, key);
        QFETCH(QString, expected);
        SpinEdit *field = m_dialog->field;
        field->setMinValue(minimum);
        field->setMaxValue(maximum);
        field->setIncrement(increment);
        field->setText(initial);
        focusField();
        // Drops the selection made by the focus and puts the caret inside the text, where a move
        // by the line edit's own key handling would show.
        field->setCursorPosition(1);
        QSignalSpy changes(field, &SpinEdit::changed);

        press(key);

        QCOMPARE(field->text(), expected);
        // When the text stays the same nothing may be reported and, as checked next, the caret
        // must still be at 1.
        QCOMPARE(changes.count(), initial == expected ? 0 : 1);
        if (initial == expected)
            QCOMPARE(field->cursorPosition(), 1);
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(beeps, 0);
    }

    void clampingOnLeave_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Leave>("leave");
        QTest::addColumn<QString>("expected");

        // Only a text that can be read and lies outside the limits is rewritten. In-range text
        // keeps its zeros and signs, and unreadable text stays as the user left it.
        QTest::newRow("above the maximum") << u"40000"_s << Leave::Tab << u"32000"_s;
        QTest::newRow("negative") << u"-5"_s << Leave::Tab << u"0"_s;
        QTest::newRow("ten digits") << u"2147483647"_s << Leave::Tab << u"32000"_s;
        QTest::newRow("plus sign above the maximum") << u"+40000"_s << Leave::Tab << u"32000"_s;
        QTest::newRow("in range") << u"123"_s << Leave::Tab << u"123"_s;
        QTest::newRow("at the maximum") << u"32000"_s << Leave::Tab << u"32000"_s;
        QTest::newRow("empty") << QString() << Leave::Tab << QString();
        QTest::newRow("leading zeros") << u"0012"_s << Leave::Tab << u"0012"_s;
        QTest::newRow("plus sign") << u"+12"_s << Leave::Tab << u"+12"_s;
        QTest::newRow("trailing minus") << u"5-"_s << Leave::Tab << u"5-"_s;
        QTest::newRow("two minus signs") << u"--1"_s << Leave::Tab << u"--1"_s;
        // Larger than the maximum, but too large to be read at all, so it stays, while the ten
        // digits of 2147483647 can be read and become 32000.
        QTest::newRow("eleven digits") << u"12345678901"_s << Leave::Tab << u"12345678901"_s;
        QTest::newRow("Shift+Tab, negative") << u"-5"_s << Leave::Backtab << u"0"_s;
        QTest::newRow("click on a button, above the maximum")
                << u"40000"_s << Leave::ClickOnButton << u"32000"_s;
        QTest::newRow("click on a button, in range")
                << u"123"_s << Leave::ClickOnButton << u"123"_s;
        // The user is still editing: the field has not been left within the window.
        QTest::newRow("context menu, above the maximum")
                << u"40000"_s << Leave::Popup << u"40000"_s;
        QTest::newRow("other window, negative") << u"-5"_s << Leave::OtherWindow << u"-5"_s;
    }

    void clampingOnLeave()
    {
        QFETCH(QString, typed);
        QFETCH(Leave, leave);
        QFETCH(QString, expected);
        SpinEdit *field = m_dialog->field;
        focusField();
        // Removes the selected zero first, so that the row with nothing typed really leaves an
        // empty field.
        press(Qt::Key_Backspace);
        type(typed);
        QCOMPARE(field->text(), typed);
        // Counts from here, so a clamped text gives exactly one change and an untouched one gives
        // none.
        QSignalSpy changes(field, &SpinEdit::changed);

        leaveField(leave);

        QCOMPARE(field->text(), expected);
        QCOMPARE(changes.count(), typed == expected ? 0 : 1);
        // A click reaches the button's handler only after the field has been left.
        if (leave == Leave::ClickOnButton)
            QCOMPARE(m_dialog->valueAtNext, expected.toDouble());
        // Does something only after a popup or another window, where it checks that the focus
        // finds its way back to the field.
        returnToField(leave);
    }

    void selectionOnFocus_data()
    {
        QTest::addColumn<FocusBy>("by");
        QTest::addColumn<bool>("selectsAll");

        QTest::newRow("Tab") << FocusBy::Tab << true;
        QTest::newRow("Shift+Tab") << FocusBy::Backtab << true;
        QTest::newRow("set by the program") << FocusBy::Other << true;
        QTest::newRow("label's access key") << FocusBy::Shortcut << true;
        QTest::newRow("press on the step button") << FocusBy::StepButtonPress << true;
        QTest::newRow("click into the text") << FocusBy::MouseIntoText << false;
        QTest::newRow("back from a context menu") << FocusBy::BackFromPopup << false;
        QTest::newRow("back from another window") << FocusBy::BackFromOtherWindow << false;
    }

    void selectionOnFocus()
    {
        QFETCH(FocusBy, by);
        QFETCH(bool, selectsAll);
        SpinEdit *field = m_dialog->field;
        // At the maximum, so that the press on the step button leaves the text alone.
        field->setText(u"32000"_s);
        QSignalSpy changes(field, &SpinEdit::changed);
        // Catches a selection that is made and undone again, which a look at the final state would
        // miss.
        QSignalSpy selectionChanges(field, &QLineEdit::selectionChanged);

        switch (by) {
        case FocusBy::Tab:
            m_dialog->before->setFocus();
            press(Qt::Key_Tab);
            break;
        case FocusBy::Backtab:
            m_dialog->after->setFocus();
            press(Qt::Key_Backtab, Qt::ShiftModifier);
            break;
        case FocusBy::Other: field->setFocus(); break;
        case FocusBy::Shortcut:
            m_dialog->before->setFocus();
            // The access key comes from the "&Count" label, whose buddy is the field.
            press(Qt::Key_C, Qt::AltModifier);
            break;
        case FocusBy::StepButtonPress:
            // The point (2, 2) lies in the up half, where a step at the maximum changes nothing.
            // The click is there for the focus alone.
            QTest::mouseClick(stepButton(), Qt::LeftButton, {}, buttonPoint(2, 2));
            break;
        case FocusBy::MouseIntoText:
            // Aims at the caret, a spot that surely belongs to the text and not to the step button
            // or the frame.
            QTest::mouseClick(field, Qt::LeftButton, {}, cursorRect(field).center());
            break;
        case FocusBy::BackFromPopup:
        case FocusBy::BackFromOtherWindow: {
            QTest::mouseClick(field, Qt::LeftButton, {}, cursorRect(field).center());
            // Two is neither end of "32000", so a caret that was reset while the focus was away
            // would be noticed.
            field->setCursorPosition(2);
            const Leave leave = by == FocusBy::BackFromPopup ? Leave::Popup : Leave::OtherWindow;
            leaveField(leave);
            returnToField(leave);
            QCOMPARE(field->cursorPosition(), 2);
            break;
        }
        }

        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(field->selectedText(), selectsAll ? u"32000"_s : QString());
        // Not even for a moment: a selection made and dropped again would still have been made.
        if (!selectsAll)
            QCOMPARE(selectionChanges.count(), 0);
        QCOMPARE(field->text(), u"32000"_s);
        QCOMPARE(changes.count(), 0);
    }

    void stepButtonHalves_data()
    {
        // With side s, a point is in the up half when x + y is less than s - 1, and a negative
        // coordinate n stands for s + n. So (-2, 0) sums to s - 2 and steps up, (-1, 1) sums to s
        // and steps down, and (-5, 4) sums to s - 1, on the diagonal, which also steps down.
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<QString>("expected");

        const Qt::MouseButton left = Qt::LeftButton;
        QTest::newRow("upper-left corner") << left << 0 << 0 << u"51"_s;
        QTest::newRow("lower-right corner") << left << -1 << -1 << u"49"_s;
        QTest::newRow("upper edge, left of the diagonal") << left << -2 << 0 << u"51"_s;
        QTest::newRow("right edge, below the diagonal") << left << -1 << 1 << u"49"_s;
        QTest::newRow("left edge, above the diagonal") << left << 0 << -2 << u"51"_s;
        QTest::newRow("lower edge, right of the diagonal") << left << 1 << -1 << u"49"_s;
        QTest::newRow("upper-right quarter, above") << left << -5 << 3 << u"51"_s;
        QTest::newRow("upper-right quarter, below") << left << -4 << 4 << u"49"_s;
        // A pixel whose centre lies on the diagonal belongs to the down half.
        QTest::newRow("lower-left corner, on the diagonal") << left << 0 << -1 << u"49"_s;
        QTest::newRow("upper-right corner, on the diagonal") << left << -1 << 0 << u"49"_s;
        QTest::newRow("upper-right quarter, on the diagonal") << left << -5 << 4 << u"49"_s;
        // Only the left button steps.
        QTest::newRow("right button, up half") << Qt::RightButton << 2 << 2 << u"50"_s;
        QTest::newRow("right button, down half") << Qt::RightButton << -2 << -2 << u"50"_s;
        QTest::newRow("middle button, up half") << Qt::MiddleButton << 2 << 2 << u"50"_s;
        QTest::newRow("middle button, down half") << Qt::MiddleButton << -2 << -2 << u"50"_s;
    }

    void stepButtonHalves()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(QString, expected);
        SpinEdit *field = m_dialog->field;
        // Far from both limits, so a step either way shows in the text.
        field->setText(u"50"_s);
        QSignalSpy changes(field, &SpinEdit::changed);

        // Through the window, as the platform delivers a click: Qt then also asks for a context
        // menu, on the press or on the release as the platform has it. The button opens none.
        const QPoint at = stepButton()->mapTo(m_dialog, buttonPoint(x, y));
        QTest::mousePress(m_dialog->windowHandle(), button, {}, at);
        // Checked after the press and again after the release, because a context menu may be asked
        // for at either moment.
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        QTest::mouseRelease(m_dialog->windowHandle(), button, {}, at);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);

        QCOMPARE(field->text(), expected);
        QCOMPARE(changes.count(), expected == u"50"_s ? 0 : 1);
        // A press with any of the tried buttons gives the field the focus, even when it does not
        // step.
        QCOMPARE(QApplication::focusWidget(), field);
        // Releasing the button must stop the repeat, or the field would go on stepping by itself.
        QVERIFY(!repeatTimer()->isActive());
    }

    void stepButtonGeometry()
    {
        SpinEdit *field = m_dialog->field;
        const QRect button = stepButton()->geometry();
        QCOMPARE(button.width(), button.height());
        QVERIFY(field->rect().contains(button));
        // Leaves a few pixels for the frame: the button must sit at the right edge and fill nearly
        // the whole height.
        QVERIFY(button.right() >= field->width() - 4);
        QVERIFY(button.height() >= field->height() - 6);

        // Text never runs under the button.
        focusField();
        // Sixty digits are wider than the field, so the text has to scroll to keep the caret in
        // view.
        field->setText(QString(60, u'8'));
        field->end(false);
        field->grab(); // the line edit scrolls its text when it paints
        QVERIFY(cursorRect(field).center().x() < button.left());
    }

    void heightFollowsTheFont_data()
    {
        // storedHeight is what a layout asks for, and it must have no effect: the first two rows
        // ask for 18 and 30 with the same font and expect the same height.
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<int>("storedHeight");
        QTest::newRow("window font, short layout height") << 11 << 18;
        QTest::newRow("window font, tall layout height") << 11 << 30;
        QTest::newRow("heading size") << 20 << 21;
        QTest::newRow("font with leading") << 16 << 21;
        QTest::newRow("small font") << 8 << 21;
    }

    void heightFollowsTheFont()
    {
        QFETCH(int, pixelSize);
        QFETCH(int, storedHeight);
        SpinEdit *field = m_dialog->field;
        // Out of the layout, so that only the geometry given here applies.
        field->setParent(nullptr);
        // Changing the parent takes the field out of the dialog's layout, and the second call
        // brings it back as a plain child. It also hides the field, hence the show below.
        field->setParent(m_dialog);
        const QFont font = windowFont(pixelSize);
        field->setFont(font);
        field->setGeometry(272, 240, 121, storedHeight);
        field->show();

        // The window font's line of 13 pixels takes a field of 21 at 96 dots per inch.
        QCOMPARE(field->logicalDpiY(), 96);
        // The frame and margins add a fixed 21 - 13 = 8 pixels to the line. A font with a line
        // spacing of 20 would give 28.
        const int expected = QFontMetrics(font).lineSpacing() + 21 - 13;
        QCOMPARE(field->height(), expected);
        QCOMPARE(field->sizeHint().height(), expected);
        // The field grows or shrinks at its lower edge; its top stays where the layout put it.
        QCOMPARE(field->y(), 240);
        QCOMPARE(stepButton()->height(), stepButton()->width());
        QVERIFY(stepButton()->geometry().bottom() < expected);
    }

    // Timers never fire early but may fire late on a busy machine, so the times between steps
    // are checked from below only; the constants themselves are read from the timer.
    void autoRepeat()
    {
        SpinEdit *field = m_dialog->field;
        field->setText(u"50"_s);
        QTimer *timer = repeatTimer();
        QVERIFY(!timer->isActive());
        QElapsedTimer clock;
        QList<qint64> stepTimes;
        // Notes when each step came, counted from just before the press.
        connect(field, &SpinEdit::changed, field, [&] { stepTimes.append(clock.elapsed()); });

        clock.start();
        QTest::mousePress(stepButton(), Qt::LeftButton, {}, buttonPoint(2, 2));
        // The first step comes with the press itself, not after the first delay.
        QCOMPARE(stepTimes.size(), 1);
        QCOMPARE(field->text(), u"51"_s);
        QVERIFY(timer->isActive());
        // The longer first wait keeps a short click from stepping twice; after the first repeat
        // the timer goes over to 100.
        QCOMPARE(timer->interval(), 400);

        QTRY_VERIFY(stepTimes.size() >= 2);
        QCOMPARE(timer->interval(), 100);
        // Four steps are needed to have two gaps at the faster rate: the press, the step after the
        // long wait, and two more.
        QTRY_VERIFY(stepTimes.size() >= 4);
        QTest::mouseRelease(stepButton(), Qt::LeftButton, {}, buttonPoint(2, 2));
        QVERIFY(!timer->isActive());

        // Timer granularity allows a millisecond or so either way.
        QVERIFY2(stepTimes.at(1) >= 398, qPrintable(QString::number(stepTimes.at(1))));
        for (qsizetype i = 2; i < stepTimes.size(); ++i)
            QVERIFY2(stepTimes.at(i) - stepTimes.at(i - 1) >= 98,
                     qPrintable(QString::number(stepTimes.at(i) - stepTimes.at(i - 1))));
        // Each recorded step added one, the press included, so four steps from 50 give "54".
        QCOMPARE(field->text(), QString::number(50 + stepTimes.size()));
    }

    void autoRepeatEnds_data()
    {
        QTest::addColumn<HoldEnd>("end");
        QTest::newRow("pointer leaves the half") << HoldEnd::PointerLeavesTheHalf;
        QTest::newRow("Enter hides the field") << HoldEnd::EnterHidesTheField;
        QTest::newRow("field disabled") << HoldEnd::FieldDisabled;
    }

    // The button is still held down, but the field steps no more.
    void autoRepeatEnds()
    {
        QFETCH(HoldEnd, end);
        SpinEdit *field = m_dialog->field;
        field->setText(u"50"_s);
        QTimer *timer = repeatTimer();
        // As the wizard's Next does on a page change.
        connect(m_dialog->next, &QPushButton::clicked, field, &QWidget::hide);

        // The focus goes to the field with the press, which is why Enter reaches the dialog in one
        // of the cases below.
        QTest::mousePress(stepButton(), Qt::LeftButton, {}, buttonPoint(-2, -2));
        QCOMPARE(field->text(), u"49"_s);
        QVERIFY(timer->isActive());
        switch (end) {
        case HoldEnd::PointerLeavesTheHalf:
            // A move within the down half must keep the repeat going; only crossing into the up
            // half, at (1, 1), ends it.
            QTest::mouseMove(stepButton(), buttonPoint(-3, -3));
            QVERIFY(timer->isActive());
            QTest::mouseMove(stepButton(), buttonPoint(1, 1));
            break;
        case HoldEnd::EnterHidesTheField:
            // The field passes Enter on to the dialog, Next is clicked, and its handler hides the
            // field while the mouse button is still down.
            press(Qt::Key_Return);
            QCOMPARE(m_dialog->nextClicks, 1);
            QVERIFY(!field->isVisible());
            break;
        case HoldEnd::FieldDisabled: field->setEnabled(false); break;
        }
        QVERIFY(!timer->isActive());
        QSignalSpy changes(field, &SpinEdit::changed);
        // Waits longer than two intervals, 1000 ms when the interval is still at 400, and must
        // time out: a timer started again after the first check would step within that time.
        QVERIFY(!changes.wait(2 * repeatTimer()->interval() + 200));
        QCOMPARE(field->text(), u"49"_s);
    }
};

// Provides main with a QApplication, which the widgets need before the first of them is made.
QTEST_MAIN(TestSpinEdit)
#include "tst_spinedit.moc"
