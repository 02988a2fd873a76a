#pragma once

#include <QList>
#include <QObject>

class Announcer;
class PageControl;
class QLabel;
class QWidget;

// Each page change is passed on at once, before the focus moves to the new page: the page's
// heading and its description, or on the page of the result texts those texts first and the
// heading after them. What a screen reader then hears depends on Qt's version: with Qt 6.8 and
// later the focus says most page changes (EventAnnouncer.cpp), below 6.8 a notification says
// them (NotificationAnnouncer.cpp); Announcer.h tells which and why.
class PageAnnouncer final : public QObject
{
    Q_DISABLE_COPY_MOVE(PageAnnouncer)

public:
    // Owned by the window.
    PageAnnouncer(QWidget &window, PageControl &pages, const QList<QLabel *> &resultTexts);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void announce(const QWidget *page);

    const QList<QLabel *> m_resultTexts;
    QWidget *m_shownPage;
    Announcer *const m_announcer;
};
