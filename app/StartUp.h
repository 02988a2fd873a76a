#pragma once

#include <QString>

#include <functional>
#include <memory>

class QWidget;

// Shown in the taskbar entry and as the caption of every error box.
QString applicationTitle();

using MainWindowFactory = std::function<std::unique_ptr<QWidget>()>;

// Brings the application up, creates the main window, runs the event loop until that window closes
// and returns the exit code, 0 on every path. An error during start-up is shown in the error box
// and no window is shown.
int startUp(int &argc, char **argv, const MainWindowFactory &createMainWindow);
