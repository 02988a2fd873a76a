#pragma once

#include <QString>

// The window's face, Liberation Sans Regular as Debian's fonts-liberation2 ships it, goes inside
// the program (resources/fonts, under the SIL Open Font License beside it) for the systems whose
// font list lacks it: a bare system, Wine, an empty fontconfig set-up, and the browser, which
// hands Qt no fonts of the system.
//
// Adds the face to the application's fonts on the first call and returns its family name; empty
// when Qt cannot read it. Nothing is loaded until it is called.
QString carriedFontFamily();
