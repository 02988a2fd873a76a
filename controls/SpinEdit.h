#pragma once

#include <QClipboard>
#include <QLineEdit>

class StepButton;

// A one-line field for whole numbers whose text is its only state. Its value is read from the
// text on every read; the text is brought into the range only by a step or when the field
// loses the focus, so a value read while the user is still typing can lie outside it.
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
    // The one way a number becomes the text: brought into the range (none when the limits are
    // equal) and rounded to a whole number. A number that is not finite leaves the text as it is.
    void writeNumber(double number);
    // The number a text stands for, or the minimum when it is not a 32-bit decimal whole number.
    static double readValue(const QString &text, double minimum);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // Fires once for every change of the text.
    void changed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void step(int direction);
    void pasteFrom(QClipboard::Mode mode);
    void onTextChanged(const QString &text);
    void stepButtonPressed(int direction);
    int lineHeight() const;
    void updateGeometryFromFont();
    void placeStepButton();

    double m_minValue = 0;
    double m_maxValue = 0;
    double m_increment = 1;
    // The text the last change signal was sent for: QLineEdit also reports a change when a
    // selection is replaced by the same text, which is no change of the text.
    QString m_announcedText;
    // The focus came with a mouse press that has not been handled yet; a press on the step
    // button then selects all, a press into the text does not.
    bool m_focusFromPress = false;
    StepButton *m_stepButton = nullptr;
};
