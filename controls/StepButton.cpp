#include "controls/StepButton.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QTimer>
#include <qdrawutil.h>

#include <cmath>

namespace {
constexpr int firstRepeatDelayMs = 400;
constexpr int repeatIntervalMs = 100;
} // namespace

StepButton::StepButton(QWidget *field) : QWidget(field), m_repeatTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("stepButton"));
    setCursor(Qt::ArrowCursor);
    m_repeatTimer->setObjectName(QStringLiteral("repeatTimer"));
    m_repeatTimer->setSingleShot(true);
    // A precise timer never fires early, so the 400 ms and 100 ms are lower bounds.
    m_repeatTimer->setTimerType(Qt::PreciseTimer);
    connect(m_repeatTimer, &QTimer::timeout, this, &StepButton::repeat);
}

int StepButton::directionAt(QPointF position) const
{
    const qreal side = width();
    if (position.x() < 0 || position.y() < 0 || position.x() >= side || position.y() >= side)
        return 0;
    return std::floor(position.x()) + std::floor(position.y()) + 1 < side ? 1 : -1;
}

void StepButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal side = width();
    const QPalette &colours = palette();
    painter.fillRect(rect(), colours.button());

    if (m_heldDirection != 0) {
        const QPolygonF upHalf {{0, 0}, {side, 0}, {0, side}};
        const QPolygonF downHalf {{side, 0}, {side, side}, {0, side}};
        painter.setPen(Qt::NoPen);
        painter.setBrush(colours.mid());
        painter.drawPolygon(m_heldDirection > 0 ? upHalf : downHalf);
    }
    painter.setPen(colours.color(QPalette::Mid));
    painter.drawLine(QPointF(0, side), QPointF(side, 0));

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.buttonText());
    const qreal half = side / 6;
    const QPointF up(side * 0.3, side * 0.3);
    painter.drawPolygon(QPolygonF {{up.x() - half, up.y() + half / 2},
                                   {up.x() + half, up.y() + half / 2},
                                   {up.x(), up.y() - half / 2}});
    const QPointF down(side * 0.7, side * 0.7);
    painter.drawPolygon(QPolygonF {{down.x() - half, down.y() - half / 2},
                                   {down.x() + half, down.y() - half / 2},
                                   {down.x(), down.y() + half / 2}});

    painter.setRenderHint(QPainter::Antialiasing, false);
    qDrawShadePanel(&painter, rect(), colours, m_heldDirection != 0, 1);
}

void StepButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int direction = directionAt(event->position());
    if (direction == 0)
        return;
    m_heldDirection = direction;
    update();
    m_repeatTimer->start(firstRepeatDelayMs);
    emit pressed(direction);
}

void StepButton::mouseMoveEvent(QMouseEvent *event)
{
    if (m_heldDirection != 0 && directionAt(event->position()) != m_heldDirection)
        release();
}

void StepButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        release();
}

// Unanswered, the request would reach the field, whose edit menu is for its text.
void StepButton::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
}

void StepButton::hideEvent(QHideEvent *)
{
    release();
}

void StepButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        release();
    QWidget::changeEvent(event);
}

void StepButton::repeat()
{
    emit repeated(m_heldDirection);
    // The step may have ended the hold (the field disabled or hidden by what its change set off).
    if (m_heldDirection != 0)
        m_repeatTimer->start(repeatIntervalMs);
}

void StepButton::release()
{
    m_repeatTimer->stop();
    if (m_heldDirection != 0) {
        m_heldDirection = 0;
        update();
    }
}
