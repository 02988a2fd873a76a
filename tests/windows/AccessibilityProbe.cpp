// A Qt plugin that the end-to-end run under Wine loads into the program from the zip, so that the
// run reads what the window tells a screen reader without OCR: Wine's UI Automation does not answer
// for Qt. While the program runs, the file named by KRC_PROBE_OUTPUT holds one line for each
// visible accessible object of each window, "Role: name", rewritten whenever that changes.
// Loaded with QT_QPA_GENERIC_PLUGINS=krcprobe and its folder on QT_PLUGIN_PATH.
//
// The file named by KRC_PROBE_LAYOUT, if any, tells the high-DPI check and the clean install
// (tests/app/clean-install.sh, which loads the probe built for Linux) where things are, in Qt's
// device-independent pixels: "screen" (its area and its device pixel ratio), "window"
// (the main window's frame), "font" (the family that the window's font resolved to), "box" and
// "list" (a drop-down list and its open popup), "labels" (how many labels were measured),
// "clipped" for each label whose text does not fit its box, "covered" for each label whose
// text runs under another control or another label's text, on any page, shown or not, and
// "unshown" for each label or button whose font has no glyph for some of its text's characters
// (drawn as boxes).

#include <QtCore/QMetaEnum>
#include <QtCore/QObject>
#include <QtCore/QRect>
#include <QtCore/QSaveFile>
#include <QtCore/QTextStream>
#include <QtCore/QTimer>
#include <QtGui/QAccessible>
#include <QtGui/QFontInfo>
#include <QtGui/QFontMetrics>
#include <QtGui/QGenericPlugin>
#include <QtGui/QGuiApplication>
#include <QtGui/QPaintDevice>
#include <QtGui/QScreen>
#include <QtGui/QWindow>

using namespace Qt::StringLiterals;

namespace {

void describe(QAccessibleInterface *object, QString &out)
{
    if (!object || !object->isValid() || object->state().invisible)
        return;
    const QString name = object->text(QAccessible::Name);
    if (!name.isEmpty()) {
        const char *role = QMetaEnum::fromType<QAccessible::Role>().valueToKey(object->role());
        out += QLatin1String(role ? role : "Role") + QLatin1String(": ")
                + QString(name).replace(QLatin1Char('\n'), QLatin1Char('|')) + QLatin1Char('\n');
    }
    for (int i = 0; i < object->childCount(); ++i)
        describe(object->child(i), out);
}

QString rectangle(const QRect &r)
{
    return u"%1 %2 %3 %4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The rectangle that a label's text takes, in its parent's coordinates; empty for other objects and
// for labels without text. The widgets are reached through their properties, so that the probe
// needs no Qt Widgets.
QRect textRect(const QObject *object)
{
    if (!object->inherits("QLabel"))
        return {};
    const QString text = object->property("text").toString();
    if (text.isEmpty())
        return {};
    const QRect box = object->property("geometry").toRect();
    const int flags = object->property("alignment").toInt()
            | (object->property("wordWrap").toBool() ? Qt::TextWordWrap : Qt::TextSingleLine);
    const auto *device = dynamic_cast<const QPaintDevice *>(object);
    const QFont font = object->property("font").value<QFont>();
    const QFontMetrics metrics = device ? QFontMetrics(font, device) : QFontMetrics(font);
    return metrics.boundingRect(QRect(QPoint(0, 0), box.size()), flags, text)
            .translated(box.topLeft());
}

// The characters of a label's or button's text that its font has no glyph for.
QString missingGlyphs(const QObject *object)
{
    if (!object->inherits("QLabel") && !object->inherits("QAbstractButton"))
        return {};
    const QFontMetrics metrics(object->property("font").value<QFont>());
    QString missing;
    for (const char32_t c : object->property("text").toString().toUcs4()) {
        const QString letter = QString::fromUcs4(&c, 1);
        if (!QChar::isSpace(c) && !metrics.inFontUcs4(c) && !missing.contains(letter))
            missing += letter;
    }
    return missing;
}

void measureLabels(const QObject *window, QTextStream &out)
{
    int measured = 0;
    for (const QObject *object : window->findChildren<QObject *>()) {
        const QString missing = missingGlyphs(object);
        if (!missing.isEmpty())
            out << "unshown " << object->objectName() << ": no glyph for " << missing << '\n';
        const QRect needed = textRect(object);
        if (needed.isNull())
            continue;
        const QRect box = object->property("geometry").toRect();
        ++measured;
        if (!box.contains(needed)) {
            out << "clipped " << object->objectName() << ": needs " << needed.width() << " x "
                << needed.height() << " in " << box.width() << " x " << box.height() << '\n';
        }
        // The controls beside it on its page, and the text of the labels there.
        for (const QObject *other : object->parent()->children()) {
            if (other == object || !other->isWidgetType())
                continue;
            const QRect taken = other->inherits("QLabel") ? textRect(other)
                                                          : other->property("geometry").toRect();
            if (!taken.isNull() && needed.intersects(taken)) {
                out << "covered " << object->objectName() << ": its text " << rectangle(needed)
                    << " runs under " << other->objectName() << " " << rectangle(taken) << '\n';
            }
        }
    }
    out << "labels " << measured << '\n';
}

QString layout()
{
    QString text;
    QTextStream out(&text);
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible())
            continue;
        QAccessibleInterface *root = window->accessibleRoot();
        QObject *widget = root ? root->object() : nullptr;
        if (!widget)
            continue;
        if (widget->inherits("QComboBoxPrivateContainer")) {
            out << "list " << rectangle(window->geometry()) << '\n';
            continue;
        }
        if (window->transientParent())
            continue;
        out << "screen " << rectangle(window->screen()->geometry()) << " ratio "
            << window->devicePixelRatio() << '\n';
        out << "window " << rectangle(window->frameGeometry()) << '\n';
        out << "font " << QFontInfo(widget->property("font").value<QFont>()).family() << '\n';
        for (QObject *box : widget->findChildren<QObject *>()) {
            QAccessibleInterface *boxInterface = QAccessible::queryAccessibleInterface(box);
            if (box->inherits("QComboBox") && boxInterface && !boxInterface->state().invisible)
                out << "box " << rectangle(boxInterface->rect()) << '\n';
        }
        measureLabels(widget, out);
    }
    return text;
}

bool save(const QString &path, const QString &text)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit();
}

class AccessibilityProbe : public QObject
{
public:
    AccessibilityProbe(const QString &path, const QString &layoutPath)
        : m_path(path), m_layoutPath(layoutPath)
    {
        connect(&m_timer, &QTimer::timeout, this, &AccessibilityProbe::look);
        m_timer.start(100);
    }

private:
    void look()
    {
        QString now;
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (window->isVisible())
                describe(window->accessibleRoot(), now);
        }
        if (now != m_last && save(m_path, now))
            m_last = now;
        if (m_layoutPath.isEmpty())
            return;
        const QString where = layout();
        if (where != m_lastLayout && save(m_layoutPath, where))
            m_lastLayout = where;
    }

    QString m_path;
    QString m_last;
    QString m_layoutPath;
    QString m_lastLayout;
    QTimer m_timer;
};

} // namespace

class AccessibilityProbePlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "krcprobe.json")

public:
    QObject *create(const QString &key, const QString &) override
    {
        const QString path = qEnvironmentVariable("KRC_PROBE_OUTPUT");
        if (key.compare(QLatin1String("krcprobe"), Qt::CaseInsensitive) != 0 || path.isEmpty())
            return nullptr;
        return new AccessibilityProbe(path, qEnvironmentVariable("KRC_PROBE_LAYOUT"));
    }
};

#include "AccessibilityProbe.moc"
