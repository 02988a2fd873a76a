#pragma once

#include <QObject>

class QWidget;

// In a web page the screen is the page's viewport: where it is smaller than the window and a
// margin, the window is drawn at the largest scale below 1 at which it fits, again at every
// change of the viewport (a browser window made smaller or larger, a phone turned).
class ViewportFit final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ViewportFit)

public:
    // Owned by the window; made before its ScreenCentre, which then centres it at the new scale.
    explicit ViewportFit(QWidget *window);

private:
    void fit();

    QWidget *m_window;
};
