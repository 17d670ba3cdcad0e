// The shared code's view of the session. With the program's session object installed, boxes and
// requests follow it; with no session installed, a request goes out as nobody's, even while the session
// object holds a logged-in user, and a 401 answer ends nothing.
#include "ConfigFile.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "MeetEngineStandIn.h"
#include "RequestTestService.h"
#include "ShownToUser.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/session/SessionContext.h"
#include "Tools/widgets/TipsWidget.h"

#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {
const QString kPath = QStringLiteral("/middle/test/echo");

// Installs no session for its lifetime, then puts back the one it replaced.
class WithoutSession
{
public:
    WithoutSession() : m_previous(SessionContext::setProvider(nullptr)) {}
    ~WithoutSession() { SessionContext::setProvider(m_previous); }
    WithoutSession(const WithoutSession&) = delete;
    WithoutSession& operator=(const WithoutSession&) = delete;

private:
    SessionContext::Provider m_previous;
};
}

class TstSessionContext : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    LoginInfoBean m_user;

    // The session object holds a logged-in English-speaking user with a token and a location.
    void logIn()
    {
        DataCenter* center = DataCenter::instance();
        m_user.accessToken = QStringLiteral("token-of-the-session");
        m_user.setProperty("xlocation", QStringLiteral("sh-1"));
        center->userInfo = &m_user;
        center->languageCode = QStringLiteral("en-US");
        center->setLoginStatus(1);
        ConfigFile::instance()->setValue(QStringLiteral("General/login_info"), QStringLiteral("c3RvcmVk"));
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.startSession(&error), qPrintable(error));
        QVERIFY(MeetEngineStandIn::start());
    }

    void init()
    {
        ShownToUser::clear();
        m_service.service.clearScripts();
        m_service.service.clearRequests();
        logIn();
    }

    void cleanup()
    {
        DataCenter::instance()->setLoginStatus(0);
        DataCenter::instance()->userInfo = nullptr;
        ConfigFile::instance()->remove(QStringLiteral("General/login_info"));
    }

    void requestFollowsInstalledSession_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<bool>("endsSession"); // a 401 answer logs out and asks for a new login
        QTest::newRow("program session") << true << "token-of-the-session" << QByteArray("en-US") << QByteArray("sh-1") << true;
        QTest::newRow("no session") << false << "" << QByteArray() << QByteArray() << false;
    }

    void requestFollowsInstalledSession()
    {
        QFETCH(bool, installed);
        QFETCH(QString, token);
        QFETCH(QByteArray, language);
        QFETCH(QByteArray, location);
        QFETCH(bool, endsSession);

        std::unique_ptr<WithoutSession> none(installed ? nullptr : new WithoutSession);
        m_service.service.script(kPath, ScriptedAnswer::json(QJsonObject{{QStringLiteral("code"), 401}, {QStringLiteral("msg"), QStringLiteral("expired")}}, 401));
        HttpRequrest requester;
        requester.post(m_service.url(kPath), QJsonObject{{QStringLiteral("q"), 1}}, QStringLiteral("TAG"), true);
        const auto seen = m_service.service.waitForRequest(kPath);
        QVERIFY(seen);
        QCOMPARE(seen->bearerToken(), token);
        QCOMPARE(seen->header("Accept-Language"), language);
        QCOMPARE(seen->header("X-Location"), location);
        QTRY_COMPARE_WITH_TIMEOUT(requester.pendingCount(), 0, TestWaits::kEventMs);
        if (endsSession) {
            QTRY_VERIFY_WITH_TIMEOUT(ShownToUser::openBox(), TestWaits::kEventMs);
            QCOMPARE(DataCenter::instance()->loginStatus(), 2);
            ShownToUser::pressButton(ShownToUser::openBox());
        } else {
            // The answer has been handled; nothing of the session object changed and nothing was shown.
            QCoreApplication::processEvents();
            QVERIFY(ShownToUser::openBoxes().isEmpty());
            QCOMPARE(DataCenter::instance()->loginStatus(), 1);
            QVERIFY(DataCenter::instance()->userInfo == &m_user);
        }
    }

    void boxClosesWithInstalledSession_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::newRow("program session") << true;
        QTest::newRow("no session") << false;
    }

    // A box that closes at logout listens to the session installed when it was made.
    void boxClosesWithInstalledSession()
    {
        QFETCH(bool, installed);
        QPointer<TipsWidget> box;
        {
            std::unique_ptr<WithoutSession> none(installed ? nullptr : new WithoutSession);
            box = new TipsWidget(nullptr, true);
        }
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        emit DataCenter::instance()->logoutClosePopWindow();
        if (installed) {
            QTRY_VERIFY_WITH_TIMEOUT(box.isNull(), TestWaits::kEventMs);
        } else {
            QCoreApplication::processEvents();
            QVERIFY(box && box->isVisible());
            delete box;
        }
    }
};

QTEST_MAIN(TstSessionContext)
#include "tst_sessioncontext.moc"
