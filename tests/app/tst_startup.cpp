#include <QProcess>
#include <QTest>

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
    QTest::addColumn<QStringList>("expected");
    const QString initialised = u"version: "_s + QStringLiteral(KRC_VERSION)
            + u", desktop file: org.keldmark.RatingCalculator, icon sizes: 1"_s;
    QTest::newRow("window closed")
            << u"normal"_s << QStringList {initialised, u"window shown: 1"_s, u"returned"_s};
    QTest::newRow("window creation fails")
            << u"failing"_s
            << QStringList {initialised, u"box caption: Keldmark's Rating Calculator"_s,
                            u"box text: The window's layout is damaged."_s,
                            u"box critical: 1, buttons: 1, other windows shown: 0"_s,
                            u"returned"_s};
    // Start-up shows every error it catches, the silent abort included: ending without a window and
    // without a word would leave the user guessing.
    QTest::newRow("window creation aborts")
            << u"aborting"_s
            << QStringList {initialised, u"box caption: Keldmark's Rating Calculator"_s,
                            u"box text: Operation aborted."_s,
                            u"box critical: 1, buttons: 1, other windows shown: 0"_s,
                            u"returned"_s};
}

void TestStartUp::endsWithExitCodeZero()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, expected);
    QProcess probe;
    // Text mode: the probe for Windows ends its lines with CR LF.
    probe.start(QStringLiteral(STARTUP_PROBE), {mode}, QIODevice::ReadOnly | QIODevice::Text);
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
    const QStringList lines = QString::fromLocal8Bit(probe.readAllStandardOutput())
                                      .split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines, expected);
}

QTEST_GUILESS_MAIN(TestStartUp)

#include "tst_startup.moc"
