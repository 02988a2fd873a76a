#include "controls/SpinEdit.h"

#include "controls/Beep.h"
#include "controls/StepButton.h"
#include "controls/WholeNumber.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>

#ifdef Q_OS_WASM
#include <emscripten/val.h>

#include <string>
#endif

namespace {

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

// A one-line edit box on Windows takes a pasted text up to its first line break.
// QLineEdit keeps the break in its text, where it is not shown but makes the number unreadable.
QString firstLine(const QString &text)
{
    const auto lineBreak = std::find_if(text.cbegin(), text.cend(),
                                        [](QChar c) { return c == u'\r' || c == u'\n'; });
    return text.left(lineBreak - text.cbegin());
}

// A door around QLineEdit's edit menu (every Qt served). Its Paste calls QLineEdit::paste(), which
// is no virtual function, so the field takes the action over: this finds it and cuts it from
// QLineEdit. Qt 6.8 names the action "edit-paste". Qt 6.4 names none, but connects it by the
// slot's name, by which it is found there. Found neither way, Paste stays QLineEdit's own, which
// pastes every line of a text rather than its first.
QAction *takePasteAction(const QMenu *menu, QLineEdit *edit)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        bool isPaste = action->objectName() == u"edit-paste";
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        isPaste = isPaste || QObject::disconnect(action, SIGNAL(triggered()), edit, SLOT(paste()));
#endif
        if (isPaste) {
            QObject::disconnect(action, &QAction::triggered, edit, nullptr);
            return action;
        }
    }
    return nullptr;
}

} // namespace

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
    connect(m_stepButton, &StepButton::pressed, this, &SpinEdit::stepButtonPressed);
    connect(m_stepButton, &StepButton::repeated, this, &SpinEdit::step);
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
    if (event->matches(QKeySequence::Paste)) {
        if (!isReadOnly())
            pasteFrom(QClipboard::Clipboard);
        return;
    }
    if (isRefusedKey(event)) {
        beep();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// Text typed through an input method (a phone's keyboard, or a browser, where Qt takes the typing
// through a hidden input element) comes committed rather than as key presses: the same characters
// are refused there, each with its beep.
void SpinEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString committed = event->commitString();
    QString kept;
    for (const QChar c : committed) {
        if (isRefusedCharacter(c))
            beep();
        else
            kept += c;
    }
    if (kept.size() == committed.size()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
    event->accept();
}

#ifdef Q_OS_WASM
namespace {

// In a web browser Qt takes the typing through a hidden input element of its own; a phone shows
// its digit keyboard for it when the element asks for digits.
void askForDigits(bool digits)
{
    const emscripten::val body = emscripten::val::global("document")["body"];
    if (body.isNull() || body.isUndefined())
        return;
    const emscripten::val children = body["children"];
    const int count = children["length"].as<int>();
    for (int i = 0; i < count; ++i) {
        emscripten::val element = children[i];
        if (element["tagName"].as<std::string>() == "INPUT"
            && element.call<bool>("hasOwnProperty", std::string("data-qinputcontext"))) {
            element.call<void>("setAttribute", std::string("inputmode"),
                               std::string(digits ? "numeric" : "text"));
        }
    }
}

} // namespace
#endif

void SpinEdit::focusInEvent(QFocusEvent *event)
{
#ifdef Q_OS_WASM
    askForDigits(true);
#endif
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
#ifdef Q_OS_WASM
    askForDigits(false);
#endif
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

void SpinEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // X11's middle-button paste of the selection.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()
        && !isReadOnly()) {
        pasteFrom(QClipboard::Selection);
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void SpinEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (QAction *paste = takePasteAction(menu, this))
        connect(paste, &QAction::triggered, this, [this] { pasteFrom(QClipboard::Clipboard); });
    menu->popup(event->globalPos());
}

void SpinEdit::dropEvent(QDropEvent *event)
{
    const QString text = event->mimeData()->text();
    const QString line = firstLine(text);
    if (line.size() == text.size()) {
        QLineEdit::dropEvent(event);
        return;
    }
    QMimeData firstLineOnly;
    firstLineOnly.setText(line);
    QDropEvent dropped(event->position(), event->possibleActions(), &firstLineOnly,
                       event->buttons(), event->modifiers(), event->type());
    QLineEdit::dropEvent(&dropped);
    event->setDropAction(dropped.dropAction());
    event->setAccepted(dropped.isAccepted());
}

void SpinEdit::pasteFrom(QClipboard::Mode mode)
{
    const QString text = firstLine(QGuiApplication::clipboard()->text(mode));
    // As QLineEdit::paste(): pasting nothing over nothing is no edit.
    if (!text.isEmpty() || hasSelectedText())
        insert(text);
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
