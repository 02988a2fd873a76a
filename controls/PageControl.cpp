#include "controls/PageControl.h"

PageControl::PageControl(QWidget *parent) : QWidget(parent) { }

QWidget *PageControl::addPage(const QString &name)
{
    auto *page = new QWidget(this);
    page->setObjectName(name);
    page->setGeometry(rect());
    m_pages.append(page);
    if (m_active)
        page->hide();
    else
        m_active = page;
    return page;
}

void PageControl::setActivePage(QWidget *page)
{
    QWidget *old = m_active;
    if (page == old)
        return;
    QWidget *focus = window()->focusWidget();
    const bool focusOnOld = old && focus && old->isAncestorOf(focus);
    // The control loses the focus while its page still shows, so whatever it does on leaving (a
    // numeric field clamps and reports the change) sees the old page as the active one.
    if (focusOnOld && focus != old)
        old->setFocus(Qt::OtherFocusReason);
    m_active = page;
    page->show();
    if (focusOnOld)
        page->setFocus(Qt::OtherFocusReason);
    if (old)
        old->hide();
    if (focusOnOld) {
        if (QWidget *first = firstTabStop(page))
            first->setFocus(Qt::TabFocusReason);
    }
}

QWidget *PageControl::firstTabStop(QWidget *page) const
{
    QWidget *top = window();
    for (QWidget *w = top->nextInFocusChain(); w != top; w = w->nextInFocusChain()) {
        if (w != page && page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus
            && w->isEnabled() && w->isVisibleTo(page) && !w->focusProxy())
            return w;
    }
    return nullptr;
}

void PageControl::resizeEvent(QResizeEvent *event)
{
    for (QWidget *page : std::as_const(m_pages))
        page->setGeometry(rect());
    QWidget::resizeEvent(event);
}
