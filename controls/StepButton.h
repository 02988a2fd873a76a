#pragma once

#include <QWidget>

class QTimer;

// The square step button inside the right end of a numeric field. The diagonal from its
// lower-left to its upper-right corner parts the up half (upper left) from the down half (lower
// right). Held down, it repeats its step until released.
class StepButton final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StepButton)

public:
    explicit StepButton(QWidget *field);

    // +1 for the up half, -1 for the down half, 0 outside the button. A pixel belongs to the up
    // half when its centre lies above the diagonal.
    int directionAt(QPointF position) const;

Q_SIGNALS:
    // A press on one half: +1 up, -1 down.
    void pressed(int direction);
    // The held half's step again, first after 400 ms, then every 100 ms.
    void repeated(int direction);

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

    QTimer *m_repeatTimer;
    int m_heldDirection = 0;
};
