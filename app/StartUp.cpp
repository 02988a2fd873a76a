#include "app/StartUp.h"

#include "AppInfo.h"
#include "app/Application.h"
#include "app/ErrorBox.h"
#include "app/FontConfiguration.h"
#include "app/IconImage.h"
#include "app/LostDisplayWatch.h"
#include "app/NoDisplayGuard.h"
#ifdef Q_OS_WASM
#include "app/PageSession.h"
#endif
#include "app/PlatformChoice.h"
#include "app/ScreenVisual.h"

#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

QString applicationTitle()
{
    return AppInfo::Title.toString();
}

namespace {

void initialise()
{
    QApplication::setApplicationName(u"keldmark-rating"_s);
    QApplication::setApplicationVersion(QStringLiteral(KRC_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(KRC_APP_ID));
    // The one 32 x 32 image, as on Windows; the desktop's themed icon serves larger sizes, and
    // every further size here costs start-up time to decode and hand to the X server. Should the
    // icon file not serve, the PNG is read with its format named and not guessed: guessing loads
    // every image format plugin first.
    QImage icon = readIconImage(u":/icons/keldmark.ico"_s);
    if (icon.isNull()) {
        QImageReader reader(u":/icons/keldmark-32.png"_s, "png");
        reader.setAutoDetectImageFormat(false);
        icon = reader.read();
    }
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(std::move(icon))));
}

} // namespace

int startUp(int &argc, char **argv, const MainWindowFactory &createMainWindow)
{
    // Qt takes options of its own from the command line (-style, -stylesheet, -platform, -display,
    // -reverse and more) that restyle the window, read files or abort. The program takes no
    // arguments, so Qt is shown the program's name alone, and the platform chosen here. Both must
    // outlive the application object.
    static char platformOption[] = "-platform";
    QByteArray platform = preferredPlatform();
    std::vector<char *> qtArgv(argv, argv + std::min(argc, 1));
    if (!qtArgv.empty() && !platform.isEmpty())
        qtArgv.insert(qtArgv.end(), {platformOption, platform.data()});
    qtArgv.push_back(nullptr);
    int qtArgc = int(qtArgv.size()) - 1;
    std::unique_ptr<Application> application;
    // Ends before the application object, whose connection it watches.
    std::optional<LostDisplayWatch> lostDisplay;
    std::unique_ptr<QWidget> mainWindow;
    QString error;
    useFontConfiguration();
    try {
        {
            const NoDisplayGuard noDisplay;
            application = std::make_unique<Application>(qtArgc, qtArgv.data());
        }
        // Not even the error box could be drawn there.
        if (const QString refusal = undrawableScreen(); !refusal.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(formatErrorMessage(refusal)));
            return 0;
        }
        lostDisplay.emplace();
        initialise();
        QApplication::setApplicationDisplayName(applicationTitle());
        mainWindow = createMainWindow();
#ifdef Q_OS_WASM
        // In a web page exec() never returns: it hands control back to the browser, keeping this
        // stack, and the program goes on in the browser's events.
        runInPage(createMainWindow, std::move(mainWindow));
#else
        mainWindow->show();
#endif
        QApplication::exec();
        return 0;
    } catch (const std::exception &caught) {
        error = QString::fromLocal8Bit(caught.what());
    }
    // The window that failed is never shown, whatever of it was built.
    mainWindow.reset();
    if (application) {
        showErrorBox(error);
#ifdef Q_OS_WASM
        // The box is answered after this returns, in the browser's events; the application
        // object must stay for it.
        (void)application.release();
#endif
    } else
        std::fprintf(stderr, "%s\n", qPrintable(formatErrorMessage(error)));
    return 0;
}
