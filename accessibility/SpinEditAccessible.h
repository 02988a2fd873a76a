#pragma once

class QAccessibleInterface;
class SpinEdit;

// The numeric field as a screen reader sees it: a spin box with its value, its range (also as its
// description) and its text.
QAccessibleInterface *spinEditAccessible(SpinEdit *field);
