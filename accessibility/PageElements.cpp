#include "accessibility/PageElements.h"

#include <QtGlobal>

#ifdef Q_OS_WASM

#include "controls/PageControl.h"
#include "controls/SpinEdit.h"

#include <QAccessible>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <emscripten/bind.h>
#include <emscripten/em_js.h>

#include <string>

// A door around Qt 6.8's wasm accessibility (tried with 6.8.2): of the page elements it builds,
// a label is a read-only text box without a name, a heading is no heading, a numeric field, the
// list and the check box have no name, and a numeric field's element keeps the value it was made
// with, though the field reports each new value. It gives each element the id of its object's
// path, the object names (or class names) of its ancestors and its own joined by dots, taken when
// the element is made; the element is found by the end of that id, from the window down, and
// given a role and a name. An element that a text change makes before its page first shows is
// not hidden by Qt, so a page not on show would be read with the one that is: it is hidden until
// Qt shows it. Fails safe: an object without a name, or an element not found (a Qt whose ids take
// another form), is left as Qt made it.
// No version check retires it yet.

// Each element of the page (inside the window's shadow roots) whose id ends with the path.
// clang-format off
EM_JS(void, krcDescribeElement, (const char *path, const char *role, int level, const char *label,
                                 bool hidden), {
    const tail = UTF8ToString(path), r = UTF8ToString(role), name = UTF8ToString(label);
    const visit = (root) => {
        for (const element of root.querySelectorAll('*')) {
            if (element.shadowRoot)
                visit(element.shadowRoot);
            const id = element.id;
            if (!id || (id !== tail && !id.endsWith('.' + tail)))
                continue;
            if (r) element.setAttribute('role', r);
            if (level > 0) element.setAttribute('aria-level', String(level));
            if (name) element.setAttribute('aria-label', name);
            element.setAttribute('aria-hidden', hidden ? 'true' : 'false');
        }
    };
    visit(document);
});
// The field's text, as the element's value.
EM_JS(void, krcSetElementValue, (const char *path, const char *value), {
    const tail = UTF8ToString(path), text = UTF8ToString(value);
    const visit = (root) => {
        for (const element of root.querySelectorAll('*')) {
            if (element.shadowRoot)
                visit(element.shadowRoot);
            if (element.id === tail || element.id?.endsWith('.' + tail)) {
                element.setAttribute('value', text);
                element.value = text;
            }
        }
    };
    visit(document);
});
// clang-format on

namespace {

// The path of the widget from its window down, as Qt's ids give it; empty for a widget without a
// name of its own.
std::string pathOf(const QWidget &widget)
{
    if (widget.objectName().isEmpty())
        return {};
    QString path;
    for (const QWidget *w = &widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const QString name = w->objectName().isEmpty()
                ? QString::fromLatin1(w->metaObject()->className())
                : w->objectName();
        path = path.isEmpty() ? name : name + u'.' + path;
    }
    return path.toStdString();
}

void describe(const QWidget &widget, const char *role, int level, const QString &label, bool hidden)
{
    const std::string path = pathOf(widget);
    if (!path.empty())
        krcDescribeElement(path.c_str(), role, level, label.toStdString().c_str(), hidden);
}

void describe(const QWidget &widget, const char *role, int level, const QString &label)
{
    describe(widget, role, level, label, !widget.isVisible());
}

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name) : QString();
}

void describeWindow(const QWidget &window, const QList<QLabel *> &resultTexts)
{
    // A page's heading is the label that gives the page its accessible name.
    QList<const QLabel *> headings;
    if (const auto *pages = window.findChild<PageControl *>()) {
        for (int i = 0; i < pages->pageCount(); ++i) {
            const QWidget *page = pages->page(i);
            // A page's element holds only its name, the heading's text, which the heading says.
            describe(*page, "", 0, {}, true);
            for (const QLabel *label : page->findChildren<QLabel *>()) {
                if (!page->accessibleName().isEmpty() && label->text() == page->accessibleName()) {
                    headings.append(label);
                    break;
                }
            }
        }
    }
    // A check box is named by its own caption.
    for (QCheckBox *box : window.findChildren<QCheckBox *>())
        describe(*box, "", 0, accessibleName(box));
    for (QLabel *label : window.findChildren<QLabel *>()) {
        const QString text = accessibleName(label);
        if (headings.contains(label))
            describe(*label, "heading", 1, text);
        // What the rating came to, found by the heading keys and named by its text in every
        // browser (a paragraph has no name).
        else if (resultTexts.contains(label))
            describe(*label, "heading", 2, text);
        else if (!text.isEmpty())
            describe(*label, "paragraph", 0, {});
        if (QWidget *buddy = label->buddy()) {
            const bool list
                    = QAccessible::queryAccessibleInterface(buddy)->role() == QAccessible::ComboBox;
            describe(*buddy, list ? "combobox" : "", 0, text);
        }
    }
}

// Qt builds the elements of a page as it shows, and those of a label as it takes its first text,
// also on a page built after the window shows; they are described once that has run.
class PageElements final : public QObject
{
public:
    PageElements(QWidget &window, const QList<QLabel *> &resultTexts)
        : QObject(&window), m_window(window), m_resultTexts(resultTexts)
    {
        all().append(this);
        m_later.setSingleShot(true);
        m_later.setInterval(0);
        connect(&m_later, &QTimer::timeout, this, [this] {
            describe();
            for (SpinEdit *field : m_window.findChildren<SpinEdit *>()) {
                if (!m_followed.contains(field))
                    followValue(*field);
            }
        });
        window.installEventFilter(this);
        if (auto *pages = window.findChild<PageControl *>()) {
            for (int i = 0; i < pages->pageCount(); ++i)
                pages->page(i)->installEventFilter(this);
        }
    }

    ~PageElements() override { all().removeOne(this); }
    Q_DISABLE_COPY_MOVE(PageElements)

    static QList<PageElements *> &all()
    {
        static QList<PageElements *> elements;
        return elements;
    }

    void describe() { describeWindow(m_window, m_resultTexts); }
    bool windowShown() const { return m_window.isVisible(); }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::ChildAdded)
            m_later.start();
        return false;
    }

private:
    void followValue(SpinEdit &field)
    {
        m_followed.insert(&field);
        connect(&field, &SpinEdit::changed, this, [field = &field] {
            const std::string path = pathOf(*field);
            if (!path.empty())
                krcSetElementValue(path.c_str(), field->text().toStdString().c_str());
        });
    }

    QWidget &m_window;
    QList<QLabel *> m_resultTexts;
    QTimer m_later;
    QSet<const SpinEdit *> m_followed;
};

// The page calls it once Qt has built the elements of the windows already shown.
void describeShownWindows()
{
    for (PageElements *elements : PageElements::all()) {
        if (elements->windowShown())
            elements->describe();
    }
}

} // namespace

EMSCRIPTEN_BINDINGS(keldmark_page_elements)
{
    emscripten::function("krcDescribePageElements", &describeShownWindows);
}

void describePageElements(QWidget &window, const QList<QLabel *> &resultTexts)
{
    new PageElements(window, resultTexts);
}

#else

void describePageElements(QWidget &, const QList<QLabel *> &) { }

#endif
