#include "window/AccessKeyByPlace.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>

#include <array>
#include <string_view>
#include <utility>

namespace {

// The US layout's letters by the keys' scan codes of PC set 1, row by row.
constexpr std::array<std::pair<quint32, std::string_view>, 3> LetterRows {
        {{0x10, "QWERTYUIOP"}, {0x1e, "ASDFGHJKL"}, {0x2c, "ZXCVBNM"}}};

char usLetterAt(quint32 nativeScanCode)
{
#if defined(Q_OS_WIN)
    const quint32 scanCode = nativeScanCode;
#elif defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_WASM)
    // Qt's X11 and Wayland platforms give the xkb keycode: the kernel's key code plus 8, and the
    // kernel numbers the letter keys as set 1 does.
    if (nativeScanCode < 8)
        return 0;
    const quint32 scanCode = nativeScanCode - 8;
#else
    // No native code names a key's place here: code 0 is no letter key's.
    Q_UNUSED(nativeScanCode);
    const quint32 scanCode = 0;
#endif
    for (const auto &[first, letters] : LetterRows) {
        if (scanCode >= first && scanCode - first < letters.size())
            return letters[scanCode - first];
    }
    return 0;
}

// Qt names a letter key by its capital's code point and every other key by a value above Unicode.
bool typesLetterOfAnotherScript(const QKeyEvent &press)
{
    const int key = press.key();
    if (key <= 0 || key > 0x10ffff)
        return false;
    const auto code = char32_t(key);
    return QChar::isLetter(code) && QChar::script(code) != QChar::Script_Latin;
}

QString caption(const QWidget &control)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(&control))
        return button->text();
    if (const auto *label = qobject_cast<const QLabel *>(&control); label && label->buddy())
        return label->text();
    return {};
}

} // namespace

QWidget *accessKeyByPlace(const QWidget &window, const QKeyEvent &press)
{
    const Qt::KeyboardModifiers held = press.modifiers()
            & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held != Qt::AltModifier || !typesLetterOfAnotherScript(press))
        return nullptr;
    const char letter = usLetterAt(press.nativeScanCode());
    if (!letter)
        return nullptr;
    const QKeySequence accessKey(Qt::ALT | Qt::Key(letter));
    QWidget *found = nullptr;
    for (QWidget *control : window.findChildren<QWidget *>()) {
        if (!control->isVisible() || !control->isEnabled()
            || QKeySequence::mnemonic(caption(*control)) != accessKey)
            continue;
        // Qt would move the focus among controls that share a letter, clicking none.
        if (found)
            return nullptr;
        found = control;
    }
    return found;
}
