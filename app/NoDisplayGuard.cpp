#include "app/NoDisplayGuard.h"

#include "app/ErrorBox.h"
#include "app/PlatformChoice.h"

#include <QList>
#include <QString>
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

// Qt tried its Wayland platform and found no plugin for it.
bool waylandPluginMissing()
{
    return std::any_of(heldMessages.cbegin(), heldMessages.cend(), [](const HeldMessage &m) {
        return m.category == "qt.qpa.plugin"
                && m.text.startsWith(u"Could not find the Qt platform plugin \"wayland"_s);
    });
}

void holdOrEnd(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        const QString line = formatErrorMessage(
                waylandPluginMissing() && waylandCompositorAnswers()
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
