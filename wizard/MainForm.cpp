#include "wizard/MainForm.h"
#include "wizard/WindowLayout.h"

#include "AppInfo.h"
#include "accessibility/Accessibility.h"
#include "controls/DropDownList.h"
#include "controls/Insignia.h"
#include "controls/PageControl.h"
#include "controls/SpinEdit.h"
#include "controls/WindowFont.h"
#include "rating/Rating.h"
#include "window/FixedWindowState.h"
#include "window/FocusMark.h"
#include "window/ScreenCentre.h"
#ifdef Q_OS_WASM
#include "window/ViewportFit.h"
#endif
#include "window/WaylandFrameAnswer.h"
#include "window/WindowKeys.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <utility>

using namespace Qt::StringLiterals;

using namespace WindowLayout;

namespace {

QLabel *makeLabel(QWidget *page, const Control &c)
{
    // Named before its text: Qt's wasm platform names the page element it builds for a label by
    // the object's name at the label's first text.
    auto *label = new QLabel(page);
    label->setObjectName(c.name.toString());
    label->setTextFormat(Qt::PlainText);
    label->setText(c.text.toString());
    // The window paints in the button face, which would make its labels take the button-text
    // colour.
    label->setForegroundRole(QPalette::WindowText);
    label->setAlignment(c.kind == Notice ? Qt::AlignHCenter | Qt::AlignTop
                                         : Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(c.place);
    if (c.kind == Heading || c.kind == FixedHeading)
        label->setFont(windowFont(20));
    if (c.kind == Paragraph)
        label->setWordWrap(true);
    if (c.kind == Heading || c.kind == AutoLine)
        label->adjustSize();
    return label;
}

SpinEdit *makeSpinEdit(QWidget *page, const Control &c)
{
    auto *field = new SpinEdit(page);
    field->setMinValue(0);
    field->setMaxValue(c.maximum);
    field->setIncrement(1);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    field->setGeometry(c.place);
    return field;
}

QComboBox *makeList(QWidget *page, const Control &c)
{
    auto *list = new DropDownList(page);
    list->setGeometry(c.place);
    for (QStringView item : c.items)
        list->addItem(item.toString());
    list->setCurrentIndex(-1);
    return list;
}

QCheckBox *makeCheckBox(QWidget *page, const Control &c)
{
    auto *box = new QCheckBox(page);
    box->setObjectName(c.name.toString());
    box->setText(c.text.toString());
    box->setGeometry(c.place);
    return box;
}

QLabel *makePicture(QWidget *page, const Control &c)
{
    auto *picture = new Insignia(page);
    picture->setGeometry(c.place);
    return picture;
}

// What the builder relies on: each kind fills a member of its own type, a buddy belongs to a label,
// and a rule reads each input as its type allows.
constexpr bool fitsItsMember(const Control &c)
{
    const bool label = std::holds_alternative<Member<QLabel>>(c.member);
    if (!label && !std::holds_alternative<std::monostate>(c.buddy))
        return false;
    switch (c.kind) {
    case Picture:
    case Heading:
    case FixedHeading:
    case Paragraph:
    case Line:
    case AutoLine:
    case Notice: return label;
    case List: return std::holds_alternative<Member<QComboBox>>(c.member);
    case NumericField: return std::holds_alternative<Member<SpinEdit>>(c.member);
    case CheckBox: return std::holds_alternative<Member<QCheckBox>>(c.member);
    }
    return false;
}
static_assert(std::all_of(std::begin(Controls), std::end(Controls), fitsItsMember));

constexpr bool readsItsInput(const Condition &c)
{
    switch (c.holds) {
    case Holds::Chosen: return std::holds_alternative<Member<QComboBox>>(c.input);
    case Holds::Checked: return std::holds_alternative<Member<QCheckBox>>(c.input);
    case Holds::ZeroOrMore:
    case Holds::AboveZero: return std::holds_alternative<Member<SpinEdit>>(c.input);
    }
    return false;
}
static_assert(std::all_of(std::begin(Pages), std::end(Pages), [](const PageRow &row) {
    const std::span<const Condition> conditions = rule(Page(&row - Pages));
    return std::all_of(conditions.begin(), conditions.end(), readsItsInput);
}));

// Makes the widget of a control's kind and puts it into the member of the same type.
template<typename T>
QWidget *fill(TForm1 &form, const Control &c, QWidget *page, T *(*make)(QWidget *, const Control &))
{
    T *widget = make(page, c);
    widget->setObjectName(c.name.toString());
    form.*std::get<Member<T>>(c.member) = widget;
    return widget;
}

} // namespace

QWidget *WindowLayout::widgetOf(const TForm1 &form, const AnyMember &member)
{
    return std::visit(
            [&form](const auto &m) -> QWidget * {
                if constexpr (std::is_same_v<std::decay_t<decltype(m)>, std::monostate>)
                    return nullptr;
                else
                    return form.*m;
            },
            member);
}

TForm1::TForm1(QWidget *parent, PageBuilding building) : QDialog(parent)
{
    setWindowTitle(AppInfo::Title.toString());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(ClientSize);
    setFont(windowFont(11));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    buildButtonBar();
    buildPageControl();
    buildPage(Page::Welcome);
    m_builtPages = 1;
    // The result page holds no tab stop, so it may come before the pages between; the screen
    // reader's announcer needs its texts from the start.
    buildPage(Page::Result);
    new WindowKeys(this, Button2, Button3);
#ifdef Q_OS_WASM
    new ViewportFit(this);
#endif
    new ScreenCentre(this);
    new FixedWindowState(this);
    new FrameAnswerBeforeClose(this);
    new FocusMark(*this);
    makeAccessible(*this, *PageControl1, {NumberValue, LetterValue});
    PageIndex = 0;
    // A screen reader that runs already may walk every page as soon as the window shows.
    if (building == PageBuilding::AllAtOnce || QAccessible::isActive() || !lateBuildingServes())
        buildRemainingPages();
}

// Late pages on Wayland (a door; Qt 6.4, Wayland; no version check retires it yet). With the later
// pages built after the first paint, the wizard's tests under weston crashed in 2 of 18 runs on a
// loaded machine, in QBackingStore::resize during an expose of a newly shown window, and in 0 of 24
// with the pages built at once; the cause is not known. So on Wayland the pages are built at once,
// as before. It fails safe: any platform it cannot name as another builds them at once too.
bool TForm1::lateBuildingServes()
{
    const QString platform = QGuiApplication::platformName();
    return !platform.isEmpty() && !platform.startsWith(u"wayland"_s);
}

void TForm1::buildRemainingPages()
{
    if (pagesBuilt())
        return;
    const std::size_t first = m_builtPages;
    for (; m_builtPages < std::size_t(Page::Result); ++m_builtPages)
        buildPage(Page(m_builtPages));
    ++m_builtPages;
    for (DropDownList *list : findChildren<DropDownList *>())
        makeListAccessible(*list);
    // A screen reader that came up meanwhile knows the pages as they were: it is told of each
    // control that is new on them.
    if (QAccessible::isActive()) {
        for (std::size_t page = first; page < std::size_t(Page::Result); ++page) {
            const QWidget *sheet = this->*Pages[page].member;
            for (QWidget *control : sheet->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                QAccessibleEvent created(control, QAccessible::ObjectCreated);
                QAccessible::updateAccessibility(&created);
            }
        }
    }
}

bool TForm1::event(QEvent *event)
{
    // The first paint is under way: the rest follows once it has reached the screen, before any
    // input waiting behind it.
    if (event->type() == QEvent::Paint && !m_buildQueued && !pagesBuilt()) {
        m_buildQueued = true;
        QTimer::singleShot(0, this, &TForm1::buildRemainingPages);
    }
    return QDialog::event(event);
}

void TForm1::buildButtonBar()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(u"Panel1"_s);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setGeometry(BarPlace);

    // The bar comes first in the tab order.
    QList<std::pair<int, QWidget *>> tabStops;
    for (const Button &b : Buttons) {
        auto *button = new QPushButton(b.caption.toString(), Panel1);
        button->setObjectName(b.name.toString());
        button->setGeometry({QPoint(b.left, ButtonTop), ButtonSize});
        button->setAutoDefault(true);
        button->setDefault(b.role == ButtonRole::Default);
        button->setEnabled(b.enabled);
        this->*b.member = button;
        connect(button, &QPushButton::clicked, this, b.click);
        tabStops.append({b.tabOrder, button});
    }
    chainTabStops(tabStops);
}

void TForm1::buildPageControl()
{
    PageControl1 = new PageControl(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    PageControl1->setGeometry(PagesPlace);
    for (const PageRow &row : Pages)
        this->*row.member = PageControl1->addPage(row.name.toString());
}

void TForm1::buildPage(Page page)
{
    QWidget *sheet = this->*pageRow(page).member;
    QList<std::pair<int, QWidget *>> tabStops;
    for (const Control &c : Controls) {
        if (c.page != page)
            continue;
        QWidget *w = nullptr;
        switch (c.kind) {
        case Picture: w = fill(*this, c, sheet, makePicture); break;
        case Heading:
        case FixedHeading:
        case Paragraph:
        case Line:
        case AutoLine:
        case Notice: w = fill(*this, c, sheet, makeLabel); break;
        case List:
            w = fill(*this, c, sheet, makeList);
            // activated() is the user's choice; it stays silent when code sets the index.
            connect(static_cast<QComboBox *>(w), &QComboBox::activated, this,
                    &TForm1::QualityComboChange);
            // The open list is a window of its own, with frames of its own.
            connect(static_cast<DropDownList *>(w), &DropDownList::popupClosing, this,
                    [list = static_cast<DropDownList *>(w)] {
                        awaitFrameAnswer(list->view()->window());
                    });
            break;
        case NumericField:
            w = fill(*this, c, sheet, makeSpinEdit);
            connect(static_cast<SpinEdit *>(w), &SpinEdit::changed, this,
                    &TForm1::QualityComboChange);
            break;
        case CheckBox:
            w = fill(*this, c, sheet, makeCheckBox);
            connect(static_cast<QCheckBox *>(w), &QCheckBox::clicked, this,
                    &TForm1::QualityComboChange);
            break;
        }
        if (!c.description.isEmpty())
            w->setAccessibleDescription(c.description.toString());
        if (c.tabOrder >= 0)
            tabStops.append({c.tabOrder, w});
    }
    for (const Control &c : Controls) {
        if (c.page == page && !std::holds_alternative<std::monostate>(c.buddy))
            (this->*std::get<Member<QLabel>>(c.member))->setBuddy(widgetOf(*this, c.buddy));
    }
    // What a screen reader says of a page besides what shows.
    sheet->setAccessibleName((this->*pageRow(page).heading)->text());
    if (!pageRow(page).description.isEmpty())
        sheet->setAccessibleDescription(pageRow(page).description.toString());

    chainTabStops(tabStops);
}

void TForm1::chainTabStops(QList<std::pair<int, QWidget *>> stops)
{
    std::stable_sort(stops.begin(), stops.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[order, w] : std::as_const(stops)) {
        if (m_lastTabStop)
            setTabOrder(m_lastTabStop, w);
        m_lastTabStop = w;
    }
}

void TForm1::Button1Click()
{
    buildRemainingPages();
    --PageIndex;
    PageControl1->setActivePage(PageControl1->page(PageIndex));
    UpdateButtons();
}

void TForm1::Button2Click()
{
    buildRemainingPages();
    if (PageIndex == int(Page::Result)) {
        close();
        return;
    }
    if (PageIndex == int(Page::Support))
        CalculateRating();
    ++PageIndex;
    PageControl1->setActivePage(PageControl1->page(PageIndex));
    UpdateButtons();
}

void TForm1::Button3Click()
{
    close();
}

void TForm1::QualityComboChange()
{
    UpdateButtons();
}

void TForm1::UpdateButtons()
{
    buildRemainingPages();
    QWidget *page = PageControl1->activePage();
    // setParent() hides a widget, so only a real move needs show() again.
    if (Image1->parentWidget() != page) {
        Image1->setParent(page);
        Image1->show();
    }
    if (CopyrightLine->parentWidget() != page) {
        CopyrightLine->setParent(page);
        CopyrightLine->show();
    }

    // The first page that matches gives the row; only the result page matches none but the last.
    const auto found = std::find_if(std::begin(Pages), std::end(Pages) - 1,
                                    [&](const PageRow &row) { return this->*row.member == page; });
    const auto row = Page(found - std::begin(Pages));

    setButtonEnabled(Button1, pageRow(row).backEnabled);
    Button2->setText(pageRow(row).nextCaption.toString());
    setButtonEnabled(Button2, pageAccepted(row));
}

// The alternatives are tried from left to right; the inputs after the first that holds are not
// read.
bool TForm1::pageAccepted(Page row) const
{
    const std::span<const Condition> conditions = rule(row);
    return conditions.empty()
            || std::any_of(conditions.begin(), conditions.end(), [this](const Condition &c) {
                   switch (c.holds) {
                   case Holds::Chosen:
                       return (this->*std::get<Member<QComboBox>>(c.input))->currentIndex() >= 0;
                   case Holds::Checked:
                       return (this->*std::get<Member<QCheckBox>>(c.input))->isChecked();
                   case Holds::ZeroOrMore:
                       return (this->*std::get<Member<SpinEdit>>(c.input))->value() >= 0;
                   case Holds::AboveZero:
                       return (this->*std::get<Member<SpinEdit>>(c.input))->value() > 0;
                   }
                   return false;
               });
}

void TForm1::setButtonEnabled(QPushButton *button, bool enabled)
{
    // Qt would pass the focus of a button being disabled on to the next control; the window
    // takes it instead, so that Enter does nothing until Next is enabled again.
    if (!enabled && focusWidget() == button)
        setFocus(Qt::OtherFocusReason);
    button->setEnabled(enabled);
}

void TForm1::CalculateRating()
{
    buildRemainingPages();
    RatingInputs inputs;
    inputs.QualityIndex = QualityCombo->currentIndex();
    inputs.CommandValue = int32_t(CommandSpinEdit->value());
    inputs.SuccessCount = int32_t(SuccessSpinEdit->value());
    inputs.FailedCount = int32_t(FailedSpinEdit->value());
    inputs.BreachCount = int32_t(BreachSpinEdit->value());
    inputs.OwnsJumpShips = JumpShipCheckBox->isChecked();
    inputs.DropShipPercent = int32_t(DropShipSpinEdit->value());
    inputs.TechPercent = int32_t(TechSpinEdit->value());
    inputs.SupportPercent = int32_t(SupportSpinEdit->value());
    const RatingResult result = EvaluateRating(inputs);
    NumberValue->setText(QString::fromStdString(result.NumberText));
    LetterValue->setText(QString::fromStdString(result.LetterText));
}
