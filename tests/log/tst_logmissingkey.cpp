/*
 * Logs three lines after writing an installation that sets log/key alone, then checks that the
 * day's file exists but is empty. A message handler, installed before the logger is first used,
 * counts the warnings that name log/key and passes every message on.
 */
#include "QsLog/Logger.h"
#include "TestEnv.h"

#include "AppDataLocation.h"

#include <QTest>

#include <atomic>

namespace {
// Atomic because a message handler runs on the thread that issues the message, which need not be
// the test's.
std::atomic<int> cipherWarnings{0};
QtMessageHandler previousHandler = nullptr;

void countingHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.contains(QStringLiteral("log/key")))
        ++cipherWarnings;
    previousHandler(type, context, message);
}
}

// Without usable cipher settings the logger drops its lines, says so once, and never writes plain text.
class TestLogMissingKey : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TestEnv::prepare();
        TestEnv::writeInstallation({{QStringLiteral("log/key"), QStringLiteral("00112233445566778899aabbccddeeff")}});
        previousHandler = qInstallMessageHandler(countingHandler);
    }

    void linesAreDropped()
    {
        const QString dir = appDataLocation() + QStringLiteral("/tslog");
        Logger::instance()->openChannel(0, dir, QStringLiteral("APP"));
        for (int round = 0; round < 3; ++round) {
            APP_LOG(LOG_INFO, QStringLiteral("secret-free line %1").arg(round));
            Logger::instance()->flush();
        }
        const QStringList files = QDir(dir).entryList({QStringLiteral("APP_*.log")}, QDir::Files);
        QCOMPARE(files.size(), 1);
        QCOMPARE(QFileInfo(dir + QLatin1Char('/') + files.first()).size(), 0);
        // Each of the three rounds was flushed by itself, so the logger met the problem repeatedly
        // and still warned once.
        QCOMPARE(cipherWarnings.load(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLogMissingKey)
#include "tst_logmissingkey.moc"
