#pragma once

#include "tests/WorkedExamples.h"
#include "wizard/MainForm.h"

#include <QKeyCombination>
#include <QString>
#include <QStringList>

#include <string_view>

class QLineEdit;
class QTestData;
class QWindow;
class SpinEdit;

// The columns of a data table of ratings: quality (int), counts (command, successes, failures,
// breaches), jumpShips (bool), percentages (DropShip, technology, support), number and letter (the
// result texts); a test may add more after them.
void addRatingColumns();
// A row of that table with the inputs and result texts of the named worked example.
QTestData &newWorkedExampleRow(std::string_view name);

// A fresh window per test, and the ways a user drives it: keys to the control that has the focus,
// text typed over a field's whole text, a quality chosen with the arrow keys.
class WizardFixture
{
protected:
    using Page = TForm1::Page;

    // For init() and cleanup(); closing checks that no top-level window is left over.
    void openWindow();
    void closeWindow();
    // Waits until the compositor has answered the window's last frame. Qt 6.4's Wayland client
    // can crash or lose its frame queue when a window is hidden or destroyed while that answer
    // arrives (fixed in Qt 6.5, where this returns at once); the program's own close waits
    // through window/WaylandFrameAnswer.h, as closeWindow() does. Here the window goes on being
    // used afterwards, so the update request is let through, and the window repaints.
    [[nodiscard]] static bool settleFrames(QWindow *window);

    // Stops the test run when the window has no control of that name and kind.
    template<typename T = QWidget> T *control(const QString &name) const
    {
        T *found = m_form->findChild<T *>(name);
        if (!found)
            qFatal("no control %s of the expected kind", qPrintable(name));
        return found;
    }
    // The control that has the focus, else the window.
    QWidget *focused() const;
    Page pageOnShow() const;
    // A field's text as a decimal whole number, or 0. The tests' texts hold only digits and signs,
    // so QString's reading and the field's agree on every one of them.
    static int number(const QLineEdit *field);
    // The Next rule of the layout for the page on show, read from the controls' texts and states
    // apart from the window's own code.
    bool nextRuleHolds() const;

    void press(QKeyCombination key);
    void press(const QString &keys);
    void type(const QString &text);
    // Replaces a visible field's text as a user does: focus it, select everything, type.
    void fill(SpinEdit *field, const QString &text);
    void chooseQuality(int index);
    // Gives the page on show the least input its Next rule accepts, where the rule does not hold.
    void acceptPage();
    // Walks forward from the page on show with the least input each page accepts, and gives that
    // input on the last page too when it is to be acceptable.
    void goToPage(Page page, bool acceptable = true);

    TForm1 *m_form = nullptr;
};
