/*
 * Drives the minutes page inside a DetailEnd panel and checks both what the widgets show and what
 * the local service receives. The session and the signed-in user are set up once, while each test
 * gets a new host window and panel plus emptied request, script, opened-program and box records. A
 * test calls load on the page, waits for the requests or rows to arrive, then compares them with
 * the seeded data. Download tests go one step further, from a row's button through the token
 * request to the address handed to the browser.
 */
#include "AppLog.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Meet/DetailEnd.h"
#include "Meet/MeetSummary.h"
#include "Meet/MeetSummaryItem.h"
#include "ProgramCalls.h"
#include "RequestTestService.h"
#include "ShownToUser.h"
#include "Tools/net/HttpRequrest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace {
// Common prefix of the request paths; a meeting id and either "/history/summary" or "/token"
// follow it.
const QString kManage = QStringLiteral("/middle/meeting/manage/");
// Seeded history meetings: m000002 has two minutes, m000003 none.
const QString kTwo = QStringLiteral("m000002");
const QString kNone = QStringLiteral("m000003");
} // namespace

// The minutes page of an ended meeting, filled through MeetSummary::load against the local service over TLS.
class TstMeetSummary : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    // DataCenter keeps a plain pointer to this object, so it has to outlive every test and be
    // detached in cleanupTestCase.
    LoginInfoBean m_user;
    std::unique_ptr<QWidget> m_host;
    // The host is passed as the panel's parent and deletes it; QPointer then turns null instead of
    // dangling between tests.
    QPointer<DetailEnd> m_panel;
    ProgramCalls m_programs;

    LocalService& service() { return m_service.service; }
    MeetSummary* page() const { return m_panel->summaryPage(); }
    QListWidget* list() const { return page()->findChild<QListWidget*>(QStringLiteral("listWidget")); }
    QWidget* shownPage() const { return page()->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentWidget(); }
    MeetSummaryItem* row(int i) const { return qobject_cast<MeetSummaryItem*>(list()->itemWidget(list()->item(i))); }
    // False when requests are still pending after the time limit. A request count on the service
    // only proves arrival, so tests call this as well before judging what the answers did to the
    // page.
    bool idle() const
    {
        return QTest::qWaitFor([this] { return page()->findChild<HttpRequrest*>()->pendingCount() == 0; }, TestWaits::kEventMs);
    }
    // The seeded minutes of a history meeting.
    QJsonArray seeded(const QString& meetingId)
    {
        // The keys of the history section are ignored and the id inside each "detail" decides. An
        // unknown id and a meeting without summaries both give an empty array.
        const QJsonObject all = service().data().section(QStringLiteral("history"));
        for (const QJsonValue& value : all) {
            const QJsonObject detail = value.toObject().value(QStringLiteral("detail")).toObject();
            if (detail.value(QStringLiteral("meetingId")).toString() == meetingId)
                return detail.value(QStringLiteral("summaries")).toArray();
        }
        return {};
    }
    // Splits an address with a Python script, independently of the code under test. The tests read
    // "path" and "query" from the result, the latter as an ordered array of [name, value] pairs. A
    // failed run gives an empty object, so the comparisons that follow fail.
    static QJsonObject readLink(const QString& link)
    {
        QByteArray out;
        const int code = TestEnv::runPython({QStringLiteral(TESSALY_TEST_DIR "/read_link.py"), link}, &out);
        return code == 0 ? QJsonDocument::fromJson(out).object() : QJsonObject();
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.startSession(&error), qPrintable(error));
        // The user record comes from the service's data, which is why the session is started
        // first.
        m_user.fromJson(service().data().section(QStringLiteral("user")));
        DataCenter::instance()->userInfo = &m_user;
        DataCenter::instance()->setLoginStatus(1);
        // The tests index row 1 and entry 1 of this meeting, so its seeded size is settled before
        // they run.
        QCOMPARE(seeded(kTwo).size(), 2);
        QVERIFY(seeded(kNone).isEmpty());
    }

    void cleanupTestCase()
    {
        DataCenter::instance()->userInfo = nullptr;
    }

    void init()
    {
        m_host = std::make_unique<QWidget>();
        m_host->resize(900, 870);
        m_panel = new DetailEnd(m_host.get());
        // The panel's right edge meets the host's: x is 900 minus the panel width.
        m_panel->setGeometry(900 - DetailEnd::kWidth, 1, DetailEnd::kWidth, 870);
        m_host->show();
        m_panel->show();
        // Cleared after the panel is built, so that request counts and the last request in a test
        // come from its own actions.
        service().clearScripts();
        service().clearRequests();
        m_programs.clear();
        ShownToUser::clear();
    }

    void cleanup()
    {
        // The widgets go first, then the boxes they left open, so the next test finds no old
        // titles.
        m_host.reset();
        for (TipsWidget* box : ShownToUser::openBoxes())
            box->deleteLater();
        ShownToUser::clear();
        QCoreApplication::processEvents();
    }

    // The page lies hidden over the whole panel and closes with it.
    void coversThePanel()
    {
        QVERIFY(page()->isHidden());
        QCOMPARE(page()->geometry(), m_panel->rect());
        page()->load(kNone);
        page()->show();
        m_panel->hide();
        // isHidden() reports the page's own state: a child of a hidden parent is invisible but not
        // hidden by this measure. The check therefore needs the page itself to be closed along
        // with the panel.
        QVERIFY(page()->isHidden());
        QVERIFY(idle());
    }

    // [] shows "暂无数据"; two entries two 50-pixel rows in the answer's order, names as plain text; an
    // earlier load's answer is dropped.
    void lists_data()
    {
        QTest::addColumn<QStringList>("loads");
        QTest::addColumn<int>("rows");
        QTest::newRow("none") << QStringList{kNone} << 0;
        QTest::newRow("two") << QStringList{kTwo} << 2;
        // Both requests are sent without waiting between them. If the first answer were still
        // applied after the second, two rows would remain here instead of 0; the next case covers
        // the reverse, where a late empty list would wipe two rows.
        QTest::newRow("two, then none") << QStringList{kTwo, kNone} << 0;
        QTest::newRow("none, then two") << QStringList{kNone, kTwo} << 2;
    }
    void lists()
    {
        QFETCH(QStringList, loads);
        QFETCH(int, rows);
        for (const QString& id : loads)
            page()->load(id);
        QTRY_COMPARE(service().requestCount(), loads.size());
        QVERIFY(idle());
        QCOMPARE(page()->meetingId(), loads.last());
        // Both requests went out (in any order on the wire); the list is the last load's whichever came last.
        QStringList paths, asked;
        for (const RecordedRequest& request : service().requests())
            paths << request.path;
        for (const QString& id : loads)
            asked << kManage + id + QStringLiteral("/history/summary");
        // Sorting both sides removes the arrival order from the comparison but keeps duplicates
        // and missing requests visible.
        paths.sort();
        asked.sort();
        QCOMPARE(paths, asked);
        QCOMPARE(list()->count(), rows);
        // The stacked widget switches between the list and the empty notice: "page" for two rows,
        // "page_2" for none.
        QCOMPARE(shownPage()->objectName(), rows ? QStringLiteral("page") : QStringLiteral("page_2"));
        if (!rows) {
            QCOMPARE(page()->findChild<QLabel*>(QStringLiteral("label_4"))->text(), QStringLiteral("暂无数据"));
            return;
        }
        const QJsonArray entries = seeded(kTwo);
        for (int i = 0; i < rows; ++i) {
            QCOMPARE(list()->item(i)->sizeHint().height(), 50);
            // The items can be neither selected nor activated; the widget set on each one carries
            // the content and the button.
            QCOMPARE(list()->item(i)->flags(), Qt::NoItemFlags);
            auto* name = row(i)->findChild<QLabel*>(QStringLiteral("name"));
            QCOMPARE(name->text(), entries.at(i).toObject().value(QStringLiteral("summaryName")).toString());
            QCOMPARE(name->textFormat(), Qt::PlainText);
        }
        // The second seeded name holds "&" and "#", characters that a mnemonic or an address could
        // swallow, so it shows that the name arrives unchanged.
        QVERIFY(row(1)->summaryName().contains(QStringLiteral("& 待办 #")));
    }

    // A name takes the row's room up to its download button: one that fits there is drawn on one line.
    void namesTakeTheRowsRoom()
    {
        page()->load(kTwo);
        page()->show();
        QTRY_COMPARE(list()->count(), 2);
        for (int i = 0; i < list()->count(); ++i) {
            auto* name = row(i)->findChild<QLabel*>(QStringLiteral("name"));
            auto* download = row(i)->findChild<QPushButton*>(QStringLiteral("download"));
            // Label widths are only meaningful once the page is shown and laid out.
            QTRY_VERIFY(name->isVisible());
            // Both left edges are mapped into the row's coordinates, since the label and the
            // button may sit in different parents. The first check below confirms that the name
            // could fit in this room, the second that the label was really given enough of it.
            const int room = download->mapTo(row(i), QPoint(0, 0)).x() - name->mapTo(row(i), QPoint(0, 0)).x();
            QVERIFY(name->fontMetrics().horizontalAdvance(name->text()) < room);
            QVERIFY2(name->fontMetrics().horizontalAdvance(name->text()) <= name->contentsRect().width(),
                     qPrintable(QStringLiteral("\"%1\" wrapped in %2 px of %3").arg(name->text()).arg(name->width()).arg(room)));
        }
    }

    // A failed list closes the page with the service's "msg" in a box; a meeting id with "/" stays one
    // path segment.
    void failures_data()
    {
        QTest::addColumn<QString>("meetingId");
        QTest::addColumn<bool>("scripted");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("msg");
        QTest::newRow("service failure") << kTwo << true << kManage + kTwo + "/history/summary" << "服务繁忙";
        // Unescaped, "m1/../token" would normalise to "token" and reach another path. Escaping "/"
        // as %2F and "." as %2E keeps it one segment, and the service itself answers that no such
        // meeting exists.
        QTest::newRow("unknown meeting with a slash") << "m1/../token" << false << kManage + "m1%2F%2E%2E%2Ftoken/history/summary"
                                                      << "会议不存在";
    }
    void failures()
    {
        QFETCH(QString, meetingId);
        QFETCH(bool, scripted);
        QFETCH(QString, target);
        QFETCH(QString, msg);
        if (scripted)
            service().script(kManage + meetingId + QStringLiteral("/history/summary"), ScriptedAnswer::error(500, 500, msg));
        page()->load(meetingId);
        page()->show();
        QTRY_COMPARE(ShownToUser::openBoxTitles(), QStringList{msg});
        // No further waiting: once the box is open, the page must already be closed and its list
        // empty.
        QVERIFY(page()->isHidden());
        QCOMPARE(list()->count(), 0);
        // Compares the target, where the escapes are still visible.
        QCOMPARE(service().requests().last().target, target);
    }

    // "下载": a one-time token for the meeting, then the download address with the exact file address,
    // which the service accepts once; two clicks ask two tokens. The token never reaches the log.
    void download()
    {
        page()->load(kTwo);
        QTRY_COMPARE(list()->count(), 2);
        const QString path = kManage + kTwo + QStringLiteral("/token");
        auto* button = row(1)->findChild<QPushButton*>(QStringLiteral("download"));
        QCOMPARE(button->text(), QStringLiteral("下载"));
        button->click();
        // The click returns before the token is answered; the opened address marks the end of the
        // chain.
        QTRY_COMPARE(m_programs.opened().size(), 1);
        QCOMPARE(service().requests(path).first().json(),
                 (QJsonObject{{"meetingId", kTwo}, {"tokenApply", "SUMMARY"}}));
        const QJsonObject link = readLink(m_programs.opened().first());
        QCOMPARE(link.value("path").toString(), QStringLiteral("/meeting/download"));
        const QJsonArray query = link.value("query").toArray();
        // The token is the value of the first query pair.
        const QString token = query.at(0).toArray().at(1).toString();
        QVERIFY(!token.isEmpty());
        const QString fileAddress = seeded(kTwo).at(1).toObject().value(QStringLiteral("downloadUrl")).toString();
        // The address must contain non-ASCII text and "&" for the next comparison to mean
        // something: an unescaped "&" would split "url" into two pairs.
        QVERIFY(fileAddress.contains(QStringLiteral("纪要")) && fileAddress.contains(QLatin1Char('&')));
        // Comparing whole arrays fixes the names, values, order and number of the parameters.
        QCOMPARE(query, (QJsonArray{QJsonArray{"token", token}, QJsonArray{"meetingId", kTwo}, QJsonArray{"from", "PC_WIN"},
                                    QJsonArray{"type", "record"}, QJsonArray{"url", fileAddress}}));
        QVERIFY(m_programs.opened().first().startsWith(service().baseUrl() + QStringLiteral("/meeting/download?token=")));
        QCOMPARE(m_service.curlStatus(m_programs.opened().first()), QStringLiteral("200"));
        // The same address again: the first fetch used up the token, so 401 is expected.
        QCOMPARE(m_service.curlStatus(m_programs.opened().first()), QStringLiteral("401"));

        button->click();
        QTRY_COMPARE(m_programs.opened().size(), 2);
        QCOMPARE(service().requestCount(path), 2);
        QVERIFY(m_programs.opened().at(1) != m_programs.opened().first());
        QCOMPARE(m_service.curlStatus(m_programs.opened().at(1)), QStringLiteral("200"));
        // The decrypted log: neither token, neither as answered nor in the opened address.
        const QStringList lines = AppLog::lines();
        // Proves that the download was logged at all; otherwise the token searches below would
        // pass on an empty log.
        QVERIFY(!lines.filter(QStringLiteral("/meeting/download")).isEmpty());
        QVERIFY(lines.filter(token).isEmpty());
        QVERIFY(lines.filter(readLink(m_programs.opened().at(1)).value("query").toArray().at(0).toArray().at(1).toString()).isEmpty());
    }

    // A refused token asks nothing of the browser; the box tells the service's "msg".
    void refusedToken()
    {
        page()->load(kTwo);
        QTRY_COMPARE(list()->count(), 2);
        // Scripted only for the token path, so the list above still loads normally.
        service().script(kManage + kTwo + QStringLiteral("/token"), ScriptedAnswer::error(500, 500, QStringLiteral("无权下载")));
        row(0)->findChild<QPushButton*>(QStringLiteral("download"))->click();
        QTRY_COMPARE(ShownToUser::openBoxTitles(), QStringList{QStringLiteral("无权下载")});
        // Checked after the box appears, when the refusal has been handled. Unlike a failed list,
        // a refused token leaves the rows in place.
        QVERIFY(m_programs.opened().isEmpty());
        QCOMPARE(list()->count(), 2);
    }
};

// Creates the application object the widgets need and runs the slots; the moc include follows
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstMeetSummary)
#include "tst_meetsummary.moc"
