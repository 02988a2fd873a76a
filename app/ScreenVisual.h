#pragma once

#include <QString>

// Why the program cannot draw on the X screen that Qt has opened, in the words of the line that
// says so, or empty where it can draw (or the platform is not X11).
QString undrawableScreen();
