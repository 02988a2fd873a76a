#pragma once

#include <QList>
#include <QWidget>

// Shows one of its pages at a time and has no tab row: only setActivePage() changes the page.
class PageControl final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageControl)

public:
    explicit PageControl(QWidget *parent = nullptr);

    // The first page added becomes the active page.
    QWidget *addPage(const QString &name);
    int pageCount() const { return int(m_pages.size()); }
    QWidget *page(int index) const { return m_pages.at(index); }
    QWidget *activePage() const { return m_active; }

    // Moves the keyboard focus along only when it lies on the page being left: first onto that
    // page, then onto the new one, then onto the new page's first control in tab order.
    void setActivePage(QWidget *page);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *firstTabStop(QWidget *page) const;

    QList<QWidget *> m_pages;
    QWidget *m_active = nullptr;
};
