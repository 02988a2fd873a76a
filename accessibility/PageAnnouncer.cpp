#include "accessibility/PageAnnouncer.h"

#include "accessibility/Announcer.h"
#include "controls/PageControl.h"

#include <QEvent>
#include <QLabel>
#include <QStringList>

#include <utility>

PageAnnouncer::PageAnnouncer(QWidget &window, PageControl &pages,
                             const QList<QLabel *> &resultTexts)
    : QObject(&window),
      m_resultTexts(resultTexts),
      m_shownPage(pages.activePage()),
      m_announcer(Announcer::create(window))
{
    for (int i = 0; i < pages.pageCount(); ++i)
        pages.page(i)->installEventFilter(this);
}

bool PageAnnouncer::eventFilter(QObject *watched, QEvent *event)
{
    // A page shows again with its window, which is no page change.
    if (event->type() == QEvent::Show && watched != m_shownPage) {
        m_shownPage = static_cast<QWidget *>(watched);
        announce(m_shownPage);
    }
    return QObject::eventFilter(watched, event);
}

void PageAnnouncer::announce(const QWidget *page)
{
    QStringList results;
    for (const QLabel *label : std::as_const(m_resultTexts)) {
        if (page->isAncestorOf(label))
            results += label->text();
    }
    if (results.isEmpty())
        m_announcer->say(*page, page->accessibleName(), page->accessibleDescription());
    else
        m_announcer->say(*page, results.join(u'\n'), page->accessibleName());
}
