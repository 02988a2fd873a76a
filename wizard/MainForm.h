#pragma once

#include <QDialog>
#include <QList>

#include <utility>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class PageControl;
class SpinEdit;

// The wizard: eight pages in PageControl1 above a bar with Back, Next and Cancel.
class TForm1 final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm1)

public:
    // The pages in PageControl1's order; a page's value is its index.
    enum class Page {
        Welcome,
        Quality,
        Command,
        CombatRecord,
        Transportation,
        Technology,
        Support,
        Result
    };
    Q_ENUM(Page)

    explicit TForm1(QWidget *parent = nullptr);

    // Owned by the window through the widget tree.
    QFrame *Panel1;
    PageControl *PageControl1;
    QWidget *TabSheet1;
    QWidget *TabSheet2;
    QWidget *TabSheet3;
    QWidget *TabSheet4;
    QWidget *TabSheet5;
    QWidget *TabSheet6;
    QWidget *TabSheet7;
    QWidget *TabSheet8;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;
    QLabel *Image1;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *CopyrightLine;
    QLabel *Label3;
    QLabel *Label4;
    QLabel *Label5;
    QLabel *Label6;
    QLabel *Label7;
    QComboBox *QualityCombo;
    QLabel *Label8;
    QLabel *Label9;
    QLabel *Label10;
    QLabel *Label11;
    QLabel *Label12;
    QLabel *Label14;
    QLabel *Label15;
    QLabel *Label13;
    QLabel *Label16;
    QLabel *Label17;
    QLabel *Label18;
    QLabel *Label19;
    QLabel *Label20;
    QLabel *Label21;
    QLabel *Label22;
    QLabel *Label23;
    QCheckBox *JumpShipCheckBox;
    QLabel *Label24;
    QLabel *Label25;
    QLabel *Label26;
    QLabel *Label27;
    QLabel *Label28;
    QLabel *Label29;
    QLabel *NumberValue;
    QLabel *LetterValue;
    SpinEdit *CommandSpinEdit;
    SpinEdit *SuccessSpinEdit;
    SpinEdit *FailedSpinEdit;
    SpinEdit *BreachSpinEdit;
    SpinEdit *DropShipSpinEdit;
    SpinEdit *TechSpinEdit;
    SpinEdit *SupportSpinEdit;

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void QualityComboChange();

private:
    void buildButtonBar();
    void buildPageControl();
    // Makes the page's controls from the window's layout, with their buddies, accessible texts,
    // events and tab order; the pages before it must have been built.
    void buildPage(Page page);
    // Puts the controls after the last tab stop so far, by their order (the first of each pair).
    void chainTabStops(QList<std::pair<int, QWidget *>> stops);
    void UpdateButtons();
    void CalculateRating();
    bool pageAccepted(Page row) const;
    void setButtonEnabled(QPushButton *button, bool enabled);

    int PageIndex = 0;
    // The last control in the tab order so far.
    QWidget *m_lastTabStop = nullptr;

    friend class TestMainForm;
};
