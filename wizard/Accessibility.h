#pragma once

class TForm1;

// Gives a screen reader what the window shows without changing any visible text or the focus:
// each page is named by its heading and announced when it comes on show, the buttons are named
// without their arrow signs, the quality list keeps its label as its name, each numeric field
// reports its value and range, and the result page says the rating.
void setUpAccessibility(TForm1 &form);
