// The shared answer handling against the local HTTPS service: an answer as a page reads it, the failure
// box it shows (or leaves to the request layer), answers of superseded requests told apart, and a page's
// answers routed by tag.
#include "AppLog.h"
#include "RequestTestService.h"
#include "Tools/net/AnswerFailure.h"
#include "Tools/net/AnswerRoutes.h"
#include "Tools/net/AnswerSequence.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QTest>

namespace {
// Two paths let two answers be scripted side by side. The second is slow just where a test adds a
// delay, as supersededAnswers does.
const QString kPath = QStringLiteral("/middle/test/answer");
const QString kSlowPath = QStringLiteral("/middle/test/slow");

// For an object or an array. Another kind of value, such as a number, would come out as an empty
// object, because toObject() finds none in it.
QByteArray json(const QJsonValue& value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson() : QJsonDocument(value.toObject()).toJson();
}

// A page's answer slot: every answer becomes an HttpAnswer; a failure, or a refusal under HTTP 200, shows
// the failure box unless the request layer told the user already.
class AnswerPage : public QObject
{
public:
    // The page is the context of both connections, so Qt drops them when the page goes. In
    // answers() it is declared after the request and therefore goes first.
    explicit AnswerPage(HttpRequrest& request)
    {
        connect(&request, &HttpRequrest::response, this, &AnswerPage::handleHttpResponse);
        connect(&request, &HttpRequrest::requestFail, this, &AnswerPage::handleHttpResponse);
    }

    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
    {
        answers.append(HttpAnswer(code, body, tag, options));
        // Points into the list, so it is good until the next append.
        const HttpAnswer& answer = answers.last();
        // ok() speaks of the transport: a refusal under HTTP 200 is ok and still needs the box.
        // Failures the request layer has told come through here too, and showBox itself leaves
        // those out.
        if (!answer.ok() || answer.refusedByService())
            AnswerFailure::showBox(answer);
    }

    QList<HttpAnswer> answers;
};
} // namespace

// One service and one session serve the whole run, and the tests differ in what they script. Most
// go through real HTTPS requests; routeLogsFailures and staleStep hand made-up answers straight to
// the routes.
class TstAnswerHandling : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;

    // Null when no box is open or the box has no such label. The callers use the result unchecked,
    // so they first make sure that a box is there.
    static QLabel* boxLabel(const char* name)
    {
        TipsWidget* box = ShownToUser::openBox();
        return box ? box->findChild<QLabel*>(QLatin1String(name)) : nullptr;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.startSession(&error), qPrintable(error));
    }

    // Boxes and toasts are top-level widgets that outlive the test that caused them. Without this
    // the next row would count them as its own, and an old script could answer its request.
    void init()
    {
        ShownToUser::clear();
        m_service.service.clearScripts();
        m_service.service.clearRequests();
    }

    void answers_data()
    {
        QTest::addColumn<int>("status");       // 0: the connection is dropped
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("switches");
        // The answer's own code, not the HTTP status: 0 for a 200, the status itself for a
        // failure, and -1 when the connection broke.
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("isJson");
        QTest::addColumn<QString>("msg");
        QTest::addColumn<int>("rows");         // entries of an array under "data", -1: none
        QTest::addColumn<bool>("box");         // the failure box is open, with `msg` in its title line

        const QStringList none;
        // Set in the rows where the page receives a failure that the request layer has already
        // told the user. The page's slot calls showBox as usual, and no box may open.
        const QStringList toOwner{RequestOption::TransferFailToOwner, RequestOption::Status403404ToOwner,
                                  RequestOption::No401Box};
        // A label left to detect the format itself would draw this as bold text, a picture and a
        // link.
        const QString markup = QStringLiteral("<b>会议已锁定</b><img src=\"x\"><a href=\"https://example.org\">详情</a>");

        QTest::newRow("200, a refusal in the body")
            << 200 << json(QJsonObject{{"code", "E3001"}, {"msg", "会议不存在"}}) << none << 0 << true
            << QStringLiteral("会议不存在") << -1 << true;
        // The refusal code may be a number as well as text. In the next row "0" stands for
        // success, so its "msg" brings no box.
        QTest::newRow("200, a numeric refusal")
            << 200 << json(QJsonObject{{"code", 1007}, {"msg", "会议已结束"}}) << none << 0 << true
            << QStringLiteral("会议已结束") << -1 << true;
        QTest::newRow("200, success") << 200 << json(QJsonObject{{"code", "0"}, {"msg", "success"}}) << none << 0 << true
                                      << QStringLiteral("success") << -1 << false;
        // A top-level array is itself the answer's data, here 3 rows. It has no "code", so it is
        // no refusal.
        QTest::newRow("200, a bare array") << 200 << json(QJsonArray{1, 2, 3}) << none << 0 << true << QString() << 3 << false;
        QTest::newRow("400 with msg") << 400 << json(QJsonObject{{"code", 400}, {"msg", "会议号格式不正确"}}) << none << 400
                                      << true << QStringLiteral("会议号格式不正确") << -1 << true;
        QTest::newRow("400, markup in msg") << 400 << json(QJsonObject{{"msg", markup}}) << none << 400 << true << markup
                                            << -1 << true;
        // There is no text to show, but the failure is still told: the box opens with its title
        // line hidden.
        QTest::newRow("500, not JSON") << 500 << QByteArray("<html><body>Bad gateway</body></html>") << none << 500
                                       << false << QString() << -1 << true;
        QTest::newRow("500, a bare array") << 500 << json(QJsonArray{QStringLiteral("a")}) << none << 500 << true
                                           << QString() << 1 << true;
        QTest::newRow("401, told by the request layer")
            << 401 << json(QJsonObject{{"msg", "登录已过期"}}) << toOwner << 401 << true << QStringLiteral("登录已过期") << -1 << false;
        QTest::newRow("403, told by the request layer")
            << 403 << json(QJsonObject{{"msg", "禁止访问"}}) << toOwner << 403 << true << QStringLiteral("禁止访问") << -1 << false;
        QTest::newRow("404, told by the request layer")
            << 404 << json(QJsonObject{{"msg", "不存在"}}) << toOwner << 404 << true << QStringLiteral("不存在") << -1 << false;
        // The service sends nothing, yet the page reads a JSON answer whose "msg" is the
        // connection text.
        QTest::newRow("transfer failure, told by the request layer")
            << 0 << QByteArray() << toOwner << -1 << true
            << QStringLiteral("当前网络连接中断，请检查网络或切换\nWi-Fi/移动数据后重试") << -1 << false;
    }

    void answers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, switches);
        QFETCH(int, code);
        QFETCH(bool, isJson);
        QFETCH(QString, msg);
        QFETCH(int, rows);
        QFETCH(bool, box);

        if (status == 0)
            m_service.service.script(kPath, ScriptedAnswer::dropConnection());
        else
            m_service.service.script(kPath, ScriptedAnswer::status(status, body));
        HttpRequrest request;
        AnswerPage page(request);
        RequestOptions options;
        // Set by key, so that the same keys can be looked up in the options that come back with
        // the answer.
        for (const QString& key : switches)
            options.set(key);
        request.post(m_service.url(kPath), QJsonObject(), QStringLiteral("TAG"), true, options.release());
        QTRY_COMPARE_WITH_TIMEOUT(page.answers.size(), 1, TestWaits::kEventMs);

        const HttpAnswer& answer = page.answers.first();
        QCOMPARE(answer.code(), code);
        QCOMPARE(answer.ok(), code == 0);
        QCOMPARE(answer.tag(), QStringLiteral("TAG"));
        QCOMPARE(answer.isJson(), isJson);
        QCOMPARE(answer.msg(), msg);
        // -1 stands for "no array" and so for a size of 0. The next check tells that apart from an
        // array without entries.
        QCOMPARE(answer.dataArray().size(), qMax(rows, 0));
        QCOMPARE(answer.data().isArray(), rows >= 0);
        // The trace id is there in every row, the dropped connection included, so it does not
        // depend on what the service sends.
        QCOMPARE(answer.traceId().size(), 32);
        // After a dropped connection the body does not come from the service, so there is nothing
        // to compare it with.
        if (status != 0)
            QCOMPARE(answer.raw(), body);
        // Every option key the page set comes back with the answer.
        for (const QString& key : switches)
            QVERIFY(answer.options().value(key).toBool());

        if (!box) {
            QVERIFY(!ShownToUser::openBox());
            return;
        }
        QTRY_VERIFY(ShownToUser::openBox());
        // Just one box: the page and the request layer must not both open one for the same
        // failure.
        QCOMPARE(ShownToUser::openBoxes().size(), 1);
        // The service's text as written: markup in it is never rendered. Without a text the title line is
        // left out.
        QCOMPARE(boxLabel("title")->isVisible(), !msg.isEmpty());
        if (!msg.isEmpty())
            QCOMPARE(boxLabel("title")->text(), msg);
        // The text check above passes even for a label that renders markup, since text() returns
        // the source string.
        QCOMPARE(boxLabel("title")->textFormat(), Qt::PlainText);
        auto* button = ShownToUser::openBox()->findChild<QPushButton*>(QStringLiteral("pushButton_right"));
        QVERIFY(button && button->isVisible());
        QCOMPARE(button->text(), QStringLiteral("确认"));
    }

    // Pages that tell every failure themselves show the connection text of a transfer failure, and a toast
    // carries the service's text as plain text too.
    void boxAlwaysAndToast()
    {
        m_service.service.script(kPath, ScriptedAnswer::dropConnection());
        m_service.service.script(kSlowPath, ScriptedAnswer::status(409, json(QJsonObject{{"msg", "<i>已占用</i>"}})));
        HttpRequrest request;
        QList<HttpAnswer> answers;
        const auto keep = [&answers](int code, QByteArray body, QString tag, QVariantMap options) {
            answers.append(HttpAnswer(code, body, tag, options));
        };
        // Both requests here are meant to fail, so one signal is enough. An answer that came
        // through would leave the list short and the wait would time out.
        connect(&request, &HttpRequrest::requestFail, this, keep);
        request.post(m_service.url(kPath), QJsonObject(), QStringLiteral("DROP"), true,
                     RequestOptions().transferFailuresToOwner().hideFailure().release());
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, TestWaits::kEventMs);
        // hideFailure() keeps the request layer's toast away, as checked below, but the answer
        // still counts as told. showBox would therefore stay silent here.
        QVERIFY(answers.first().toldByRequestLayer());
        // Opens the box for a told failure too. The last argument replaces the usual "确认" on the
        // button.
        AnswerFailure::showBoxAlways(answers.first(), nullptr, QStringLiteral("好的"));
        QTRY_VERIFY(ShownToUser::openBox());
        QCOMPARE(ShownToUser::openBoxTitle(), QStringLiteral("当前网络连接中断，请检查网络或切换\nWi-Fi/移动数据后重试"));
        QCOMPARE(ShownToUser::openBox()->findChild<QPushButton*>(QStringLiteral("pushButton_right"))->text(),
                 QStringLiteral("好的"));
        QVERIFY(ShownToUser::toasts().isEmpty());

        // No options are needed: a 409 is handed to the page and is not told by the request layer,
        // so the toast is the page's to show.
        request.post(m_service.url(kSlowPath), QJsonObject(), QStringLiteral("BUSY"), true);
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 2, TestWaits::kEventMs);
        QVERIFY(AnswerFailure::showToast(answers.last()));
        QCOMPARE(ShownToUser::toasts(), QStringList{QStringLiteral("<i>已占用</i>")});
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* toast = qobject_cast<TipsDlg*>(w))
                QCOMPARE(toast->findChild<QLabel*>()->textFormat(), Qt::PlainText);
        }
        // A told one is no toast of the page's own.
        QVERIFY(!AnswerFailure::showToast(answers.first()));
        // Still the one toast of the 409: the refused call must not have added another.
        QCOMPARE(ShownToUser::toasts().size(), 1);
    }

    // The answer of a superseded request is known as stale, in whatever order the answers arrive.
    void supersededAnswers()
    {
        // The delay lets the second answer overtake the first. The wait for both answers has to
        // leave room for these 1500 ms.
        m_service.service.script(kSlowPath, ScriptedAnswer::ok({{QStringLiteral("n"), 1}}).delayed(1500));
        m_service.service.script(kPath, ScriptedAnswer::ok({{QStringLiteral("n"), 2}}));
        AnswerSequence sequence(QStringLiteral("_test_seq_"));
        HttpRequrest request;
        QList<HttpAnswer> answers;
        connect(&request, &HttpRequrest::response, this,
                [&answers](int code, QByteArray body, QString tag, QVariantMap options) {
                    answers.append(HttpAnswer(code, body, tag, options));
                });
        request.post(m_service.url(kSlowPath), QJsonObject(), QStringLiteral("FIRST"), true,
                     RequestOptions().stamp(sequence).release());
        // The first request has reached the service before the second is sent, which fixes the
        // order of sending. The delay then reverses the order of the answers.
        QVERIFY(m_service.service.waitForRequest(kSlowPath));
        request.post(m_service.url(kPath), QJsonObject(), QStringLiteral("SECOND"), true,
                     RequestOptions().stamp(sequence).release());
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 2, TestWaits::kEventMs);

        // Arrival order does not decide: the answer that came first belongs to the newer stamp and
        // is current, and the one that came last is stale.
        QCOMPARE(answers.at(0).tag(), QStringLiteral("SECOND"));
        QVERIFY(sequence.isCurrent(answers.at(0)));
        QCOMPARE(answers.at(1).tag(), QStringLiteral("FIRST"));
        QVERIFY(!sequence.isCurrent(answers.at(1)));
        // The stamp travels in the request's options and returns with the answer. The two were
        // taken one after the other, so they differ by 1.
        QCOMPARE(sequence.numberOf(answers.at(1).options()), sequence.numberOf(answers.at(0).options()) - 1);

        // Once the sequence moves on, the latest answer goes stale too; an answer without a stamp never counts.
        sequence.invalidate();
        // No new request is needed to make an answer stale; invalidate() alone does it.
        QVERIFY(!sequence.isCurrent(answers.at(0)));
        // Holds even for a new sequence that has stamped nothing yet: a missing number must not
        // pass for its starting state.
        QVERIFY(!AnswerSequence(QStringLiteral("_test_seq_")).isCurrent(QVariantMap()));
    }

    // A page's declared routes: each tag reaches its member; a failure shows what its route says and runs
    // the route's own failure step instead of the member; a stale answer does neither; a tag without a
    // route goes to the catch-all route.
    void routedAnswers_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("stale");       // a later request of the same sequence was made
        // A failure that reaches a member adds its code, as in "own 500", so the rows can tell it
        // from a success.
        QTest::addColumn<QString>("reached");  // what the page saw: the member or step that ran, or ""
        QTest::addColumn<QString>("title");    // the open box's title line, "" for none
        QTest::addColumn<int>("toasts");

        const QString none;
        QTest::newRow("detail, ok") << "DETAIL" << 200 << false << "detail" << none << 0;
        QTest::newRow("detail, superseded") << "DETAIL" << 200 << true << none << none << 0;
        // A stale failure is as silent as a stale success: neither the box nor the member runs.
        QTest::newRow("detail, superseded failure") << "DETAIL" << 500 << true << none << none << 0;
        // The route sets nothing for failures, so the default applies: the box opens and the
        // member is left out.
        QTest::newRow("detail, failure: box") << "DETAIL" << 500 << false << none << "坏了" << 0;
        QTest::newRow("page's stale step, superseded") << "LATE" << 200 << true << "late, stale" << none << 0;
        QTest::newRow("page's stale step, superseded failure") << "LATE" << 500 << true << "late, stale 500" << none << 0;
        QTest::newRow("page's stale step, current") << "LATE" << 200 << false << "late" << none << 0;
        // An empty tag is a route like the others and does not fall to the catch-all.
        QTest::newRow("list, failure: toast, then its step") << "" << 409 << false << "list failed" << none << 1;
        QTest::newRow("list, ok") << "" << 200 << false << "list" << none << 0;
        // handlesFailures() gives the failure to the member, and the route then shows no box.
        QTest::newRow("own, failure reaches the member") << "OWN" << 500 << false << "own 500" << none << 0;
        QTest::newRow("unrouted, failure: the catch-all's box") << "ELSE" << 400 << false << none << "坏了" << 0;
        QTest::newRow("unrouted, ok") << "ELSE" << 200 << false << "else" << none << 0;
    }

    void routedAnswers()
    {
        QFETCH(QString, tag);
        QFETCH(int, status);
        QFETCH(bool, stale);
        QFETCH(QString, reached);
        QFETCH(QString, title);
        QFETCH(int, toasts);

        const QByteArray body = status == 200 ? json(QJsonObject{{"code", "0"}}) : json(QJsonObject{{"msg", "坏了"}});
        m_service.service.script(kPath, ScriptedAnswer::status(status, body));
        // Declared before `routes`, as is `seen`, because the routes work with both for as long as
        // they exist.
        AnswerSequence details(QStringLiteral("_test_detail_"));
        QStringList seen;
        // Makes a handler that notes its name. `what` is copied into the inner lambda because the
        // argument is gone by the time an answer arrives, while `seen` is shared by reference.
        const auto note = [&seen](const QString& what) {
            return [&seen, what](const HttpAnswer& answer) {
                // A success notes "detail"; a failure with code 500 notes "own 500".
                seen << (answer.ok() ? what : QStringLiteral("%1 %2").arg(what).arg(answer.code()));
            };
        };
        AnswerRoutes routes(QStringLiteral("TestPage"));
        routes.on(QStringLiteral("DETAIL"), note(QStringLiteral("detail"))).currentBy(details);
        routes.on(QStringLiteral("LATE"), note(QStringLiteral("late"))).currentBy(details).whenStale(note(QStringLiteral("late, stale")));
        // The toast and the step go together: the route shows the failure and then runs this step
        // in place of the member.
        routes.on(QString(), note(QStringLiteral("list"))).shows(AnswerRoutes::Toast).onFailure([&seen](const HttpAnswer&) {
            seen << QStringLiteral("list failed");
        });
        routes.on(QStringLiteral("OWN"), note(QStringLiteral("own"))).handlesFailures();
        routes.otherwise(note(QStringLiteral("else")));

        HttpRequrest request;
        // Counted outside the routes, because a dropped stale answer leaves nothing in `seen` to
        // wait for.
        int answered = 0;
        const auto handle = [&routes, &answered](int code, QByteArray answerBody, QString answerTag, QVariantMap options) {
            ++answered;
            routes.dispatch(code, answerBody, answerTag, options);
        };
        connect(&request, &HttpRequrest::response, this, handle);
        connect(&request, &HttpRequrest::requestFail, this, handle);
        RequestOptions options;
        // Just the two routes with currentBy() need the stamp; without it their answers would not
        // count as current.
        if (tag == QLatin1String("DETAIL") || tag == QLatin1String("LATE"))
            options.stamp(details);
        request.post(m_service.url(kPath), QJsonObject(), tag, true, options.release());
        // Taking a further stamp is enough to supersede the request, and no second one is sent. It
        // happens before the wait below runs the event loop, so ahead of the answer's delivery.
        if (stale) {
            QVariantMap later;
            details.stamp(later);
        }
        QTRY_COMPARE_WITH_TIMEOUT(answered, 1, TestWaits::kEventMs);

        // The whole list is compared, so a handler that runs twice, or next to another one, fails
        // the row as well.
        QCOMPARE(seen, reached.isEmpty() ? QStringList() : QStringList{reached});
        if (title.isEmpty()) {
            QVERIFY(!ShownToUser::openBox());
        } else {
            QTRY_VERIFY(ShownToUser::openBox());
            QCOMPARE(ShownToUser::openBoxTitle(), title);
        }
        QCOMPARE(ShownToUser::toasts().size(), toasts);
    }

    // A button kept off while its request is out comes back with the answer, failed or not, before the
    // page's member runs; a superseded request's answer leaves it off for the answer still to come.
    void routeEnablesItsWidget_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("stale");
        QTest::addColumn<bool>("enabled");
        // The member notes the button's state when it runs. In the failed and the superseded row
        // it does not run, so the value stays at its initial false.
        QTest::addColumn<bool>("enabledInHandler");
        QTest::newRow("came through") << 200 << false << true << true;
        QTest::newRow("failed") << 500 << false << true << false;
        QTest::newRow("superseded") << 200 << true << false << false;
    }

    void routeEnablesItsWidget()
    {
        QFETCH(int, status);
        QFETCH(bool, stale);
        QFETCH(bool, enabled);
        QFETCH(bool, enabledInHandler);

        // One body serves both statuses: its "code" of "0" makes it no refusal under 200, and the
        // 500 fails by its status.
        m_service.service.script(kPath, ScriptedAnswer::status(status, json(QJsonObject{{"code", "0"}, {"msg", "坏了"}})));
        QPushButton save;
        // Off before the request goes out, as a page would do it, so an enabled button afterwards
        // is the route's work.
        save.setEnabled(false);
        AnswerSequence saves(QStringLiteral("_test_save_"));
        bool seenEnabled = false;
        AnswerRoutes routes(QStringLiteral("TestPage"));
        // Reads the state inside the member: checking after the answer alone would not show that
        // the route enables the button first.
        routes.on(QStringLiteral("SAVE"), [&](const HttpAnswer&) { seenEnabled = save.isEnabled(); }).enables(&save).currentBy(saves);

        HttpRequrest request;
        int answered = 0;
        connect(&request, &HttpRequrest::response, this, [&](int code, QByteArray body, QString tag, QVariantMap options) {
            ++answered;
            routes.dispatch(code, body, tag, options);
        });
        connect(&request, &HttpRequrest::requestFail, this, [&](int code, QByteArray body, QString tag, QVariantMap options) {
            ++answered;
            routes.dispatch(code, body, tag, options);
        });
        request.post(m_service.url(kPath), QJsonObject(), QStringLiteral("SAVE"), true, RequestOptions().stamp(saves).release());
        // The request still counts as replaced by a newer one, whose answer is to enable the
        // button. This older answer must leave it off.
        if (stale) {
            QVariantMap later;
            saves.stamp(later);
        }
        QTRY_COMPARE_WITH_TIMEOUT(answered, 1, TestWaits::kEventMs);
        QCOMPARE(save.isEnabled(), enabled);
        QCOMPARE(seenEnabled, enabledInHandler);
    }

    // A logged failure's "msg" goes to the log at error level; a route that logs only what the request
    // layer did not tell (a transfer failure, 401 to 404, told and logged there) leaves those out.
    void routeLogsFailures_data()
    {
        QTest::addColumn<bool>("untoldOnly");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("logged");
        QTest::newRow("every failure: service error") << false << 500 << true;
        QTest::newRow("every failure: 404") << false << 404 << true;
        QTest::newRow("every failure: transfer failure") << false << -1 << true;
        // 500 and 409 are told by nobody before the route, so they are logged here. The 401, 404
        // and -1 of the last rows are left to the request layer.
        QTest::newRow("untold only: service error") << true << 500 << true;
        QTest::newRow("untold only: 409") << true << 409 << true;
        QTest::newRow("untold only: 401") << true << 401 << false;
        QTest::newRow("untold only: 404") << true << 404 << false;
        QTest::newRow("untold only: transfer failure") << true << -1 << false;
    }

    void routeLogsFailures()
    {
        QFETCH(bool, untoldOnly);
        QFETCH(int, code);
        QFETCH(bool, logged);

        // The log is shared by the whole run. With the row's name in the text, the count finds
        // this row's entry and none from another row.
        const QString marker = QStringLiteral("记下了-%1").arg(QString::fromUtf8(QTest::currentDataTag()));
        AnswerRoutes routes(QStringLiteral("TestPage"));
        // With nothing shown on screen, the log entry is the failure's one trace. `route` is a
        // reference, so the setting chosen below applies to the registered route and not to a
        // copy.
        AnswerRoutes::Route& route = routes.on(QStringLiteral("SAVE"), [](const HttpAnswer&) {}).shows(AnswerRoutes::Nothing);
        if (untoldOnly)
            route.logsUntoldFailure();
        else
            route.logsFailure();
        // Dispatched by hand, without a request, so the request layer adds no entry of its own to
        // the log.
        QVERIFY(routes.dispatch(HttpAnswer(code, json(QJsonObject{{"msg", marker}}), QStringLiteral("SAVE"), QVariantMap())));
        QCOMPARE(AppLog::count(marker), logged ? 1 : 0);
    }

    // A route's own stale step runs for a dropped answer only, failed or not, and nothing else does: no
    // handler, no failure box, no failure step.
    void staleStep_data()
    {
        QTest::addColumn<bool>("superseded");
        // The answer's own code, as HttpAnswer gives it: 0 is a success and 500 a failure.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reached");
        QTest::newRow("current answer") << false << 0 << "handler";
        QTest::newRow("current failure") << false << 500 << "failure";
        QTest::newRow("stale answer") << true << 0 << "stale";
        QTest::newRow("stale failure") << true << 500 << "stale";
    }
    void staleStep()
    {
        QFETCH(bool, superseded);
        QFETCH(int, code);
        QFETCH(QString, reached);
        AnswerSequence polls(QStringLiteral("_test_poll_"));
        QStringList seen;
        AnswerRoutes routes(QStringLiteral("TestPage"));
        // The route has a handler, a box and a failure step besides the stale step, so anything
        // that runs beyond the expected one shows up in `seen` or as an open box.
        routes.on(QStringLiteral("POLL"), [&seen](const HttpAnswer&) { seen << QStringLiteral("handler"); })
            .currentBy(polls)
            .shows(AnswerRoutes::BoxAlways)
            .onFailure([&seen](const HttpAnswer&) { seen << QStringLiteral("failure"); })
            .whenStale([&seen](const HttpAnswer& answer) { seen << (answer.is(QStringLiteral("POLL")) ? QStringLiteral("stale") : QString()); });
        QVariantMap options;
        // Writes the number into the map, just as it would come back with an answer.
        polls.stamp(options);
        if (superseded) {
            // A map of its own for the second stamp, so that `options` keeps the older number.
            QVariantMap later;
            polls.stamp(later);
        }
        const QByteArray body = json(QJsonObject{{"msg", "坏了"}});
        // The result says whether the answer was current. It is false for a stale one even though
        // the stale step ran.
        QCOMPARE(routes.dispatch(code, body, QStringLiteral("POLL"), options), !superseded);
        QCOMPARE(seen, QStringList{reached});
        // Of the four rows just "current failure" opens the box; a stale 500 must not, although
        // the route is set to BoxAlways.
        QCOMPARE(ShownToUser::openBox() != nullptr, reached == QLatin1String("failure"));
    }
};

QTEST_MAIN(TstAnswerHandling)
#include "tst_answerhandling.moc"
