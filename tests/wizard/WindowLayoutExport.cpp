// Writes the window's layout (wizard/WindowLayout.h) as JSON for the scripts that drive the real
// program: window-layout-export FILE. What it writes is described in tests/app/shared_facts.py.
#include "wizard/WindowLayout.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace WindowLayout;

namespace {

// Turns a control's kind into the word written to the JSON. The switch has no default, so a
// compiler that checks enum switches can point out a kind added without a word; until it gets one,
// that kind is written as an empty string.
QString kindName(Kind kind)
{
    switch (kind) {
    case Picture: return u"picture"_s;
    case Heading: return u"heading"_s;
    case FixedHeading: return u"fixed heading"_s;
    case Paragraph: return u"paragraph"_s;
    case Line: return u"line"_s;
    case AutoLine: return u"auto line"_s;
    case Notice: return u"notice"_s;
    case List: return u"list"_s;
    case NumericField: return u"numeric field"_s;
    case CheckBox: return u"check box"_s;
    }
    return {};
}

QString holdsName(Holds holds)
{
    switch (holds) {
    case Holds::Chosen: return u"chosen"_s;
    case Holds::Checked: return u"checked"_s;
    case Holds::ZeroOrMore: return u"zero or more"_s;
    case Holds::AboveZero: return u"above zero"_s;
    }
    return {};
}

// A button without a role gets an empty string, so the "role" key is still present in its row.
QString roleName(ButtonRole role)
{
    switch (role) {
    case NoRole: return {};
    case Default: return u"default"_s;
    case Cancel: return u"cancel"_s;
    }
    return {};
}

// Searches the table from the start and ends the program when the name is missing, so callers need
// no check. layout() looks up each page's heading here, so a heading that names no control stops
// the export.
const Control &control(QStringView name)
{
    for (const Control &c : Controls) {
        if (c.name == name)
            return c;
    }
    qFatal("no control %s", qPrintable(name.toString()));
}

// The label whose access key gives the control the focus; its text is the control's name for a
// screen reader.
const Control *labelOf(const Control &input)
{
    // The link is stored on the label, so finding it from the input means scanning for a buddy
    // equal to the input's member. The first match wins, and null means that no label points at
    // the input.
    for (const Control &c : Controls) {
        if (c.buddy == input.member)
            return &c;
    }
    return nullptr;
}

QJsonObject place(const QRect &r)
{
    return {{u"x"_s, r.x()}, {u"y"_s, r.y()}, {u"width"_s, r.width()}, {u"height"_s, r.height()}};
}

QJsonObject layout()
{
    QJsonArray buttons;
    // The table gives a button only its left edge; the top and the size are shared by the whole
    // row.
    for (const Button &b : Buttons) {
        buttons.append(QJsonObject {
                {u"name"_s, b.name.toString()},
                {u"place"_s, place({QPoint(b.left, ButtonTop), ButtonSize})},
                {u"caption"_s, b.caption.toString()},
                {u"role"_s, roleName(b.role)},
                {u"enabled"_s, b.enabled},
                {u"tab_order"_s, b.tabOrder},
        });
    }

    QJsonArray pages;
    // The loop must take each row by reference: a page's number is the row's distance from the
    // start of Pages, so the third row gives 2, and a copy would have no place in the array. The
    // row order must therefore match the Page values.
    for (const PageRow &p : Pages) {
        // Stays an empty array for a page whose rule has no conditions.
        QJsonArray accepts;
        for (const Condition &c : rule(Page(&p - Pages)))
            accepts.append(QJsonObject {{u"input"_s, nameOf(c.input).toString()},
                                        {u"holds"_s, holdsName(c.holds)}});
        const QStringView heading = nameOf(p.heading);
        pages.append(QJsonObject {
                {u"index"_s, int(&p - Pages)},
                {u"name"_s, p.name.toString()},
                {u"heading"_s, heading.toString()},
                {u"accessible_name"_s, control(heading).text.toString()},
                {u"description"_s, p.description.toString()},
                {u"back_enabled"_s, p.backEnabled},
                {u"next_caption"_s, p.nextCaption.toString()},
                {u"accepts"_s, accepts},
        });
    }

    QJsonArray controls;
    for (const Control &c : Controls) {
        QJsonObject row {
                {u"name"_s, c.name.toString()},
                {u"page"_s, int(c.page)},
                {u"kind"_s, kindName(c.kind)},
                {u"place"_s, place(c.place)},
                {u"text"_s, c.text.toString()},
                {u"tab_order"_s, c.tabOrder},
                {u"buddy"_s, nameOf(c.buddy).toString()},
                {u"description"_s, c.description.toString()},
        };
        // Only numeric fields get these two keys. The minimum is a constant 0, while the maximum
        // comes from the control's row.
        if (c.kind == NumericField) {
            row[u"minimum"_s] = 0;
            row[u"maximum"_s] = c.maximum;
        }
        if (!c.items.empty()) {
            QJsonArray items;
            for (QStringView item : c.items)
                items.append(item.toString());
            row[u"items"_s] = items;
        }
        // A label that points at the control comes first; a check box without one goes by its own
        // text. Other controls without a label get no "accessible_name" key at all.
        if (const Control *label = labelOf(c))
            row[u"accessible_name"_s] = label->text.toString();
        else if (c.kind == CheckBox)
            row[u"accessible_name"_s] = c.text.toString();
        controls.append(row);
    }

    return {
            {u"client_size"_s, QJsonArray {ClientSize.width(), ClientSize.height()}},
            {u"buttons"_s, buttons},
            {u"pages"_s, pages},
            {u"controls"_s, controls},
    };
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    // The checks run left to right and stop at the first failure. The flush pushes buffered bytes
    // out while an error can still change the exit code; left to the destructor, it would go
    // unreported.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(QJsonDocument(layout()).toJson(QJsonDocument::Indented)) < 0
        || !file.flush()) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
