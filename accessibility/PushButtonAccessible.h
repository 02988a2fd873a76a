#pragma once

class QAccessibleInterface;
class QPushButton;

// A push button as a screen reader sees it: named by its caption without access-key or arrow signs.
QAccessibleInterface *pushButtonAccessible(QPushButton *button);
