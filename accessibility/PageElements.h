#pragma once

#include <QList>

class QLabel;
class QWidget;

// In a web page, tells a screen reader what the elements that Qt's wasm platform builds for the
// window stand for: each page's heading as a heading, each control by its label, the result texts
// as headings below it, every other text as a paragraph. Nothing elsewhere. Call it once the
// window's pages exist; it follows each page as it shows.
void describePageElements(QWidget &window, const QList<QLabel *> &resultTexts);
