#pragma once

#include <QObject>
#include <QSize>

class QWidget;

// Centres a window's frame on the screen where the window opens, once it is known how large the
// window manager has framed it, and keeps the frame's top left corner on the work area.
class ScreenCentre final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScreenCentre)

public:
    // Owned by the window.
    explicit ScreenCentre(QWidget *window);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void centre(bool mapped);

    QWidget *m_window;
    // The frame size the window was last centred for: a move that leaves the frame as it was
    // comes from the user, who may put the window where he likes.
    QSize m_centredFrame;
    bool m_shown = false;
};
