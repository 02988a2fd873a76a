#pragma once

class QKeyEvent;
class QWidget;

// Qt matches an access key by the letter the keyboard layout types, or by a Latin letter that
// another layout of the keymap puts on the same key. With a layout of another script as the only
// one (ru, gr, il, ara, ir), Alt and a letter key then match no "&" letter of the window. Windows
// and GTK programs take the letter of the US layout's key in that place; this does the same.
//
// The control of window that press stands for: a button, or a label with a buddy, shown and
// enabled, and the only such control whose "&" letter is the US layout's letter at the press's
// native key code. nullptr, and Qt's own matching stays, where the press is not Alt with a letter
// of another script than Latin, where its native code is unknown (0) or not that of a letter key,
// or where no control or more than one has that letter.
QWidget *accessKeyByPlace(const QWidget &window, const QKeyEvent &press);
