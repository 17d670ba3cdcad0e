// Call-up links: what the filter records from the command line, a file-open event or a second start's
// message, when it brings the window up and asks for the join, and that the link's random value (a join
// secret) never reaches the log, which is read back with the independent log reader.
#include "AppLog.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "Main/CallUpLink.h"
#include "Main/MainWindow.h"
#include "Main/OpenEventFilter.h"
#include "Services/JoinMeetingDlgHandler.h"
#include "TestEnv.h"
#include "Tools/report/LogRedactor.h"

#include <QApplication>
#include <QFileOpenEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString kPrefix = QStringLiteral("qvm://com.brevik.qvm/app/callup");

// Every log line so far that contains `needle`.
QStringList logLinesWith(const QString& needle)
{
    QStringList found;
    for (const QString& line : AppLog::lines())
        if (line.contains(needle))
            found.append(line);
    return found;
}

} // namespace

class tst_callup : public QObject
{
    Q_OBJECT

    OpenEventFilter m_filter;
    QPointer<MainWindow> m_window;

    static void setRecorded(const QString& num, const QString& random)
    {
        DataCenter::instance()->outsideMeetingId = num;
        DataCenter::instance()->outsideMeetingRandom = random;
    }

private slots:
    void initTestCase()
    {
        ConfigFile::instance()->load(TestEnv::root() + QStringLiteral("/Tessaly.ini"));
        AppLog::open();
        DataCenter::instance()->init();
        m_window = new MainWindow(nullptr, nullptr);
        // These cases are about where a call-up's fields come from; the join it starts is the controller's
        // and would consume them at once.
        QObject::disconnect(DataCenter::instance(), &DataCenter::outsideMeetingStart, JoinMeetingDlgHandler::instance(),
                            nullptr);
    }
    void cleanupTestCase() { delete m_window.data(); }

    void handleUrl_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("num");
        QTest::addColumn<QString>("random");
        QTest::addColumn<bool>("logged");
        QTest::newRow("number and random") << "" << kPrefix + "?num=123456789&random=ab12" << "123456789" << "ab12" << true;
        QTest::newRow("capital scheme") << "7" << "QVM://com.brevik.qvm/app/callup?num=1&random=q1" << "7" << "r7" << false;
        QTest::newRow("random only") << "7" << kPrefix + "?random=rXq7" << "7" << "r7" << true;
        QTest::newRow("number after a random") << "7" << kPrefix + "?num=42" << "42" << "" << true;
        QTest::newRow("empty number") << "7" << kPrefix + "?num=&random=zz9" << "7" << "r7" << true;
        QTest::newRow("plain prefix test") << "" << kPrefix + "X?num=5" << "5" << "" << true;
        QTest::newRow("encoded values") << "" << kPrefix + "?num=12%2034&random=a%20b9Z" << "12 34" << "a b9Z" << true;
        QTest::newRow("other link") << "7" << "https://com.brevik.qvm/app/callup?num=9" << "7" << "r7" << false;
        QTest::newRow("restart marker") << "7" << "--restarted=123" << "7" << "r7" << false;
        QTest::newRow("empty") << "7" << "" << "7" << "r7" << false;
    }
    void handleUrl()
    {
        QFETCH(QString, before);
        QFETCH(QString, text);
        QFETCH(QString, num);
        QFETCH(QString, random);
        QFETCH(bool, logged);
        setRecorded(before, before.isEmpty() ? QString() : QStringLiteral("r") + before);
        const int linesBefore = logLinesWith(QStringLiteral("system filter num:")).size();
        m_filter.handleUrl(text);
        QCOMPARE(DataCenter::instance()->outsideMeetingId, num);
        QCOMPARE(DataCenter::instance()->outsideMeetingRandom, random);

        const QStringList lines = logLinesWith(QStringLiteral("system filter num:"));
        QCOMPARE(lines.size(), linesBefore + (logged ? 1 : 0));
        if (!logged)
            return;
        QString linkNum;
        QString linkRandom;
        QVERIFY(CallUpLink::parse(text, &linkNum, &linkRandom));
        QVERIFY2(lines.last().contains(QStringLiteral("[INFO]")), qPrintable(lines.last()));
        const QString shown = linkRandom.isEmpty() ? QString() : LogRedactor::mask();
        QVERIFY2(lines.last().endsWith(QStringLiteral("system filter num: %1, random: %2").arg(linkNum, shown)), qPrintable(lines.last()));
        if (!linkRandom.isEmpty())
            QVERIFY(logLinesWith(linkRandom).isEmpty());
    }

    void fileOpenEvents()
    {
        DataCenter* dc = DataCenter::instance();
        QSignalSpy joins(dc, &DataCenter::outsideMeetingStart);
        setRecorded(QString(), QString());
        m_window->hide();

        // Other events pass; a null event goes to the base filter.
        QEvent other(QEvent::MouseButtonPress);
        QVERIFY(!m_filter.eventFilter(qApp, &other));
        QVERIFY(!m_filter.eventFilter(qApp, nullptr));
        // An empty link is swallowed and does nothing else.
        QFileOpenEvent empty{QUrl()};
        QVERIFY(m_filter.eventFilter(qApp, &empty));
        QVERIFY(!m_window->isVisible());
        QVERIFY(dc->outsideMeetingId.isEmpty());

        // Without a stored login: recorded, window up, no join yet.
        ConfigFile::instance()->remove(QStringLiteral("General/login_info"));
        QFileOpenEvent first{QUrl(kPrefix + QStringLiteral("?num=555&random=s3cr3tR"))};
        QVERIFY(m_filter.eventFilter(qApp, &first));
        QCOMPARE(dc->outsideMeetingId, QStringLiteral("555"));
        QCOMPARE(dc->outsideMeetingRandom, QStringLiteral("s3cr3tR"));
        QVERIFY(m_window->isVisible());
        QCOMPARE(joins.count(), 0);

        // With a stored login the join is asked for at once, with false.
        dc->saveLoginInfoToFile(QByteArrayLiteral("{\"accessToken\":\"t\",\"userId\":\"1\"}"));
        QVERIFY(!dc->getLoginInfoFromFile().isEmpty());
        QFileOpenEvent second{QUrl(kPrefix + QStringLiteral("?num=556"))};
        QVERIFY(m_filter.eventFilter(qApp, &second));
        QCOMPARE(joins.count(), 1);
        QCOMPARE(joins.at(0).at(0).toBool(), false);
        QCOMPARE(dc->outsideMeetingId, QStringLiteral("556"));

        // A link that is no call-up still brings the window up.
        m_window->hide();
        QFileOpenEvent foreign{QUrl(QStringLiteral("https://example.org/x"))};
        QVERIFY(m_filter.eventFilter(qApp, &foreign));
        QVERIFY(m_window->isVisible());
        QCOMPARE(dc->outsideMeetingId, QStringLiteral("556"));
        ConfigFile::instance()->remove(QStringLiteral("General/login_info"));

        // The event's link is logged with its secret masked.
        const QStringList urls = logLinesWith(QStringLiteral("webkit url: "));
        QCOMPARE(urls.size(), 3);
        QVERIFY2(urls.at(0).contains(QStringLiteral("[DEBUG]")), qPrintable(urls.at(0)));
        QVERIFY2(urls.at(0).contains(QStringLiteral("num=555&random=") + LogRedactor::mask()), qPrintable(urls.at(0)));
        QVERIFY(logLinesWith(QStringLiteral("s3cr3tR")).isEmpty());
    }

    void randomIsASecretName()
    {
        QVERIFY(LogRedactor::isSecretName(QStringLiteral("random")));
        QVERIFY(LogRedactor::isSecretName(QStringLiteral("Random")));
        QVERIFY(!LogRedactor::isSecretName(QStringLiteral("randomness")));
        QCOMPARE(LogRedactor::redactJson(QStringLiteral("{\"num\":\"1\",\"random\":\"k9\"}")),
                 QStringLiteral("{\"num\":\"1\",\"random\":\"%1\"}").arg(LogRedactor::mask()));
        QCOMPARE(LogRedactor::redactUrl(kPrefix + QStringLiteral("?random=k9&num=1")),
                 kPrefix + QStringLiteral("?random=%1&num=1").arg(LogRedactor::mask()));
    }
};

int main(int argc, char** argv)
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    tst_callup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_callup.moc"
