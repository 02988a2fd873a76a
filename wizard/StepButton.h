#pragma once

#include "wizard/SpinEdit.h"

#include <QWidget>

class QTimer;

// The square step button inside the right end of the field. The diagonal from its lower-left to
// its upper-right corner parts the up half (upper left) from the down half (lower right).
class SpinEdit::StepButton final : public QWidget
{
    Q_DISABLE_COPY_MOVE(StepButton)

public:
    explicit StepButton(SpinEdit *field);

    // +1 for the up half, -1 for the down half, 0 outside the button. A pixel belongs to the up
    // half when its centre lies above the diagonal.
    int directionAt(QPointF position) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void repeat();
    void release();

    SpinEdit *m_field;
    QTimer *m_repeatTimer;
    int m_heldDirection = 0;
};
