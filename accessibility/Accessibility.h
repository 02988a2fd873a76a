#pragma once

#include <QList>

class DropDownList;
class PageControl;
class QLabel;
class QWidget;

// Makes the interfaces through which a screen reader sees the window's own kinds of control.
// Called once at start-up, after the application object exists, before any window is built.
void installAccessibility();
// Leaves the controls made from now on to Qt's own interfaces, the measure of ours.
void uninstallAccessibility();

// Lets a player who cannot see the window follow it: each page change is spoken at once, by the
// page's heading (its accessible name) and its accessible description, or on the page holding
// the result texts by those texts; and an opened list says its highlighted item. Call it once the
// window's pages and lists are built.
void makeAccessible(QWidget &window, PageControl &pages, const QList<QLabel *> &resultTexts);
// The same for a list built after that call: opened, it says its highlighted item.
void makeListAccessible(DropDownList &list);
