#include "controls/DropDownList.h"

#include <QItemDelegate>
#include <QProxyStyle>

namespace {

// Fusion, and other styles after the macOS fashion, open a list as a menu laid over its box, with
// the chosen item over the box and rows of a menu's height.
class ListBelowStyle final : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

class OneLineRows final : public QItemDelegate
{
public:
    using QItemDelegate::QItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QItemDelegate::sizeHint(option, index).width(), option.fontMetrics.lineSpacing()};
    }
};

} // namespace

DropDownList::DropDownList(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    // A child of the list: the widget holds its style through a guarded pointer, so the order in
    // which the two go does not matter.
    auto *style = new ListBelowStyle;
    style->setParent(this);
    setStyle(style);
    setItemDelegate(new OneLineRows(this));
}

void DropDownList::showPopup()
{
    QComboBox::showPopup();
    emit popupShown();
}
