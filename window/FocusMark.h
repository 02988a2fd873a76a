#pragma once

#include <QObject>

class QWidget;

// Fusion draws the focus mark only once the focus has moved by Tab, and a window forgets that each
// time it is shown. Page changes move the focus too, and a keyboard user needs the mark from the
// start: this keeps the window's mark shown.
class FocusMark final : public QObject
{
    Q_DISABLE_COPY_MOVE(FocusMark)

public:
    // Owned by the window.
    explicit FocusMark(QWidget &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
