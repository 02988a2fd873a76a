#include "AppInfo.h"

#include <QProcess>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

class TestStartUp final : public QObject
{
    Q_OBJECT

private slots:
    void endsWithExitCodeZero_data();
    void endsWithExitCodeZero();
};

void TestStartUp::endsWithExitCodeZero_data()
{
    QTest::addColumn<QString>("mode");
    // NAME=value sets a variable, NAME alone removes it.
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("expected");
    // Beginnings of lines each of which standard error must hold exactly once.
    QTest::addColumn<QStringList>("expectedErrors");
    const QString initialised = u"version: "_s + QStringLiteral(KRC_VERSION)
            + u", desktop file: org.keldmark.RatingCalculator, icon sizes: 1"_s;
    const QStringList shownAndClosed {initialised, u"window shown: 1"_s, u"returned"_s};
    QTest::newRow("window closed")
            << u"normal"_s << QStringList() << shownAndClosed << QStringList();
#ifndef Q_OS_WIN
    // Qt's messages while the application object is made are held back, then passed on. (On
    // Windows a program without a console gives them to the debugger, not to standard error.)
    QTest::newRow("message held at start-up: rounding policy")
            << u"normal"_s << QStringList {u"QT_SCALE_FACTOR_ROUNDING_POLICY=Bogus"_s}
            << shownAndClosed
            << QStringList {u"Unknown scale factor rounding policy: Bogus. Supported values are: "
                            "Round, Ceil, Floor, RoundPreferFloor, PassThrough."_s};
    // Qt 6.4 (Debian 12) looks into the runtime folder while it picks its platform plugin, and
    // warns when none is set; Qt 6.8 (Debian 13) does not look there. (The ones between are
    // untried.)
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    const QStringList runtimeFolderMessage {
            u"QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to "_s};
#else
    const QStringList runtimeFolderMessage;
#endif
    QTest::newRow("no runtime folder: any message held at start-up")
            << u"normal"_s << QStringList {u"XDG_RUNTIME_DIR"_s} << shownAndClosed
            << runtimeFolderMessage;
#endif
    QTest::newRow("window creation fails")
            << u"failing"_s << QStringList()
            << QStringList {initialised, u"box caption: "_s + AppInfo::Title.toString(),
                            u"box text: The window's layout is damaged."_s,
                            u"box critical: 1, buttons: 1, other windows shown: 0"_s, u"returned"_s}
            << QStringList();
    // Start-up shows every error it catches, the silent abort included: ending without a window and
    // without a word would leave the user guessing.
    QTest::newRow("window creation aborts")
            << u"aborting"_s << QStringList()
            << QStringList {initialised, u"box caption: "_s + AppInfo::Title.toString(),
                            u"box text: Operation aborted."_s,
                            u"box critical: 1, buttons: 1, other windows shown: 0"_s, u"returned"_s}
            << QStringList();
}

void TestStartUp::endsWithExitCodeZero()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, environment);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, expectedErrors);
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const QString &variable : std::as_const(environment)) {
        const qsizetype equals = variable.indexOf(u'=');
        if (equals < 0)
            variables.remove(variable);
        else
            variables.insert(variable.left(equals), variable.mid(equals + 1));
    }
    QProcess probe;
    probe.setProcessEnvironment(variables);
    // Text mode: the probe for Windows ends its lines with CR LF.
    probe.start(QStringLiteral(STARTUP_PROBE), {mode}, QIODevice::ReadOnly | QIODevice::Text);
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
    const QStringList lines = QString::fromLocal8Bit(probe.readAllStandardOutput())
                                      .split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines, expected);
    const QStringList errors
            = QString::fromLocal8Bit(probe.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &start : std::as_const(expectedErrors)) {
        const auto count
                = std::count_if(errors.cbegin(), errors.cend(),
                                [&start](const QString &line) { return line.startsWith(start); });
        QVERIFY2(count == 1,
                 qPrintable(u"%1 times: %2\nstandard error:\n%3"_s.arg(count).arg(
                         start, errors.join(u'\n'))));
    }
}

QTEST_GUILESS_MAIN(TestStartUp)

#include "tst_startup.moc"
