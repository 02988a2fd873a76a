#pragma once

#include <QFont>

// The window's font at a character height in pixels: "MS Sans Serif" where the system has it,
// otherwise a free sans serif whose metrics come close to it.
QFont windowFont(int pixelHeight);
