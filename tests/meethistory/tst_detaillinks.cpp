#include "AppDataLocation.h"
#include "AppLog.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Meet/DetailEnd.h"
#include "MeetHistoryPaths.h"
#include "ProgramCalls.h"
#include "RequestTestService.h"
#include "ShownToUser.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/util/DbSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
const QString kNonce = QStringLiteral("/middle/meeting/getPortalRefNonce");
// A meeting whose ids need every kind of encoding: Chinese, "&", "#", "/" and spaces.
const QString kUuid = QStringLiteral("e11d-中文&#/ 1");
const QString kNumber = QStringLiteral("97000999");
const QString kMeetingId = QStringLiteral("会议 M&#/1");
const QString kOther = QStringLiteral("e11d-other-meeting");
} // namespace

// The links of the ended-meeting detail: the AI subtitle and video pages, the export and recording portal
// pages, read back with Python's urllib and opened against the local service over TLS.
class TstDetailLinks : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    LoginInfoBean m_user;
    std::unique_ptr<QWidget> m_host;
    QPointer<DetailEnd> m_panel;
    ProgramCalls m_programs;

    LocalService& service() { return m_service.service; }
    template <class T> T* part(const char* name) const { return m_panel->findChild<T*>(QLatin1String(name)); }

    // The address as urllib reads it.
    static QJsonObject readLink(const QString& link)
    {
        QByteArray out;
        const int code = TestEnv::runPython({QStringLiteral(TESSALY_TEST_DIR "/read_link.py"), link}, &out);
        return code == 0 ? QJsonDocument::fromJson(out).object() : QJsonObject();
    }
    static QJsonArray pairs(const QList<QPair<QString, QString>>& items)
    {
        QJsonArray list;
        for (const auto& item : items)
            list.append(QJsonArray{item.first, item.second});
        return list;
    }

    // The detail answer of `key` as the history page gets it.
    QSharedPointer<MeetingDetailReply> detail(const QString& key)
    {
        HttpRequrest request;
        QSignalSpy answered(&request, &HttpRequrest::response);
        request.post(ServiceAddress::api(QStringLiteral("/middle/meeting/history/detail/v2")),
                     QJsonObject{{QStringLiteral("confUUID"), key}}, QStringLiteral("DETAIL"), true);
        if (!answered.wait(TestWaits::kEventMs))
            return {};
        return QSharedPointer<MeetingDetailReply>::create(HttpAnswer(0, answered.first().at(1).toByteArray(), QString(), {}).json());
    }

    void clickRow(const char* listName, int row)
    {
        auto* list = part<QListWidget>(listName);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    bool nonceIdle() const
    {
        return QTest::qWaitFor([] { return DataCenter::instance()->requester->pendingCount() == 0; }, TestWaits::kEventMs);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.startSession(&error), qPrintable(error));
        m_user.fromJson(service().data().section(QStringLiteral("user")));
        m_user.parseUserFunction(service().data().section(QStringLiteral("assist")));
        QVERIFY(ServiceAddress::isHttps(m_user.portalAddress()));
        DataCenter::instance()->userInfo = &m_user;
        DataCenter::instance()->setLoginStatus(1);
        DataCenter::instance()->serverInfo.aiHost = DataCenter::aiHostOrigin(service().baseUrl() + QLatin1Char('/'));
        QCOMPARE(DataCenter::instance()->serverInfo.aiHost, service().baseUrl());
        QDir().mkpath(appDataLocation());
        QVERIFY(DbSource::instance()->init(appDataLocation() + QStringLiteral("/meeting.db")));
        // Two meetings of the history: one with ids that need encoding, all files ready, and another.
        QJsonObject history = service().data().section(QStringLiteral("history"));
        for (const QString& uuid : {kUuid, kOther}) {
            QJsonObject row = MeetHistoryPaths::row(uuid, uuid == kUuid ? kNumber : QStringLiteral("97000998"),
                                                    QStringLiteral("设计评审"), QStringLiteral("2024-05-06 09:00"), QStringLiteral("王晓明"));
            QJsonArray records;
            for (int i = 1; i <= 3; ++i)
                records.append(QJsonObject{{"index", i}, {"fileName", QStringLiteral("录像 %1.mp4").arg(i)}});
            row.insert(QStringLiteral("detail"), QJsonObject{{"meetingId", uuid == kUuid ? kMeetingId : QStringLiteral("m-other")},
                                                             {"transmitDone", 1}, {"recordDone", 1}, {"linkType", "H5"},
                                                             {"participantType", 0}, {"records", records}});
            history.insert(uuid, row);
        }
        service().data().setSection(QStringLiteral("history"), history);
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
        m_panel->setGeometry(900 - DetailEnd::kWidth, 1, DetailEnd::kWidth, 870);
        m_host->show();
        service().clearScripts();
        service().clearRequests();
        m_programs.clear();
        ShownToUser::clear();
        DataCenter::instance()->serverInfo.aiHost = service().baseUrl();
    }

    void cleanup()
    {
        QVERIFY(nonceIdle());
        m_host.reset();
        ShownToUser::clear();
    }

    // The subtitle row and the file with index 2: exact values, accepted by the AI pages; an AI-page
    // host that is not https gets no token.
    void aiPages_data()
    {
        QTest::addColumn<QString>("host"); // "service": the local service's origin
        QTest::addColumn<bool>("video");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("subtitle") << "service" << false << "aisub" << QStringList{"Authorization", "xlocation"};
        QTest::newRow("video") << "service" << true << "aivideo" << QStringList{"index", "Authorization", "xlocation", "confUUID"};
        QTest::newRow("subtitle, http host") << "http://127.0.0.1:1" << false << "" << QStringList{};
        QTest::newRow("video, no host") << "" << true << "" << QStringList{};
    }
    void aiPages()
    {
        QFETCH(QString, host);
        QFETCH(bool, video);
        QFETCH(QString, path);
        QFETCH(QStringList, names);
        if (host != QLatin1String("service"))
            DataCenter::instance()->serverInfo.aiHost = host;
        const auto reply = detail(kUuid);
        QVERIFY(reply);
        m_panel->setData(reply, kUuid);
        clickRow(video ? "listWidgetBottom" : "listWidgetTop", video ? 1 : 0);
        if (path.isEmpty()) {
            QCoreApplication::processEvents();
            QVERIFY(m_programs.opened().isEmpty());
            return;
        }
        QTRY_COMPARE(m_programs.opened().size(), 1);
        const QJsonObject link = readLink(m_programs.opened().first());
        QCOMPARE(link.value("segments").toArray(), (QJsonArray{path, kMeetingId}));
        QList<QPair<QString, QString>> expected{{"Authorization", m_user.accessToken}, {"xlocation", m_user.xlocation}};
        if (video) {
            expected.prepend({"index", "2"});
            expected.append({"confUUID", kUuid});
        }
        QCOMPARE(link.value("query").toArray(), pairs(expected));
        QCOMPARE(m_service.curlStatus(m_programs.opened().first()), QStringLiteral("200"));
        // The token is in the log masked only.
        QVERIFY(AppLog::lines().filter(m_user.accessToken).isEmpty());
    }

    // Export: two clicks ask one nonce; the link names the meeting clicked, with every value whole, and the
    // portal takes its nonce once. Then a cloud file that is not web-playable opens the recording page.
    void portalPages()
    {
        const auto reply = detail(kUuid);
        QVERIFY(reply);
        m_panel->setData(reply, kUuid);
        auto* exportButton = part<QPushButton>("pushButtonExport");
        exportButton->click();
        exportButton->click();
        QVERIFY(m_panel->portalPending());
        // A meeting shown before the nonce comes does not change the link.
        m_panel->setData(detail(kOther), kOther);
        QTRY_COMPARE(m_programs.opened().size(), 1);
        QVERIFY(!m_panel->portalPending());
        QCOMPARE(service().requestCount(kNonce), 1);
        QJsonObject link = readLink(m_programs.opened().first());
        QCOMPARE(link.value("path").toString(), QStringLiteral("/portal/"));
        QCOMPARE(link.value("fragment").toString(), QStringLiteral("/login"));
        const QJsonArray exportQuery = link.value("query").toArray();
        const QString nonce = exportQuery.at(2).toArray().at(1).toString();
        QCOMPARE(exportQuery, pairs({{"lang", "zh-CN"}, {"customer", "norvane"}, {"nonce", nonce},
                                     {"redirect", "user_history_detail"}, {"confUUID", kUuid}}));
        QCOMPARE(m_service.curlStatus(m_programs.opened().first()), QStringLiteral("200"));
        QCOMPARE(m_service.curlStatus(m_programs.opened().first()), QStringLiteral("401"));

        // The recording page: no customer, the meeting's confUUID and number.
        reply->meeting.linkType = QStringLiteral("PORTAL");
        m_panel->setData(reply, kUuid);
        clickRow("listWidgetBottom", 0);
        clickRow("listWidgetBottom", 1);
        QTRY_COMPARE(m_programs.opened().size(), 2);
        QCOMPARE(service().requestCount(kNonce), 2);
        link = readLink(m_programs.opened().at(1));
        const QString second = link.value("query").toArray().at(1).toArray().at(1).toString();
        QVERIFY(second != nonce);
        QCOMPARE(link.value("query").toArray(), pairs({{"lang", "zh-CN"}, {"nonce", second}, {"redirect", "user_mmr_record"},
                                                       {"conferenceUUID", kUuid}, {"conferenceId", kNumber}}));
        QCOMPARE(m_service.curlStatus(m_programs.opened().at(1)), QStringLiteral("200"));
        QCOMPARE(m_service.curlStatus(m_programs.opened().at(1)), QStringLiteral("401"));
        for (const QString& secret : {nonce, second})
            QVERIFY(AppLog::lines().filter(secret).isEmpty());

        // Without a nonce the recording page still opens, for the user to sign in there.
        service().script(kNonce, ScriptedAnswer::error(500, 500, QStringLiteral("down")));
        clickRow("listWidgetBottom", 2);
        QTRY_COMPARE(m_programs.opened().size(), 3);
        QCOMPARE(readLink(m_programs.opened().at(2)).value("query").toArray().at(1).toArray(), (QJsonArray{"nonce", ""}));
        QVERIFY(!m_panel->portalPending());
    }

    // A recording kept on this computer is shown in its folder.
    void localRecording()
    {
        const QString path = TestEnv::root() + QStringLiteral("/周会 录像 (1).mp4");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        DbSource::instance()->addLocalRecord(kOther, QStringLiteral("m-other"), path);
        m_panel->setData(detail(kOther), kOther);
        clickRow("listWidgetBottom", 0);
        // The test's own session bus has no file manager: the file's folder goes to the opener.
        QTRY_COMPARE(m_programs.openedUrls(), QList<QUrl>{QUrl::fromLocalFile(QFileInfo(path).absolutePath())});
        QVERIFY(ShownToUser::toasts().isEmpty());
    }

    // A nonce request that fails in any way ends the export without a link and frees both triggers.
    void failedNonce_data()
    {
        QTest::addColumn<int>("status"); // -1: the connection drops; 200: an answer without a nonce
        QTest::newRow("500") << 500;
        QTest::newRow("dropped connection") << -1;
        QTest::newRow("404") << 404;
        QTest::newRow("no nonce") << 200;
    }
    void failedNonce()
    {
        QFETCH(int, status);
        service().script(kNonce, status == -1    ? ScriptedAnswer::dropConnection()
                                  : status == 200 ? ScriptedAnswer::ok({{"nonce", ""}})
                                                  : ScriptedAnswer::error(status, status, QStringLiteral("down")));
        m_panel->setData(detail(kUuid), kUuid);
        part<QPushButton>("pushButtonExport")->click();
        QVERIFY(m_panel->portalPending());
        QTRY_VERIFY(!m_panel->portalPending());
        QVERIFY(m_programs.opened().isEmpty());
        // Both triggers work again.
        part<QPushButton>("pushButtonExport")->click();
        QTRY_COMPARE(m_programs.opened().size(), 1);
        QCOMPARE(service().requestCount(kNonce), 2);
    }

    // Nonces asked by other pages open nothing here, also while this page waits for its own.
    void othersNonce()
    {
        DataCenter::instance()->requestPortalNonce();
        QVERIFY(nonceIdle());
        emit DataCenter::instance()->newNonceOk(QStringLiteral("unasked"));
        QVERIFY(m_programs.opened().isEmpty());

        service().script(kNonce, ScriptedAnswer::ok({{"nonce", "own"}}).delayed(500));
        m_panel->setData(detail(kUuid), kUuid);
        part<QPushButton>("pushButtonExport")->click();
        emit DataCenter::instance()->newNonceOk(QStringLiteral("unasked"));
        QVERIFY(m_panel->portalPending());
        QVERIFY(m_programs.opened().isEmpty());
        QTRY_COMPARE(m_programs.opened().size(), 1);
        QCOMPARE(readLink(m_programs.opened().first()).value("query").toArray().at(2).toArray().at(1).toString(), QStringLiteral("own"));
    }
};

QTEST_MAIN(TstDetailLinks)
#include "tst_detaillinks.moc"
