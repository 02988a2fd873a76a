#include "app/NoDisplayGuard.h"

#include "app/ErrorBox.h"
#include "app/WaylandSocketProbe.h"

#include <QDir>
#include <QLibraryInfo>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

struct HeldMessage
{
    QtMsgType type;
    // Null stays null: Qt writes a category, even an empty one, before the text.
    std::optional<QByteArray> category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
QList<HeldMessage> heldMessages;

// A door around Qt's platform plugins (Linux, every Qt served): whether Qt has a Wayland plugin,
// from the files in its plugin folders, or nothing when it has no plugin folder to look in.
std::optional<bool> waylandPluginInstalled()
{
    QStringList folders;
    const QString platformFolder = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!platformFolder.isEmpty())
        folders += platformFolder;
    const QStringList pluginFolders = QStringList(QLibraryInfo::path(QLibraryInfo::PluginsPath))
            + qEnvironmentVariable("QT_PLUGIN_PATH")
                      .split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString &folder : pluginFolders)
        folders += folder + u"/platforms"_s;
    bool looked = false;
    for (const QString &folder : std::as_const(folders)) {
        const QDir dir(folder);
        if (!dir.exists())
            continue;
        looked = true;
        if (!dir.entryList({u"*wayland*"_s}, QDir::Files).isEmpty())
            return true;
    }
    return looked ? std::optional(false) : std::nullopt;
}

// Qt has no Wayland plugin. Where its plugin folders cannot be read, Qt's own English message that
// it tried one and found none is the fallback.
bool waylandPluginMissing()
{
    if (const std::optional<bool> installed = waylandPluginInstalled())
        return !*installed;
    return std::any_of(heldMessages.cbegin(), heldMessages.cend(), [](const HeldMessage &m) {
        return m.category == "qt.qpa.plugin"
                && m.text.startsWith(u"Could not find the Qt platform plugin \"wayland"_s);
    });
}

void holdOrEnd(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        const QString line = formatErrorMessage(
                waylandCompositorAnswers() && waylandPluginMissing()
                        ? u"No graphical display could be opened: a Wayland compositor runs, but "
                          u"Qt has no Wayland plugin; install qt6-wayland"_s
                        : u"No graphical display could be opened"_s);
        std::fprintf(stderr, "%s\n", qPrintable(line));
        std::fflush(stderr);
        // Qt would abort once this returns; the half-built application has nothing to save.
        std::_Exit(0);
    }
    heldMessages.append(
            {type, context.category ? std::optional(QByteArray(context.category)) : std::nullopt,
             text});
}

} // namespace

NoDisplayGuard::NoDisplayGuard()
{
    previousHandler = qInstallMessageHandler(holdOrEnd);
}

NoDisplayGuard::~NoDisplayGuard()
{
    qInstallMessageHandler(previousHandler);
    const QList<HeldMessage> messages = std::exchange(heldMessages, {});
    for (const HeldMessage &message : messages) {
        const QMessageLogContext context(
                nullptr, 0, nullptr, message.category ? message.category->constData() : nullptr);
        qt_message_output(message.type, context, message.text);
    }
}
