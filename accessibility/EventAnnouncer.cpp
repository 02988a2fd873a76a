#include "accessibility/Announcer.h"

#include "controls/PageControl.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <optional>
#include <utility>

#ifdef Q_OS_WASM
#include <emscripten/val.h>

#include <string>
#endif

// The announcer of Qt 6.8 and later; NotificationAnnouncer.cpp serves below.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

namespace {

// A door around Orca 48 (Debian 13), with Qt 6.8 and later. They have an announcement event,
// which reaches AT-SPI as object:announcement, but Orca 48 takes focus events from its queue before
// it (event_manager.py, _get_priority), and speaks it as a message that cuts off what it was saying
// of the focus (default.py, on_announcement and speakMessage). So where the focus moves with the
// page change, the focus says the change, and the event says it only where the focus stays where it
// was:
// - A page is a form named by what its change says first. Orca 48 says a form's name, and
//   nothing else of it, before a control that takes the focus inside it (speech_generator.py,
//   _generate_ancestors and _generate_form); that holds also when it drops the page's own focus
//   event, which it does once the page has lost the focus again (event_manager.py,
//   _is_obsoleted_by; before a numeric field it then says the name twice, _generate_spin_button).
//   A page that takes the focus itself is said by its name, then its description: the result
//   page by its result texts, then its heading.
// - The window, when it takes the focus itself (Next disabled), has the active page as its one
//   selected item: Orca 48 then speaks that page rather than the window with all its texts
//   (default.py, on_focused_changed).
class EventAnnouncer final : public Announcer
{
public:
    explicit EventAnnouncer(QWidget &window) : Announcer(&window), m_window(window)
    {
        // The focus has settled once the page change has run to its end.
        m_settled.setSingleShot(true);
        m_settled.setInterval(0);
        connect(&m_settled, &QTimer::timeout, this, &EventAnnouncer::announceUnlessFocused);
    }

    void say(const QWidget &page, const QString &first, const QString &then) override
    {
        m_said.insert(&page, {first, then});
        m_page = &page;
        m_focusBefore = m_window.focusWidget();
        m_settled.start();
    }

    // What the page's last change said, if it has been shown.
    std::optional<std::pair<QString, QString>> said(const QWidget *page) const
    {
        const auto found = m_said.constFind(page);
        if (found == m_said.cend())
            return std::nullopt;
        return *found;
    }

private:
    void announceUnlessFocused()
    {
        if (!m_page || !m_page->isVisible())
            return;
        QWidget *focus = m_window.focusWidget();
        if (focus != m_focusBefore && (focus == &m_window || m_page->isAncestorOf(focus)))
            return;
        const auto &[first, then] = *m_said.constFind(m_page);
        QAccessibleAnnouncementEvent event(&m_window,
                                           then.isEmpty() ? first : first + u'\n' + then);
        QAccessible::updateAccessibility(&event);
    }

    QWidget &m_window;
    QTimer m_settled;
    QPointer<const QWidget> m_page;
    QPointer<QWidget> m_focusBefore;
    QHash<const QWidget *, std::pair<QString, QString>> m_said;
};

const EventAnnouncer *announcerOf(const QWidget *widget)
{
    for (const QObject *child : widget->window()->children()) {
        if (auto *announcer = dynamic_cast<const EventAnnouncer *>(child))
            return announcer;
    }
    return nullptr;
}

class PageAccessible final : public QAccessibleWidget
{
public:
    explicit PageAccessible(QWidget *page) : QAccessibleWidget(page, QAccessible::Form) { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name || t == QAccessible::Description) {
            if (const EventAnnouncer *announcer = announcerOf(widget())) {
                if (const auto said = announcer->said(widget()))
                    return t == QAccessible::Name ? said->first : said->second;
            }
        }
        return QAccessibleWidget::text(t);
    }
};

class WindowAccessible final : public QAccessibleWidget, public QAccessibleSelectionInterface
{
public:
    explicit WindowAccessible(QWidget *window) : QAccessibleWidget(window, QAccessible::Dialog) { }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::SelectionInterface)
            return static_cast<QAccessibleSelectionInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    int selectedItemCount() const override { return int(selectedItems().size()); }
    QList<QAccessibleInterface *> selectedItems() const override
    {
        // The page control is made after the window's interface may have been asked for.
        const auto *pages = widget()->findChild<PageControl *>(Qt::FindDirectChildrenOnly);
        if (!pages || !pages->activePage())
            return {};
        return {QAccessible::queryAccessibleInterface(pages->activePage())};
    }
    // Only a page change selects a page.
    bool select(QAccessibleInterface *) override { return false; }
    bool unselect(QAccessibleInterface *) override { return false; }
    bool selectAll() override { return false; }
    bool clear() override { return false; }
};

} // namespace

#ifdef Q_OS_WASM
// Qt 6.8's wasm platform passes no announcement on to the page; the page's own live region
// (krcAnnounce) says the change, in the order given.
class LiveRegionAnnouncer final : public Announcer
{
public:
    using Announcer::Announcer;

    void say(const QWidget &, const QString &first, const QString &then) override
    {
        const emscripten::val announce = emscripten::val::global("krcAnnounce");
        if (announce.typeOf().as<std::string>() == "function")
            announce(first.toStdString(), then.toStdString());
    }
};
#endif

Announcer *Announcer::create(QWidget &window)
{
#ifdef Q_OS_WASM
    return new LiveRegionAnnouncer(&window);
#else
    return new EventAnnouncer(window);
#endif
}

QAccessibleInterface *pageChangeInterface(QObject *object)
{
    if (!object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (qobject_cast<PageControl *>(widget->parentWidget()))
        return new PageAccessible(widget);
    if (widget->isWindow() && qobject_cast<QDialog *>(widget))
        return new WindowAccessible(widget);
    return nullptr;
}

#endif
