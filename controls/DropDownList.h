#pragma once

#include <QComboBox>

// A list that offers only its own items and drops down below its box, with rows one line of its
// font high, whatever the style would make of it. It draws in the style it has when it is made,
// its parent's. Enter and Escape in the open list only close it; the window's keys see to that
// (window/WindowKeys.cpp, where a compositor leaves the keyboard on the main window).
class DropDownList final : public QComboBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DropDownList)

public:
    explicit DropDownList(QWidget *parent = nullptr);

    void showPopup() override;
    void hidePopup() override;

Q_SIGNALS:
    // The list has opened, its highlighted item shown.
    void popupShown();
    // The open list is about to close, by key, by click or from code; its popup is still shown.
    void popupClosing();

protected:
    void changeEvent(QEvent *event) override;

private:
    bool m_settingOwnStyle = false;
    bool m_rowsSet = false;
};
