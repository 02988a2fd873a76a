#pragma once

#include <QString>

#include <functional>

// The text the error box shows: a full stop is added when the last character's code is above 46.
QString formatErrorMessage(const QString &message);

using ErrorBoxPresenter = std::function<void(const QString &caption, const QString &text)>;

// The box as the user sees it: stop icon, one OK button, modal to the whole program.
void presentErrorBox(const QString &caption, const QString &text);

// Tests replace the presenter to see or answer the box; returns the one it replaces.
ErrorBoxPresenter setErrorBoxPresenter(ErrorBoxPresenter presenter);

// Shows the message with the application title as caption.
void showErrorBox(const QString &message);
