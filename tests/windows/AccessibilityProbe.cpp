// A Qt plugin that the end-to-end run under Wine loads into the program from the zip, so that the
// run reads what the window tells a screen reader without OCR: Wine's UI Automation does not answer
// for Qt. While the program runs, the file named by KRC_PROBE_OUTPUT holds one line for each
// visible accessible object of each window, "Role: name", rewritten whenever that changes.
// Loaded with QT_QPA_GENERIC_PLUGINS=krcprobe and its folder on QT_PLUGIN_PATH.

#include <QtCore/QMetaEnum>
#include <QtCore/QObject>
#include <QtCore/QSaveFile>
#include <QtCore/QTimer>
#include <QtGui/QAccessible>
#include <QtGui/QGenericPlugin>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>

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

class AccessibilityProbe : public QObject
{
public:
    explicit AccessibilityProbe(const QString &path) : m_path(path)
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
        if (now == m_last)
            return;
        QSaveFile file(m_path);
        if (file.open(QIODevice::WriteOnly) && file.write(now.toUtf8()) >= 0 && file.commit())
            m_last = now;
    }

    QString m_path;
    QString m_last;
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
        return new AccessibilityProbe(path);
    }
};

#include "AccessibilityProbe.moc"
