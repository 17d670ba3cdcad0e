// The service's answer rules as the owner of a request sees them, against the local HTTPS service: which
// signal arrives with which code and body, what the user is shown, when the session ends, and that the
// loading indicator that a request showed is hidden once.
#include "ConfigFile.h"
#include "AppLog.h"
#include "Model/LoginInfoBean.h"
#include "MeetEngineStandIn.h"
#include "RequestTestService.h"
#include "StandInCalls.h"
#include "Tools/net/HttpRequrest.h"
#include "translation/LanguageSetup.h"
#include "translation/translateText.h"
#include "V2TIMControl.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <QThread>

namespace {
// Logouts that reached the IM SDK.
int imLogouts()
{
    // Counts what was recorded since init() last cleared the list, so the number belongs to the
    // current data row alone.
    int n = 0;
    for (const V2TIMRecordedCall& call : v2timRecordedCalls())
        n += call.function == "Logout" ? 1 : 0;
    return n;
}

const QString kPath = QStringLiteral("/middle/test/answer");
const QString kStored = QStringLiteral("General/login_info");

// Answers the service gives in the table below.
enum Outcome { Status, Dropped, Cancelled, Cut };
// An answer under HTTP 200 cut inside its list.
const QByteArray kCutBody = "{\"code\":0,\"msg\":\"success\",\"data\":[{\"id\":1},{\"i";

// One emission as an owner of the request received it. The lambdas in rules() fill a list of
// these, so the number of signals can be checked as well as their content.
struct Delivery
{
    QString signal; // "response", "requestFail" or "" for none
    int code = 0;
    QByteArray body;
    QVariantMap option;
};
}

// QTest::addColumn and QFETCH carry the enum through Qt's meta type system. The macro has to stand
// at global scope, hence its place after the unnamed namespace.
Q_DECLARE_METATYPE(Outcome)

class TstAnswerRules : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    // DataCenter is given a plain pointer to this object, so it is a member that outlives the
    // single test functions. A logout empties its token, which setSession() fills in again.
    LoginInfoBean m_user;

    // Puts login status, token and stored login into a known state, whatever the previous row left
    // behind. The token is filled in for both cases, so rows with and without a session differ
    // only in the status and the stored entry.
    void setSession(bool active)
    {
        DataCenter* center = DataCenter::instance();
        center->userInfo = &m_user;
        m_user.accessToken = m_service.service.data().section(QStringLiteral("user")).value(QStringLiteral("accessToken")).toString();
        // Status 1 stands for a running session and 2 for none; the checks after a logout expect
        // 2.
        center->setLoginStatus(active ? 1 : 2);
        // The stored value only has to be non-empty: a logout is later recognised by this entry
        // being gone.
        if (active)
            ConfigFile::instance()->setValue(kStored, QStringLiteral("c3RvcmVk"));
        else
            ConfigFile::instance()->remove(kStored);
    }

private slots:
    // Runs once before all tests. If either check fails, Qt Test runs none of the test functions,
    // since they all need the service.
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.startSession(&error), qPrintable(error));
        QVERIFY(MeetEngineStandIn::start());
    }

    // Qt Test calls this before every data row, not just before every test function. Without it a
    // toast, box, logout or leftover script of one row would count in the next.
    void init()
    {
        ShownToUser::clear();
        StandInCalls::clear();
        meetsdkcontrol::reset();
        v2timClearRecordedCalls();
        m_service.service.clearScripts();
        m_service.service.clearRequests();
    }

    void rules_data()
    {
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("msg");
        // Each name listed here is put into the request's option map with the value true.
        QTest::addColumn<QStringList>("switches");
        QTest::addColumn<bool>("session");
        QTest::addColumn<bool>("inMeeting");
        // An empty signal means that the owner must hear nothing. The code column is then not
        // compared, and its 0 is only a filler.
        QTest::addColumn<QString>("signal");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("toast");
        QTest::addColumn<bool>("logout");
        QTest::addColumn<QString>("dialog"); // title of the re-login box, empty: none

        // Expected box title when the service ends the session without giving a text of its own.
        const QString sessionText = QStringLiteral("您的账号在其他端登录或登录状态过期，请您重新登录");
        const QStringList none;
        const QStringList exception{QStringLiteral("_HTTP_NET_EXCEPTION_CALLBACK_")};
        const QStringList callback403{QStringLiteral("_NET_403_404_CALLBACK_")};
        const QStringList hide{QStringLiteral("_net_failed_hide_")};
        const QStringList hideCommon{QStringLiteral("_net_failed_hide_common")};
        const QString markup = QStringLiteral("<b>已在别处登录</b>");

        QTest::newRow("200") << Status << 200 << "ok" << none << true << false << "response" << 0 << false << false << "";
        // Success is tied to 200 itself, not to the whole 2xx range: 201 reaches the owner as
        // requestFail with code 201.
        QTest::newRow("201 is a failure") << Status << 201 << "created" << none << true << false << "requestFail" << 201 << false << false << "";
        QTest::newRow("500") << Status << 500 << "boom" << none << true << false << "requestFail" << 500 << false << false << "";
        // The two hide switches differ for a 500: the first silences the signal too, the second
        // leaves requestFail in place. Neither row expects a toast.
        QTest::newRow("500 hidden") << Status << 500 << "boom" << hide << true << false << "" << 0 << false << false << "";
        QTest::newRow("500 hidden common") << Status << 500 << "boom" << hideCommon << true << false << "requestFail" << 500 << false << false << "";

        // With no session to end, a 401 leaves no trace at all, and the callback switch in the
        // next row does not change that.
        QTest::newRow("401 no session") << Status << 401 << "expired" << none << false << false << "" << 0 << false << false << "";
        QTest::newRow("401 no session, callback") << Status << 401 << "expired" << exception << false << false << "" << 0 << false << false << "";
        // With a session, a 401 logs out and opens the box. The owner is told only if the callback
        // switch is set, as the third row after this one shows.
        QTest::newRow("401 session") << Status << 401 << "expired" << none << true << false << "" << 0 << false << true << "expired";
        QTest::newRow("401 session, no msg") << Status << 401 << "" << none << true << false << "" << 0 << false << true << sessionText;
        QTest::newRow("401 session, markup msg") << Status << 401 << markup << none << true << false << "" << 0 << false << true << markup;
        QTest::newRow("401 session, callback") << Status << 401 << "expired" << exception << true << false << "requestFail" << 401 << false << true << "expired";
        // This switch turns a 401 into an ordinary failure: the owner gets requestFail 401, and a
        // running session stays as it was.
        QTest::newRow("401 nopop") << Status << 401 << "expired" << QStringList{QStringLiteral("_HTTP_401_NOPOP_")} << true << false << "requestFail" << 401 << false << false << "";
        QTest::newRow("401 nopop, no session") << Status << 401 << "expired" << QStringList{QStringLiteral("_HTTP_401_NOPOP_")} << false << false << "requestFail" << 401 << false << false << "";

        QTest::newRow("402 session") << Status << 402 << "risk" << none << true << false << "" << 0 << false << true << "risk";
        QTest::newRow("402 session, callback") << Status << 402 << "risk" << exception << true << false << "requestFail" << 402 << false << true << "risk";
        // Here 402 parts from 401: without a session it still reaches the owner as requestFail,
        // although no callback switch is set.
        QTest::newRow("402 no session") << Status << 402 << "risk" << none << false << false << "requestFail" << 402 << false << false << "";

        // By default a 403 or 404 ends in a toast and no signal. The callback switch adds the
        // signal; being in a meeting or a hide switch takes away the toast.
        QTest::newRow("403") << Status << 403 << "forbidden" << none << true << false << "" << 0 << true << false << "";
        QTest::newRow("403 callback") << Status << 403 << "forbidden" << callback403 << true << false << "requestFail" << 403 << true << false << "";
        QTest::newRow("404") << Status << 404 << "missing" << none << true << false << "" << 0 << true << false << "";
        QTest::newRow("404 callback in meeting") << Status << 404 << "missing" << callback403 << true << true << "requestFail" << 404 << false << false << "";
        QTest::newRow("404 hidden") << Status << 404 << "missing" << hide << true << false << "" << 0 << false << false << "";
        QTest::newRow("404 hidden common, callback") << Status << 404 << "missing" << (hideCommon + callback403) << true << false << "requestFail" << 404 << false << false << "";

        QTest::newRow("dropped") << Dropped << 0 << "" << none << true << false << "" << 0 << true << false << "";
        // No HTTP status exists when the connection drops, so the owner gets -1 as the code.
        QTest::newRow("dropped, callback") << Dropped << 0 << "" << exception << true << false << "requestFail" << -1 << true << false << "";
        QTest::newRow("dropped, hidden, callback") << Dropped << 0 << "" << (hide + exception) << true << false << "requestFail" << -1 << false << false << "";
        QTest::newRow("dropped in meeting") << Dropped << 0 << "" << none << true << true << "" << 0 << false << false << "";
        // The callback switch is set on purpose: even an owner that asks for network failures
        // hears nothing about a request it cancelled.
        QTest::newRow("cancelled") << Cancelled << 0 << "" << exception << true << false << "" << 0 << false << false << "";

        // A quiet request's failure reaches an owner that waits for every outcome, still without a toast.
        const QStringList quietToOwner{QStringLiteral("_quiet_fail_to_owner_")};
        QTest::newRow("500 hidden, to owner") << Status << 500 << "boom" << (hide + quietToOwner) << true << false << "requestFail" << 500 << false << false << "";
        // An answer that must be JSON and is not: a failure, told as the service's, brought to the owner.
        const QStringList json{QStringLiteral("_json_answer_")};
        // Without the JSON switch the damaged body passes as a success, because only the HTTP
        // status 200 counts. The next row sends the same bytes and expects a failure with -1.
        QTest::newRow("cut") << Cut << 200 << "" << none << true << false << "response" << 0 << false << false << "";
        QTest::newRow("cut, json") << Cut << 200 << "" << json << true << false << "requestFail" << -1 << true << false << "";
        QTest::newRow("cut, json, hidden") << Cut << 200 << "" << (json + hide) << true << false << "requestFail" << -1 << false << false << "";
        QTest::newRow("whole, json") << Status << 200 << "ok" << json << true << false << "response" << 0 << false << false << "";
    }

    // Runs one row: sets the session and meeting state, scripts the answer, posts, waits until
    // nothing is pending, then compares signals, user-visible effects and the loading indicator
    // with the columns.
    void rules()
    {
        QFETCH(Outcome, outcome);
        QFETCH(int, status);
        QFETCH(QString, msg);
        QFETCH(QStringList, switches);
        QFETCH(bool, session);
        QFETCH(bool, inMeeting);
        QFETCH(QString, signal);
        QFETCH(int, code);
        QFETCH(bool, toast);
        QFETCH(bool, logout);
        QFETCH(QString, dialog);

        setSession(session);
        meetsdkcontrol::setUserState(inMeeting ? 1 : 0);
        // The body repeats the HTTP status as its code. In row "200" the body thus says 200 while
        // the signal must carry 0, which shows that the signal's code is not copied from the body.
        const QJsonObject answer{{QStringLiteral("code"), status}, {QStringLiteral("msg"), msg}};
        // Cancelled falls through to the last branch, where the delay keeps the answer back long
        // enough for the cancel to come first.
        if (outcome == Status)
            m_service.service.script(kPath, ScriptedAnswer::json(answer, status));
        else if (outcome == Dropped)
            m_service.service.script(kPath, ScriptedAnswer::dropConnection());
        else if (outcome == Cut)
            m_service.service.script(kPath, ScriptedAnswer::status(200, kCutBody));
        else
            m_service.service.script(kPath, ScriptedAnswer::json(answer).delayed(3000));

        HttpRequrest requester;
        QList<Delivery> deliveries;
        // A failed QCOMPARE returns from the lambda only, not from the test. A wrong tag therefore
        // also leaves the delivery out of the list, and the size check below fails too.
        connect(&requester, &HttpRequrest::response, this, [&](int c, QByteArray b, QString t, QVariantMap o) {
            QCOMPARE(t, QStringLiteral("TAG"));
            deliveries.append({QStringLiteral("response"), c, b, o});
        });
        connect(&requester, &HttpRequrest::requestFail, this, [&](int c, QByteArray b, QString t, QVariantMap o) {
            QCOMPARE(t, QStringLiteral("TAG"));
            deliveries.append({QStringLiteral("requestFail"), c, b, o});
        });
        // Has to exist before the post, or the emission that shows the indicator could be missed
        // and the counts below would be off.
        QSignalSpy loading(DataCenter::instance(), &DataCenter::networkLoadingVisiable);

        // The entry "mine" belongs to the caller. Finding 7 in the delivered map proves that an
        // owner gets its own options back along with the signal.
        auto* option = new QVariantMap{{QStringLiteral("mine"), 7}};
        for (const QString& s : switches)
            option->insert(s, true);
        requester.post(m_service.url(kPath), QJsonObject{{QStringLiteral("q"), 1}}, QStringLiteral("TAG"), false, option);
        if (outcome == Cancelled) {
            // Waits until the service has the request, so that the cancel hits one that is under
            // way and not one still to be sent.
            QVERIFY(m_service.service.waitForRequest(kPath));
            requester.cancel(QString(), QStringLiteral("TAG"));
        }
        // The macro keeps the event loop running while it polls; the network answers and signals
        // of this thread depend on that.
        QTRY_COMPARE_WITH_TIMEOUT(requester.pendingCount(), 0, TestWaits::kEventMs);
        QTest::qWait(50); // anything late would show now

        QCOMPARE(deliveries.size(), signal.isEmpty() ? 0 : 1);
        if (!signal.isEmpty()) {
            const Delivery& d = deliveries.first();
            QCOMPARE(d.signal, signal);
            QCOMPARE(d.code, code);
            QCOMPARE(d.option.value(QStringLiteral("mine")).toInt(), 7);
            // The test put neither _url_ nor _uuid_ into the map; the request code adds them to
            // the caller's options.
            QCOMPARE(d.option.value(QStringLiteral("_url_")).toString(), m_service.url(kPath));
            QCOMPARE(d.option.value(QStringLiteral("_uuid_")).toString().size(), 32);
            // For -1 there is no usable answer to pass on, so the body is a JSON object made on
            // the client side. Its code is the string "-1", not a number, and QJsonValue's
            // comparison tells the two apart.
            if (code == -1) {
                const QJsonObject failure = QJsonDocument::fromJson(d.body).object();
                QCOMPARE(failure.value(QStringLiteral("code")), QJsonValue(QStringLiteral("-1")));
                QCOMPARE(failure.value(QStringLiteral("msg")).toString(),
                         outcome == Cut ? QStringLiteral("很抱歉，服务暂时无法响应，请您稍后重试，若问题持续敬请联系客服")
                                        : QStringLiteral("当前网络连接中断，请检查网络或切换\nWi-Fi/移动数据后重试"));
            } else if (outcome == Cut) {
                // Without the JSON switch the owner gets the cut bytes unchanged, with no attempt
                // to repair or replace them.
                QCOMPARE(d.body, kCutBody);
            } else {
                // The answer came enciphered and reaches the owner deciphered.
                QCOMPARE(QJsonDocument::fromJson(d.body).object(), answer);
            }
        }

        QCOMPARE(!ShownToUser::toasts().isEmpty(), toast);
        QCOMPARE(imLogouts() > 0, logout);
        if (logout) {
            // A logout has to clear all three places that setSession() filled: the status, the
            // stored login and the token in memory.
            QCOMPARE(DataCenter::instance()->loginStatus(), 2);
            QVERIFY(ConfigFile::instance()->value(kStored).isEmpty());
            QVERIFY(m_user.accessToken.isEmpty());
        } else {
            QCOMPARE(DataCenter::instance()->loginStatus(), session ? 1 : 2);
        }
        if (dialog.isEmpty()) {
            // Null, not merely empty, is expected: a box that is open with an empty title would
            // fail here.
            QVERIFY(ShownToUser::openBoxTitle().isNull());
        } else {
            // Polled, because the box may appear only after the request has stopped being pending.
            QTRY_COMPARE(ShownToUser::openBoxTitle(), dialog);
            // The service's text is shown as it is, never as markup.
            QCOMPARE(ShownToUser::openBoxTitleFormat(), Qt::PlainText);
        }

        // One show and one hide of the loading indicator, with the value the shell acts on; a logout's
        // start-and-join resets (create, then join) hide it once each as well.
        QCOMPARE(loading.size(), logout ? 4 : 2);
        // The second argument tells showing (true) from hiding (false). Only the first emission
        // may show; in a logout row the remaining three, at index 1 to 3, must all hide.
        QCOMPARE(loading.at(0).at(0).value<QVariant>().toInt(), 1);
        QCOMPARE(loading.at(0).at(1).toBool(), true);
        for (int i = 1; i < loading.size(); ++i) {
            QCOMPARE(loading.at(i).at(0).value<QVariant>().toInt(), 1);
            QCOMPARE(loading.at(i).at(1).toBool(), false);
        }
    }

    // A request object of a worker thread (the crash upload runs one): the session's end and the toasts
    // happen on the GUI thread, where their widgets belong.
    void workerThreadAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("logout");
        QTest::newRow("401") << 401 << true;
        QTest::newRow("402") << 402 << true;
        QTest::newRow("404") << 404 << false;
    }
    void workerThreadAnswers()
    {
        QFETCH(int, status);
        QFETCH(bool, logout);
        setSession(true);
        meetsdkcontrol::setUserState(0);
        m_service.service.script(kPath, ScriptedAnswer::error(status, status, QStringLiteral("risk")));
        QThread worker;
        worker.start();
        // Created without a parent, since Qt refuses to move an object that has one to another
        // thread.
        auto* requester = new HttpRequrest;
        requester->moveToThread(&worker);
        // The requester now lives in the worker, so the call is queued and post() runs in that
        // thread, as do the answers it handles.
        QMetaObject::invokeMethod(requester, [requester, this] {
            requester->post(m_service.url(kPath), QJsonObject(), QStringLiteral("TAG"), true);
        });
        if (logout) {
            QTRY_COMPARE_WITH_TIMEOUT(DataCenter::instance()->loginStatus(), 2, TestWaits::kEventMs);
            QTRY_COMPARE(ShownToUser::openBoxTitle(), QStringLiteral("risk"));
            QCOMPARE(ShownToUser::openBox()->thread(), qApp->thread());
            QCOMPARE(imLogouts(), 1);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!ShownToUser::toasts().isEmpty(), TestWaits::kEventMs);
            // A toast's widget is not picked out by name; instead all top-level widgets are
            // checked, so one created in the worker would be noticed.
            for (QWidget* w : QApplication::topLevelWidgets())
                QCOMPARE(w->thread(), qApp->thread());
            QCOMPARE(DataCenter::instance()->loginStatus(), 1);
        }
        // The object belongs to the worker, so its deletion is asked for there and not done from
        // this thread. The request comes before quit(), while the worker's event loop can still
        // take it.
        QMetaObject::invokeMethod(requester, &QObject::deleteLater);
        worker.quit();
        // The thread must have ended before the local QThread is destroyed, because Qt aborts the
        // program when a running one is.
        QVERIFY(worker.wait(TestWaits::kEventMs));
    }

    // Several 401 answers that arrive together end the session once and show one box.
    void simultaneous401()
    {
        setSession(true);
        // One script has to serve all three posts below, hence the persistent form; init() removes
        // it before the next test.
        m_service.service.scriptPersistent(kPath, ScriptedAnswer::error(401, 401, QStringLiteral("expired")));
        HttpRequrest requester;
        // Posted in one go with no wait in between, so that the second and third request are
        // already out when the first 401 is handled.
        for (int i = 0; i < 3; ++i)
            requester.post(m_service.url(kPath), QJsonObject(), QStringLiteral("TAG"), true);
        QTRY_COMPARE_WITH_TIMEOUT(requester.pendingCount(), 0, TestWaits::kEventMs);
        QCOMPARE(ShownToUser::openBoxTitle(), QStringLiteral("expired"));
        QCOMPARE(ShownToUser::openBoxes().size(), 1);
        // The later answers find no session left.
        QCOMPARE(imLogouts(), 1);
    }

    // Under the English interface the session-ended box answers with the English button.
    void sessionEndedBoxInEnglish()
    {
        LanguageSetup(QStringLiteral("US")).apply(*qApp);
        setSession(true);
        m_service.service.scriptPersistent(kPath, ScriptedAnswer::error(401, 401, QStringLiteral("expired")));
        HttpRequrest requester;
        requester.post(m_service.url(kPath), QJsonObject(), QStringLiteral("TAG"), true);
        QTRY_COMPARE_WITH_TIMEOUT(ShownToUser::openBoxTitle(), QStringLiteral("expired"), TestWaits::kEventMs);
        QString button;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<TipsWidget*>(w); box && box->isVisible())
                button = box->findChild<QPushButton*>(QStringLiteral("pushButton_right"))->text();
        }
        // Deleting a QTranslator also takes it out of the application. Together with the line
        // below, this returns the process to Chinese for the tests that follow.
        qDeleteAll(qApp->findChildren<QTranslator*>(QString(), Qt::FindDirectChildrenOnly));
        translateLanguage = QStringLiteral("cn");
        // Compared only after the language is put back: a failing QCOMPARE leaves the function at
        // once and would otherwise leave later tests in English.
        QCOMPARE(button, QStringLiteral("Sure"));
    }

    // A transfer that fails is written to the user's network event log, also when cancelled.
    void networkEventLog()
    {
        setSession(true);
        m_user.account = QStringLiteral("13800000001");
        m_user.userId = QStringLiteral("10001");
        const QString file = appDataLocation() + QStringLiteral("/reportlogs/lNetLogs.txt");
        // Starts from no file, so that the log read below holds the entry of this request alone.
        QFile::remove(file);
        m_service.service.script(kPath, ScriptedAnswer::dropConnection());
        HttpRequrest requester;
        // The hide switch keeps the failure from the user and the owner, yet the log entry must
        // still be written.
        requester.post(m_service.url(kPath), QJsonObject(), QStringLiteral("TAG"), true,
                       new QVariantMap{{QStringLiteral("_net_failed_hide_"), true}});
        QTRY_COMPARE_WITH_TIMEOUT(requester.pendingCount(), 0, TestWaits::kEventMs);

        QFile log(file);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        // An entry is followed by a comma, so the file as a whole is not valid JSON. Cutting the
        // last byte turns {...}, into {...}, which parses as one object; a second entry would make
        // the parse fail and the fields below come out empty.
        QVERIFY(text.endsWith(','));
        const QJsonObject entry = QJsonDocument::fromJson(text.chopped(1)).object();
        QCOMPARE(entry.value(QStringLiteral("logType")).toString(), QStringLiteral("UNABLE_CONNECT"));
        QCOMPARE(entry.value(QStringLiteral("path")).toString(), kPath);
        QCOMPARE(entry.value(QStringLiteral("traceId")).toString().size(), 32);
        QVERIFY(entry.value(QStringLiteral("log")).toString().endsWith(QStringLiteral("network code:52")));
    }
};

// With Qt Widgets in use this macro creates a QApplication, which the boxes, toasts and top-level
// widget checks need. The moc include after it is required because the Q_OBJECT class is defined
// in a .cpp file.
QTEST_MAIN(TstAnswerRules)
#include "tst_answerrules.moc"
