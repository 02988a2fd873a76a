#include "accessibility/Accessibility.h"

#include "accessibility/Announcer.h"
#include "accessibility/DropDownListAccessible.h"
#include "accessibility/PageAnnouncer.h"
#include "accessibility/PageElements.h"
#include "accessibility/PushButtonAccessible.h"
#include "accessibility/SpinEditAccessible.h"
#include "controls/DropDownList.h"
#include "controls/SpinEdit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFrame>
#include <QPushButton>

namespace {

QAccessibleInterface *wizardInterface(const QString &, QObject *object)
{
    if (auto *field = qobject_cast<SpinEdit *>(object))
        return spinEditAccessible(field);
    if (auto *list = qobject_cast<QComboBox *>(object); list && !list->isEditable())
        return dropDownListAccessible(list);
    if (auto *button = qobject_cast<QPushButton *>(object))
        return pushButtonAccessible(button);
    if (QAccessibleInterface *iface = pageChangeInterface(object))
        return iface;
    // A door around Qt's role for a bare frame, with every Qt version (tried with 6.4 and 6.8):
    // a frame that only draws an edge around its controls is a border to Qt, which reaches Orca
    // as a window frame: its title command then says "frame", and flat review and "read the
    // window" stop at the frame's edge. So it is a grouping. No version check retires it. It
    // fails safe by taking only objects of the class QFrame itself, never a kind made from it.
    if (object->metaObject() == &QFrame::staticMetaObject)
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Grouping);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    // Factories installed later are asked first, so this one must come after QApplication's.
    QAccessible::installFactory(wizardInterface);
}

void uninstallAccessibility()
{
    QAccessible::removeFactory(wizardInterface);
}

void makeAccessible(QWidget &window, PageControl &pages, const QList<QLabel *> &resultTexts)
{
    new PageAnnouncer(window, pages, resultTexts);
    describePageElements(window, resultTexts);
    const QList<DropDownList *> lists = window.findChildren<DropDownList *>();
    for (DropDownList *list : lists)
        makeListAccessible(*list);
}

void makeListAccessible(DropDownList &list)
{
    QObject::connect(&list, &DropDownList::popupShown, &list,
                     [list = &list] { announceHighlightedItem(list); });
}
