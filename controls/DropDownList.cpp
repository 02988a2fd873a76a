#include "controls/DropDownList.h"

#include <QAbstractItemView>
#include <QEvent>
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
        m_settingOwnStyle = true;
        setStyle(listBelow);
        m_settingOwnStyle = false;
    }
}

// The open list's view made when it is first needed (a door; seen with Qt 6.4, every platform; no
// version check retires it). Qt makes a list's view as soon as the list's style changes, to check
// the delegate of its rows. The style given in the constructor would then load the view's code
// and memory (some 0.5 MB of the peak) for every list, also for one never opened. That one style
// change goes to QWidget alone: the list has no view, no line edit and no cached size to update
// yet, and Qt makes the view with the style it has then. It fails safe: any later style change
// goes to Qt as before.
void DropDownList::changeEvent(QEvent *event)
{
    if (m_settingOwnStyle && event->type() == QEvent::StyleChange) {
        QWidget::changeEvent(event);
        return;
    }
    QComboBox::changeEvent(event);
}

void DropDownList::showPopup()
{
    // Set on the view, which this makes if the list has none yet; before the list first opens no
    // row shows.
    if (!m_rowsSet) {
        m_rowsSet = true;
        setItemDelegate(new OneLineRows(this));
    }
    QComboBox::showPopup();
    emit popupShown();
}

void DropDownList::hidePopup()
{
    // Qt calls this for a list that is not open too; one that never opened has no view to ask.
    if (m_rowsSet && view()->window()->isVisible())
        emit popupClosing();
    QComboBox::hidePopup();
}
