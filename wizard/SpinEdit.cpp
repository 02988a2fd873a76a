#include "wizard/SpinEdit.h"

// Placeholder until the field's own rules land.

SpinEdit::SpinEdit(QWidget *parent) : QLineEdit(QStringLiteral("0"), parent)
{
    connect(this, &QLineEdit::textChanged, this, &SpinEdit::changed);
}

double SpinEdit::value() const
{
    bool ok = false;
    const int number = text().trimmed().toInt(&ok);
    return ok ? number : m_minValue;
}
