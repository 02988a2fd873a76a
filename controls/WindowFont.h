#pragma once

#include <QFont>

// The window's font at a character height in pixels: "MS Sans Serif" where the system has it,
// otherwise a free sans serif of close metrics (Liberation Sans, else Arial), and where the system
// has none of them, the copy of Liberation Sans that the program carries (controls/CarriedFont.h).
QFont windowFont(int pixelHeight);
