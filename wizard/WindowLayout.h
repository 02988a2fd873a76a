#pragma once

// The window's layout: the button bar, the eight pages in PageControl1's order with the rule that
// enables Next on each, and every control with its kind, place, text, range, tab order and buddy.
// TForm1 builds itself from these tables; the tests read them to drive the window, and
// window-layout-export writes them out for the scripts.

#include "AppInfo.h"
#include "wizard/MainForm.h"

#include <QRect>
#include <QSize>
#include <QStringView>

#include <algorithm>
#include <array>
#include <span>
#include <variant>

namespace WindowLayout {

using Page = TForm1::Page;

template<typename T> using Member = T *TForm1::*;
// The member of the form that a control fills; monostate where there is none.
using AnyMember = std::variant<std::monostate, Member<QWidget>, Member<QPushButton>, Member<QLabel>,
                               Member<QComboBox>, Member<QCheckBox>, Member<SpinEdit>>;

// The design's name of a member, and the member.
#define KRC_MEMBER(name) QStringView(u"" #name), &TForm1::name

inline constexpr QSize ClientSize {465, 390};
inline constexpr QRect BarPlace {0, 345, 465, 45};
inline constexpr QRect PagesPlace {0, 0, 465, 345};
inline constexpr QStringView NextCaption = u"&Next>";
inline constexpr QStringView FinishedCaption = u"Finished";
// Why Next does nothing on the Quality page: Tab passes over a disabled button, and Enter says
// nothing.
inline constexpr QStringView ChooseQualityFirst = u"Next is available once a quality is chosen.";
inline constexpr int CountMax = 32000;
inline constexpr int PercentMax = 100;

enum class ButtonRole { NoRole, Default, Cancel };

// The bar's buttons all stand at top 10, 75 x 25.
struct Button
{
    QStringView name;
    Member<QPushButton> member;
    int left;
    QStringView caption;
    ButtonRole role;
    bool enabled; // at start
    int tabOrder;
    void (TForm1::*click)();
};

using enum ButtonRole;

// clang-format off
inline constexpr Button Buttons[] = {
        {KRC_MEMBER(Button1), 174, u"<&Back", NoRole, false, 0, &TForm1::Button1Click},
        {KRC_MEMBER(Button2), 254, NextCaption, Default, true, 1, &TForm1::Button2Click},
        {KRC_MEMBER(Button3), 368, u"Cancel", Cancel, true, 2, &TForm1::Button3Click},
};
// clang-format on
inline constexpr QSize ButtonSize {75, 25};
inline constexpr int ButtonTop = 10;

// What one input of a page's rule must hold for Next to be enabled.
enum class Holds {
    Chosen, // a list item chosen
    Checked,
    ZeroOrMore, // a numeric field's value
    AboveZero,
};

struct Condition
{
    AnyMember input;
    Holds holds;
};

struct PageRow
{
    QStringView name;
    Member<QWidget> member;
    // Its accessible name is this heading's text.
    Member<QLabel> heading;
    QStringView description; // accessible
    bool backEnabled;
    QStringView nextCaption;
    // Next is enabled when any of these holds, tried in this order; the inputs after the first
    // that holds are not read. None: Next is always enabled.
    std::array<Condition, 3> accepts;
};

// clang-format off
inline constexpr PageRow Pages[] = {
        {KRC_MEMBER(TabSheet1), &TForm1::Label1, {}, false, NextCaption, {}},
        {KRC_MEMBER(TabSheet2), &TForm1::Label4, ChooseQualityFirst, true, NextCaption,
         {{{&TForm1::QualityCombo, Holds::Chosen}}}},
        {KRC_MEMBER(TabSheet3), &TForm1::Label8, {}, true, NextCaption,
         {{{&TForm1::CommandSpinEdit, Holds::AboveZero}}}},
        {KRC_MEMBER(TabSheet4), &TForm1::Label12, {}, true, NextCaption,
         {{{&TForm1::SuccessSpinEdit, Holds::ZeroOrMore},
           {&TForm1::FailedSpinEdit, Holds::ZeroOrMore},
           {&TForm1::BreachSpinEdit, Holds::ZeroOrMore}}}},
        {KRC_MEMBER(TabSheet5), &TForm1::Label18, {}, true, NextCaption,
         {{{&TForm1::DropShipSpinEdit, Holds::ZeroOrMore},
           {&TForm1::JumpShipCheckBox, Holds::Checked}}}},
        {KRC_MEMBER(TabSheet6), &TForm1::Label19, {}, true, NextCaption,
         {{{&TForm1::TechSpinEdit, Holds::ZeroOrMore}}}},
        {KRC_MEMBER(TabSheet7), &TForm1::Label20, {}, true, NextCaption,
         {{{&TForm1::SupportSpinEdit, Holds::ZeroOrMore}}}},
        {KRC_MEMBER(TabSheet8), &TForm1::Label21, {}, true, FinishedCaption, {}},
};
// clang-format on
static_assert(std::size(Pages) == std::size_t(Page::Result) + 1);

enum class Kind {
    Picture, // the insignia, its background left unpainted
    Heading, // in the headings' font, sized to its text
    FixedHeading, // in the headings' font, in a box of its own size
    Paragraph, // wrapped inside its box
    Line, // one line in a box of fixed size
    AutoLine, // one line sized to its text
    Notice, // one line centred in a box of fixed size
    List, // a drop-down list that offers only its items, none chosen at start
    NumericField, // from 0 to its maximum, step 1, initial text "0"
    CheckBox, // unchecked at start
};

inline constexpr QStringView QualityLevels[] = {u"Green", u"Regular", u"Veteran", u"Elite"};

// A page's controls are made in this order, which is also the order in which a screen reader
// finds them.
struct Control
{
    QStringView name;
    AnyMember member;
    Page page;
    Kind kind;
    QRect place; // the size a label sized to its text or a numeric field takes may differ
    QStringView text; // a label's text, a check box's caption
    int maximum = 0; // a numeric field's
    int tabOrder = -1; // within its page; -1 takes no part
    AnyMember buddy = {}; // a label's: the control its access key gives the focus
    QStringView description = {}; // accessible
    std::span<const QStringView> items = {}; // a list's
};

using enum Kind;

// clang-format off
inline constexpr Control Controls[] = {
        {KRC_MEMBER(Image1), Page::Welcome, Picture, {10, 15, 105, 104}, {}},
        {KRC_MEMBER(Label1), Page::Welcome, Heading, {145, 15, 232, 24}, AppInfo::Title},
        {KRC_MEMBER(Label2), Page::Welcome, Paragraph, {145, 48, 290, 57},
         u"This wizard works out the Keldmark's Rating of a mercenary unit by the rules of the "
         u"game's rule book on mercenary units. Those rules are nearly the same as the ones in "
         u"the game's earlier handbook for mercenaries."},
        {KRC_MEMBER(CopyrightLine), Page::Welcome, Notice, {145, 304, 275, 13},
         u"All trademarks belong to their respective owners."},
        {KRC_MEMBER(Label3), Page::Welcome, Paragraph, {145, 112, 290, 73},
         u"The rating is the sum of several component values: quality, command, combat "
         u"record, transportation, technology and support. The wizard leads you through the "
         u"calculation of each of them in turn and then gives you the final rating."},

        {KRC_MEMBER(Label4), Page::Quality, Heading, {145, 15, 111, 24}, u"Quality Value"},
        {KRC_MEMBER(Label5), Page::Quality, Paragraph, {145, 48, 290, 97},
         u"Give every member of the unit a value for his or her own quality: Green 0, "
         u"Regular 1, Veteran 2 or Elite 3. Add these values up, divide the sum by the number "
         u"of warriors in the unit and round the result to the nearest whole number. That "
         u"number is the unit's Average Quality Rating."},
        {KRC_MEMBER(Label6), Page::Quality, Paragraph, {145, 152, 290, 49},
         u"Work the average out again after any mission or campaign that changes the quality "
         u"of individual members or changes the unit's roster."},
        {KRC_MEMBER(Label7), Page::Quality, Line, {145, 208, 290, 13},
         u"Enter the unit's Average Quality Rating here.", 0, -1, &TForm1::QualityCombo},
        {KRC_MEMBER(QualityCombo), Page::Quality, List, {192, 232, 145, 21}, {}, 0, 0, {},
         ChooseQualityFirst, QualityLevels},

        {KRC_MEMBER(Label8), Page::Command, FixedHeading, {145, 15, 290, 25}, u"Command Value"},
        {KRC_MEMBER(Label9), Page::Command, Paragraph, {145, 48, 290, 57},
         u"It is three times the commander's Influence Rating. Groups playing "
         u"the companion role-playing rules (second edition) add the commanding officer's "
         u"Leadership, Tactics and Strategy skill levels, not target numbers."},
        {KRC_MEMBER(Label10), Page::Command, Paragraph, {145, 112, 290, 25},
         u"Work it out again when that rating or those skills change."},
        {KRC_MEMBER(Label11), Page::Command, AutoLine, {145, 160, 150, 13},
         u"Enter the Command Value here.", 0, -1, &TForm1::CommandSpinEdit},
        {KRC_MEMBER(CommandSpinEdit), Page::Command, NumericField, {144, 176, 153, 21}, {},
         CountMax, 0},

        {KRC_MEMBER(Label12), Page::CombatRecord, FixedHeading, {145, 15, 290, 25},
         u"Combat Record Value"},
        {KRC_MEMBER(Label14), Page::CombatRecord, Paragraph, {145, 48, 290, 97},
         u"A mission is successfully completed when the unit achieves all the primary "
         u"objectives of its contract, and failed when it achieves none of them. Achieving "
         u"some but not all of them is a partial success, which leaves the Combat Record Value "
         u"as it is; so do secondary objectives."},
        {KRC_MEMBER(Label15), Page::CombatRecord, Paragraph, {145, 144, 290, 89},
         u"Every three years of uneventful garrison duty count as one successfully completed "
         u"mission, however long the contract runs. Each mission of a multi-mission contract "
         u"counts as a contract of its own, but a breach of contract on any one of its "
         u"missions voids the whole contract."},
        {KRC_MEMBER(Label13), Page::CombatRecord, AutoLine, {145, 244, 112, 13},
         u"Successfully Completed", 0, -1, &TForm1::SuccessSpinEdit},
        {KRC_MEMBER(Label16), Page::CombatRecord, AutoLine, {145, 266, 71, 13},
         u"Failed Missions", 0, -1, &TForm1::FailedSpinEdit},
        {KRC_MEMBER(Label17), Page::CombatRecord, AutoLine, {145, 290, 100, 13},
         u"Breaches of Contract", 0, -1, &TForm1::BreachSpinEdit},
        {KRC_MEMBER(SuccessSpinEdit), Page::CombatRecord, NumericField, {272, 240, 121, 18}, {},
         CountMax, 0},
        {KRC_MEMBER(FailedSpinEdit), Page::CombatRecord, NumericField, {272, 262, 121, 18}, {},
         CountMax, 1},
        {KRC_MEMBER(BreachSpinEdit), Page::CombatRecord, NumericField, {272, 286, 121, 18}, {},
         CountMax, 2},

        {KRC_MEMBER(Label18), Page::Transportation, FixedHeading, {145, 15, 290, 25},
         u"Transportation Value"},
        {KRC_MEMBER(Label22), Page::Transportation, Paragraph, {145, 48, 290, 57},
         u"The unit's DropShip capacity is the percentage of the command's sub-units (its "
         u"mech, aerospace and vehicle lances and its infantry platoons) that the unit's "
         u"DropShips can carry."},
        {KRC_MEMBER(Label23), Page::Transportation, AutoLine, {145, 144, 146, 13},
         u"Percentage DropShip Capacity", 0, -1, &TForm1::DropShipSpinEdit},
        // First in the page's tab order, although it stands below the field.
        {KRC_MEMBER(JumpShipCheckBox), Page::Transportation, CheckBox, {145, 192, 290, 17},
         u"Unit owns any JumpShips or WarShips", 0, 0},
        {KRC_MEMBER(DropShipSpinEdit), Page::Transportation, NumericField, {144, 160, 121, 21}, {},
         PercentMax, 1},

        {KRC_MEMBER(Label19), Page::Technology, FixedHeading, {145, 15, 290, 25},
         u"Technology Value"},
        {KRC_MEMBER(Label24), Page::Technology, Paragraph, {145, 48, 290, 57},
         u"The unit's Technology Rating is the percentage of its mech, vehicle and fighter "
         u"tonnage that is built with advanced technology: level 2 or level 3 technology, or "
         u"mixed technology."},
        {KRC_MEMBER(Label25), Page::Technology, Paragraph, {145, 104, 290, 41},
         u"For this rating only, designs built wholly with Clan technology count double "
         u"toward that percentage."},
        {KRC_MEMBER(Label26), Page::Technology, Line, {145, 176, 290, 13},
         u"Unit's Technology Rating", 0, -1, &TForm1::TechSpinEdit},
        {KRC_MEMBER(TechSpinEdit), Page::Technology, NumericField, {152, 192, 121, 21}, {},
         PercentMax, 0},

        {KRC_MEMBER(Label20), Page::Support, FixedHeading, {145, 15, 290, 25}, u"Support Value"},
        {KRC_MEMBER(Label27), Page::Support, Paragraph, {145, 48, 290, 57},
         u"The command's Support Percentage is the support that its technicians can give in a "
         u"standard work week, divided by the maintenance that the command needs each week, "
         u"multiplied by 100."},
        {KRC_MEMBER(Label28), Page::Support, Line, {145, 128, 290, 13},
         u"Command's Support Percentage", 0, -1, &TForm1::SupportSpinEdit},
        {KRC_MEMBER(SupportSpinEdit), Page::Support, NumericField, {152, 144, 121, 21}, {},
         PercentMax, 0},

        {KRC_MEMBER(Label21), Page::Result, FixedHeading, {145, 15, 290, 25},
         u"Final Keldmark's Rating"},
        {KRC_MEMBER(Label29), Page::Result, Paragraph, {145, 48, 290, 33},
         u"Below are the total numeric value of the unit's Keldmark's Rating and the letter "
         u"grade that goes with it."},
        // The design texts stand until the rating is computed.
        {KRC_MEMBER(NumberValue), Page::Result, Paragraph, {145, 96, 290, 13}, u"NumberValue"},
        {KRC_MEMBER(LetterValue), Page::Result, Line, {145, 120, 290, 13}, u"LetterValue"},
};
// clang-format on

#undef KRC_MEMBER

constexpr const PageRow &pageRow(Page page)
{
    return Pages[std::size_t(page)];
}

// The page's Next rule without the places it leaves unused; empty: Next is always enabled.
constexpr std::span<const Condition> rule(Page page)
{
    const auto &accepts = pageRow(page).accepts;
    const auto unused = std::find_if(accepts.begin(), accepts.end(), [](const Condition &c) {
        return std::holds_alternative<std::monostate>(c.input);
    });
    return {accepts.begin(), unused};
}

// The design's name of a member of the form; empty for none.
constexpr QStringView nameOf(const AnyMember &member)
{
    for (const Control &c : Controls) {
        if (c.member == member)
            return c.name;
    }
    for (const PageRow &p : Pages) {
        if (AnyMember(p.member) == member)
            return p.name;
    }
    for (const Button &b : Buttons) {
        if (AnyMember(b.member) == member)
            return b.name;
    }
    return {};
}

// The widget that fills a member, or null.
QWidget *widgetOf(const TForm1 &form, const AnyMember &member);

} // namespace WindowLayout
