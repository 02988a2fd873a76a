#include "controls/DropDownList.h"

#include <QItemDelegate>
#include <QProxyStyle>
#include <QStyleFactory>

namespace {

// Fusion, and other styles after the macOS fashion, open a list as a menu laid over its box, with
// the chosen item over the box and rows of a menu's height.
class ListBelowStyle final : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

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
    // A proxy made without a base takes the desktop's style, not the window's: a copy of the
    // window's own style is the base. A style the factory cannot make again leaves the list in
    // the window's style, opening as that style opens lists.
    if (QStyle *base = QStyleFactory::create(style()->name())) {
        // A child of the list: the widget holds its style through a guarded pointer, so the order
        // in which the two go does not matter.
        auto *listBelow = new ListBelowStyle(base);
        listBelow->setParent(this);
        setStyle(listBelow);
    }
    setItemDelegate(new OneLineRows(this));
}

void DropDownList::showPopup()
{
    QComboBox::showPopup();
    emit popupShown();
}
