#pragma once

class QAccessibleInterface;
class QComboBox;

// A drop-down list that offers only its own items, as a screen reader sees it: named by its label,
// with the chosen item as its value and as its text.
QAccessibleInterface *dropDownListAccessible(QComboBox *list);

// Tells a screen reader which item is highlighted in the list that has just opened.
void announceHighlightedItem(QComboBox *list);
