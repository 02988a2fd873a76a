#include "wizard/SpinEdit.h"

#include "wizard/Beep.h"
#include "wizard/WholeNumber.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int firstRepeatDelayMs = 400;
constexpr int repeatIntervalMs = 100;

// Characters at or above the space are refused unless they make up a number; DEL comes with the
// Delete key on some platforms and, like the codes below 32, is an editing key, not text.
bool isRefusedCharacter(QChar c)
{
    const char16_t code = c.unicode();
    if (code < u' ' || code == 0x7f)
        return false;
    return !((code >= u'0' && code <= u'9') || code == u'+' || code == u'-');
}

bool isRefusedKey(const QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    // Ctrl and Ctrl+Shift never insert their text (they are shortcuts such as Ctrl+A).
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if ((modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        && text.front().category() != QChar::Other_Format)
        return false;
    return std::any_of(text.cbegin(), text.cend(), isRefusedCharacter);
}

} // namespace

// The square step button inside the right end of the field. The diagonal from its lower-left to
// its upper-right corner parts the up half (upper left) from the down half (lower right).
class SpinEdit::StepButton final : public QWidget
{
    Q_DISABLE_COPY_MOVE(StepButton)

public:
    explicit StepButton(SpinEdit *field) : QWidget(field), m_field(field)
    {
        setObjectName(QStringLiteral("stepButton"));
        setCursor(Qt::ArrowCursor);
        m_repeatTimer->setObjectName(QStringLiteral("repeatTimer"));
        m_repeatTimer->setSingleShot(true);
        // A precise timer never fires early, so the 400 ms and 100 ms are lower bounds.
        m_repeatTimer->setTimerType(Qt::PreciseTimer);
        connect(m_repeatTimer, &QTimer::timeout, this, &StepButton::repeat);
    }

    // +1 for the up half, -1 for the down half, 0 outside the button. A pixel belongs to the up
    // half when its centre lies above the diagonal.
    int directionAt(QPointF position) const
    {
        const qreal side = width();
        if (position.x() < 0 || position.y() < 0 || position.x() >= side || position.y() >= side)
            return 0;
        return std::floor(position.x()) + std::floor(position.y()) + 1 < side ? 1 : -1;
    }

protected:
    void paintEvent(QPaintEvent *) override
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

    void mousePressEvent(QMouseEvent *event) override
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

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (m_heldDirection != 0 && directionAt(event->position()) != m_heldDirection)
            release();
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            release();
    }

    void hideEvent(QHideEvent *) override { release(); }

    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange && !isEnabled())
            release();
        QWidget::changeEvent(event);
    }

private:
    void repeat()
    {
        m_field->step(m_heldDirection);
        // The change the step fired may have ended the hold (the field disabled or hidden).
        if (m_heldDirection != 0)
            m_repeatTimer->start(repeatIntervalMs);
    }

    void release()
    {
        m_repeatTimer->stop();
        if (m_heldDirection != 0) {
            m_heldDirection = 0;
            update();
        }
    }

    SpinEdit *m_field;
    QTimer *m_repeatTimer = new QTimer(this);
    int m_heldDirection = 0;
};

SpinEdit::SpinEdit(QWidget *parent)
    : QLineEdit(QStringLiteral("0"), parent),
      m_announcedText(text()),
      m_stepButton(new StepButton(this))
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Without an input method every typed character arrives as a key press, where refused
    // characters are caught.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    connect(this, &QLineEdit::textChanged, this, &SpinEdit::onTextChanged);
    updateGeometryFromFont();
}

double SpinEdit::value() const
{
    return readValue(text(), m_minValue);
}

double SpinEdit::readValue(const QString &text, double minimum)
{
    const std::optional<std::int32_t> number
            = readWholeNumber(std::u16string_view(QStringView(text).utf16(), text.size()));
    return number ? *number : minimum;
}

QSize SpinEdit::sizeHint() const
{
    return {QLineEdit::sizeHint().width(), lineHeight()};
}

QSize SpinEdit::minimumSizeHint() const
{
    return {QLineEdit::minimumSizeHint().width(), lineHeight()};
}

void SpinEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up: step(1); return;
    case Qt::Key_Down: step(-1); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Left to the window's default and cancel buttons. QLineEdit would announce an edit it
        // has not finished.
        event->ignore();
        return;
    default: break;
    }
    // Alt with a character is a window's access key, never typing (Ctrl+Alt is AltGr on Windows).
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if ((modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier)
        && !event->text().isEmpty()) {
        event->ignore();
        return;
    }
    if (isRefusedKey(event)) {
        beep();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SpinEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    switch (event->reason()) {
    case Qt::MouseFocusReason: m_focusFromPress = true; break;
    // Coming back from a context menu or another window is no new visit to the field.
    case Qt::PopupFocusReason:
    case Qt::ActiveWindowFocusReason: break;
    default: selectAll(); break;
    }
}

void SpinEdit::focusOutEvent(QFocusEvent *event)
{
    m_focusFromPress = false;
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
        const double number = value();
        if (clampToRange(number, m_minValue, m_maxValue) != number)
            writeNumber(number);
    }
    QLineEdit::focusOutEvent(event);
}

void SpinEdit::mousePressEvent(QMouseEvent *event)
{
    m_focusFromPress = false;
    QLineEdit::mousePressEvent(event);
}

void SpinEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    placeStepButton();
}

void SpinEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateGeometryFromFont();
}

void SpinEdit::step(int direction)
{
    writeNumber(value() + direction * m_increment);
}

void SpinEdit::writeNumber(double number)
{
    // Adding zero turns a negative zero into "0" rather than "-0".
    const double whole = std::round(clampToRange(number, m_minValue, m_maxValue)) + 0.0;
    if (!std::isfinite(whole))
        return;
    const QString newText = QString::number(whole, 'f', 0);
    if (newText != text())
        setText(newText);
}

void SpinEdit::onTextChanged(const QString &text)
{
    if (text == m_announcedText)
        return;
    m_announcedText = text;
    emit changed();
}

void SpinEdit::stepButtonPressed(int direction)
{
    // The press has already given the field the focus unless the window could not take it.
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
    else if (m_focusFromPress)
        selectAll();
    m_focusFromPress = false;
    step(direction);
}

int SpinEdit::lineHeight() const
{
    // One line of text, leading included, with a two-pixel frame and a two-pixel gap above and
    // below it.
    return fontMetrics().lineSpacing() + 8;
}

void SpinEdit::updateGeometryFromFont()
{
    const int height = lineHeight();
    setFixedHeight(height);
    QStyleOptionFrame option;
    initStyleOption(&option);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    const int side = std::max(0, height - 2 * frame);
    setTextMargins(0, 0, side, 0);
    m_stepButton->resize(side, side);
    placeStepButton();
}

void SpinEdit::placeStepButton()
{
    const int side = m_stepButton->width();
    const int frame = (height() - side) / 2;
    m_stepButton->move(width() - frame - side, frame);
}
