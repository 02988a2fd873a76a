#pragma once

#include <QComboBox>

// A list that offers only its own items and drops down below its box, with rows one line of its
// font high, whatever the style would make of it. It draws in the style it has when it is made,
// its parent's.
class DropDownList final : public QComboBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DropDownList)

public:
    explicit DropDownList(QWidget *parent = nullptr);

    void showPopup() override;

Q_SIGNALS:
    // The list has opened, its highlighted item shown.
    void popupShown();
};
