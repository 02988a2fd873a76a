#pragma once

#include "app/StartUp.h"

#include <QWidget>

#include <memory>

// In a web page the program never ends, as the page stays. When the main window closes (Finished,
// Cancel, Escape), the window goes and the page is told (krcCalculatorEnded), which says so and
// offers to start again; the page's krcStartAgain() then makes a new window as at start.
// Shows the first window; returns at once.
void runInPage(const MainWindowFactory &createMainWindow, std::unique_ptr<QWidget> firstWindow);
