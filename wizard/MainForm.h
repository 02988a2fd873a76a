#pragma once

#include <QDialog>
#include <QList>

#include <cstddef>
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

    // When the pages after the first are built. The program shows its first page sooner by
    // building the others just after its first paint, and at once whenever anything (a page
    // change, a screen reader already running) needs them earlier.
    enum class PageBuilding { AllAtOnce, AfterFirstPaint };

    explicit TForm1(QWidget *parent = nullptr, PageBuilding building = PageBuilding::AllAtOnce);

    // Builds the pages not built yet; does nothing once all are.
    void buildRemainingPages();
    bool pagesBuilt() const { return m_builtPages == std::size_t(Page::Result) + 1; }

    // Owned by the window through the widget tree.
    QFrame *Panel1 = nullptr;
    PageControl *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QWidget *TabSheet3 = nullptr;
    QWidget *TabSheet4 = nullptr;
    QWidget *TabSheet5 = nullptr;
    QWidget *TabSheet6 = nullptr;
    QWidget *TabSheet7 = nullptr;
    QWidget *TabSheet8 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *CopyrightLine = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QComboBox *QualityCombo = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *Label11 = nullptr;
    QLabel *Label12 = nullptr;
    QLabel *Label14 = nullptr;
    QLabel *Label15 = nullptr;
    QLabel *Label13 = nullptr;
    QLabel *Label16 = nullptr;
    QLabel *Label17 = nullptr;
    QLabel *Label18 = nullptr;
    QLabel *Label19 = nullptr;
    QLabel *Label20 = nullptr;
    QLabel *Label21 = nullptr;
    QLabel *Label22 = nullptr;
    QLabel *Label23 = nullptr;
    QCheckBox *JumpShipCheckBox = nullptr;
    QLabel *Label24 = nullptr;
    QLabel *Label25 = nullptr;
    QLabel *Label26 = nullptr;
    QLabel *Label27 = nullptr;
    QLabel *Label28 = nullptr;
    QLabel *Label29 = nullptr;
    QLabel *NumberValue = nullptr;
    QLabel *LetterValue = nullptr;
    SpinEdit *CommandSpinEdit = nullptr;
    SpinEdit *SuccessSpinEdit = nullptr;
    SpinEdit *FailedSpinEdit = nullptr;
    SpinEdit *BreachSpinEdit = nullptr;
    SpinEdit *DropShipSpinEdit = nullptr;
    SpinEdit *TechSpinEdit = nullptr;
    SpinEdit *SupportSpinEdit = nullptr;

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void QualityComboChange();

    // Whether the platform takes the pages after the first paint (see the door in MainForm.cpp).
    static bool lateBuildingServes();

protected:
    bool event(QEvent *event) override;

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
    std::size_t m_builtPages = 0;
    bool m_buildQueued = false;

    friend class TestMainForm;
};
