#pragma once

#include <QLineEdit>

// A one-line field for whole numbers whose text is its only state.
class SpinEdit final : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SpinEdit)
    Q_PROPERTY(double MinValue READ minValue WRITE setMinValue)
    Q_PROPERTY(double MaxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(double Increment READ increment WRITE setIncrement)
    Q_PROPERTY(double Value READ value)

public:
    explicit SpinEdit(QWidget *parent = nullptr);

    double minValue() const { return m_minValue; }
    void setMinValue(double value) { m_minValue = value; }
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double value) { m_maxValue = value; }
    double increment() const { return m_increment; }
    void setIncrement(double value) { m_increment = value; }

    // Read from the text on every call; never changes the text.
    double value() const;

Q_SIGNALS:
    // Fires once for every change of the text.
    void changed();

private:
    double m_minValue = 0;
    double m_maxValue = 0;
    double m_increment = 1;
};
