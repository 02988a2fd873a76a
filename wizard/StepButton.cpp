#include "wizard/StepButton.h"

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

SpinEdit::StepButton::StepButton(SpinEdit *field)
    : QWidget(field), m_field(field), m_repeatTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("stepButton"));
    setCursor(Qt::ArrowCursor);
    m_repeatTimer->setObjectName(QStringLiteral("repeatTimer"));
    m_repeatTimer->setSingleShot(true);
    // A precise timer never fires early, so the 400 ms and 100 ms are lower bounds.
    m_repeatTimer->setTimerType(Qt::PreciseTimer);
    connect(m_repeatTimer, &QTimer::timeout, this, &StepButton::repeat);
}

int SpinEdit::StepButton::directionAt(QPointF position) const
{
    const qreal side = width();
    if (position.x() < 0 || position.y() < 0 || position.x() >= side || position.y() >= side)
        return 0;
    return std::floor(position.x()) + std::floor(position.y()) + 1 < side ? 1 : -1;
}

void SpinEdit::StepButton::paintEvent(QPaintEvent *)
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

void SpinEdit::StepButton::mousePressEvent(QMouseEvent *event)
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
    m_field->stepButtonPressed(direction);
}

void SpinEdit::StepButton::mouseMoveEvent(QMouseEvent *event)
{
    if (m_heldDirection != 0 && directionAt(event->position()) != m_heldDirection)
        release();
}

void SpinEdit::StepButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        release();
}

// Unanswered, the request would reach the field, whose edit menu is for its text.
void SpinEdit::StepButton::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
}

void SpinEdit::StepButton::hideEvent(QHideEvent *)
{
    release();
}

void SpinEdit::StepButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        release();
    QWidget::changeEvent(event);
}

void SpinEdit::StepButton::repeat()
{
    m_field->step(m_heldDirection);
    // The change the step fired may have ended the hold (the field disabled or hidden).
    if (m_heldDirection != 0)
        m_repeatTimer->start(repeatIntervalMs);
}

void SpinEdit::StepButton::release()
{
    m_repeatTimer->stop();
    if (m_heldDirection != 0) {
        m_heldDirection = 0;
        update();
    }
}
