// The detail panel of a coming or running meeting against the local service over TLS and the meeting
// engine's stand-in: what it shows of a meeting, how it follows the engine's meeting list, and joining.
#include "ConfigFile.h"
#include "DetailFetch.h"
#include "JoinStartFixture.h"
#include "Meet/DetailBegain.h"
#include "Meet/JoinButtonGate.h"
#include "MeetSdkAgent.h"
#include "platform/bridge/EngineSignals.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/PasswordLabel.h"

#include <QClipboard>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTextDocumentFragment>
#include <QThread>
#include <QTimer>

#include <cstddef>
#include <cstring>

using namespace meetsdkagent;

namespace {

const QString kDetail = QStringLiteral("/middle/meeting/detail");

// The engine's joins by number so far, as "number/password".
QStringList engineJoins()
{
    QStringList joins;
    for (const meetsdkcontrol::RecordedCall& c : meetsdkcontrol::calls("JoinConfById")) {
        if (c.blocks.empty() || c.blocks.at(0).size() < sizeof(MeetJoinByIdParam))
            continue;
        const char* block = c.blocks.at(0).data();
        const char* id = block + offsetof(MeetJoinByIdParam, confId);
        const char* password = block + offsetof(MeetJoinByIdParam, password);
        joins << QString::fromUtf8(id, int(strnlen(id, 16))) + QLatin1Char('/')
                     + QString::fromUtf8(password, int(strnlen(password, 64)));
    }
    return joins;
}

// The engine's list notice, sent from a thread of its own as the engine sends it.
void notifyFromEngineThread(const QList<MeetSdkConfInfo>& list)
{
    std::unique_ptr<QThread> thread(QThread::create([list] { emit EngineSignals::instance()->notify_meetListFlush(list); }));
    thread->start();
    thread->wait();
}

QList<MeetSdkConfInfo> engineList(const QString& id, int state)
{
    MeetSdkConfInfo info;
    info.confId = id;
    info.confState = state;
    MeetSdkConfInfo other;
    other.confId = QStringLiteral("91234567");
    other.confState = 1;
    return {other, info};
}

QJsonArray people(int n)
{
    const QStringList names{QStringLiteral("王晓明"), QStringLiteral("李雷"), QStringLiteral("韩梅梅"), QStringLiteral("赵敏"),
                            QStringLiteral("周杰")};
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(QJsonObject{{"name", names.at(i % names.size())}, {"accountId", QString::number(5000 + i)}, {"role", i == 0 ? 1 : 0}});
    return list;
}

QSharedPointer<MeetingDetailReply> replyOf(const QJsonObject& meeting, const QJsonArray& participants = people(1))
{
    QJsonObject m = meeting;
    if (!m.contains("conferenceId"))
        m.insert("conferenceId", "90100007");
    if (!m.contains("startTime"))
        m.insert("startTime", "2031-05-06 16:00");
    return QSharedPointer<MeetingDetailReply>::create(QJsonObject{{"meeting", m}, {"participantInfos", participants}});
}

} // namespace

class TstDetailBegain : public QObject
{
    Q_OBJECT
private:
    JoinStartFixture f;
    QJsonObject m_seeded;
    std::unique_ptr<QWidget> m_host;
    QPointer<DetailBegain> m_panel;
    HttpRequrest* m_fetcher = nullptr;

    LocalService& service() { return f.service.service; }
    template <class T = QLabel>
    T* child(const char* name) const
    {
        T* w = m_panel->findChild<T*>(QLatin1String(name));
        if (!w)
            qWarning("no child %s", name);
        return w;
    }
    QString text(const char* name) const { return child(name)->text(); }
    HttpRequrest* panelRequest() const { return m_panel->findChild<HttpRequrest*>(QString(), Qt::FindDirectChildrenOnly); }
    bool settled() { return QTest::qWaitFor([this] { return panelRequest()->pendingCount() == 0; }, TestWaits::kEventMs); }

    // The detail the agenda would hand over, asked of the service as the agenda asks it.
    QSharedPointer<MeetingDetailReply> fetchDetail(const QString& number) { return fetchMeetingDetail(m_fetcher, number); }

    // The panel filled with the seeded meeting `number`, as the agenda opens it.
    bool openSeeded(const QString& number)
    {
        const auto reply = fetchDetail(number);
        if (!reply)
            return false;
        m_panel->setData(reply);
        return m_panel->isVisible();
    }

    void setEnglish(bool english)
    {
        ConfigFile::instance()->setValue(QStringLiteral("CN"), english ? QStringLiteral("US") : QStringLiteral("CN"));
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(f.start(&error), qPrintable(error));
        m_seeded = service().data().section(QStringLiteral("meetings"));
        m_fetcher = new HttpRequrest(this);
    }

    void cleanupTestCase() { f.stop(); }

    void init()
    {
        f.reset();
        service().data().setSection(QStringLiteral("meetings"), m_seeded);
        setEnglish(false);
        m_host = std::make_unique<QWidget>();
        m_host->resize(900, 640);
        m_panel = new DetailBegain(m_host.get());
        m_panel->setGeometry(m_host->width() - DetailBegain::kWidth, 0, DetailBegain::kWidth, m_host->height());
        m_panel->hide();
        m_host->show();
        QApplication::clipboard()->clear();
    }

    void cleanup()
    {
        m_host.reset();
        setEnglish(false);
        QTRY_COMPARE(joinRequestsPending(), 0);
        meetsdkcontrol::waitIdle();
    }

    // Guest password, the creator-only chair password line and its eye.
    void passwords_data()
    {
        QTest::addColumn<QJsonObject>("meeting");
        QTest::addColumn<QString>("guestLine");
        QTest::addColumn<bool>("chairLine");
        QTest::addColumn<QString>("chairShown");
        QTest::newRow("no guest password") << QJsonObject{{"generalPassword", ""}} << "无" << false << "";
        QTest::newRow("guest password") << QJsonObject{{"generalPassword", "520131"}} << "520131" << false << "";
        QTest::newRow("chair, not creator")
            << QJsonObject{{"isChair", true}, {"chairPassword", "731902"}} << "无" << false << "";
        QTest::newRow("creator") << QJsonObject{{"isCreator", true}, {"chairPassword", "802466"}} << "无" << true << "802466";
        QTest::newRow("creator, no chair password") << QJsonObject{{"isCreator", true}} << "无" << true << "";
    }

    void passwords()
    {
        QFETCH(QJsonObject, meeting);
        QFETCH(QString, guestLine);
        QFETCH(bool, chairLine);
        QFETCH(QString, chairShown);
        m_panel->setData(replyOf(meeting));
        QCOMPARE(text("meet_passwd"), guestLine);
        QCOMPARE(child<QWidget>("widget_12")->isVisible(), chairLine);
        if (!chairLine)
            return;
        auto* code = child<PasswordLabel>("shareCode");
        QCOMPARE(code->text(), QString(chairShown.size(), QLatin1Char('*')));
        QTest::mouseClick(child<QPushButton>("shareBtn"), Qt::LeftButton);
        QCOMPARE(code->text(), chairShown);
        QTest::mouseClick(child<QPushButton>("shareBtn"), Qt::LeftButton);
        QCOMPARE(code->text(), QString(chairShown.size(), QLatin1Char('*')));
        // A new fill masks it again.
        QTest::mouseClick(child<QPushButton>("shareBtn"), Qt::LeftButton);
        m_panel->setData(replyOf(meeting));
        QCOMPARE(code->text(), QString(chairShown.size(), QLatin1Char('*')));
    }

    // The number line of the personal room: the room's number grouped, the copy button copies it, a click
    // on the number copies the meeting's own number; joining uses the meeting's own number.
    void personalRoomNumber()
    {
        QVERIFY(openSeeded(QStringLiteral("90100004")));
        QCOMPARE(child<QPushButton>("meet_number")->text(), Utils::formatMeetingNumber(QStringLiteral("6681234567")));
        QTest::mouseClick(child<QPushButton>("pushButton_copy"), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Tessaly：6681234567"));
        QTRY_VERIFY(ShownToUser::toasts().contains(QStringLiteral("会议号已复制到剪切板")));
        QTest::mouseClick(child<QPushButton>("meet_number"), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Tessaly：90100004"));
        QTRY_VERIFY(ShownToUser::toasts().contains(QStringLiteral("会议号复制成功")));
        QTest::mouseClick(child<QPushButton>("just_join"), Qt::LeftButton);
        QTRY_COMPARE(engineJoins(), QStringList{QStringLiteral("90100004/")});
    }

    void badge_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("background");
        QTest::newRow("running") << "Created" << "      进行中" << "color: #0894F7;" << "background-color: rgba(8, 148, 247, 0.2);";
        QTest::newRow("coming") << "Schedule" << "      待开始" << "color: rgba(142, 194, 32, 1);"
                                << "background-color: rgba(142, 194, 32, 0.2);";
        QTest::newRow("other") << "created" << "      待开始" << "color: rgba(142, 194, 32, 1);"
                               << "background-color: rgba(142, 194, 32, 0.2);";
    }

    void badge()
    {
        QFETCH(QString, state);
        QFETCH(QString, text);
        QFETCH(QString, colour);
        QFETCH(QString, background);
        m_panel->setData(replyOf({{"conferenceState", state}, {"webinar", true}}));
        auto* badge = child<QPushButton>("meet_status");
        QCOMPARE(badge->text(), text);
        QVERIFY2(badge->styleSheet().contains(colour), qPrintable(badge->styleSheet()));
        QVERIFY2(badge->styleSheet().contains(background), qPrintable(badge->styleSheet()));
        QVERIFY(child<QWidget>("just_join")->isVisible());
        QVERIFY(child<QWidget>("label_sort")->isVisible());
        m_panel->setData(replyOf({{"conferenceState", state}}));
        QVERIFY(!child<QWidget>("label_sort")->isVisible());
    }

    // The agenda line: hidden when empty; trimmed and cut to the label's width, with the whole text as tool
    // tip whenever the shown text differs.
    void agenda_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("tip");
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("short") << "合作细则确认" << true << false;
        QTest::newRow("spaces around") << "  合作细则确认  " << true << true;
        QTest::newRow("long") << QStringLiteral("一、年度总结；二、表彰先进个人与团队；三、下半年工作计划与预算安排；四、自由讨论") << true << true;
    }

    void agenda()
    {
        QFETCH(QString, content);
        QFETCH(bool, visible);
        QFETCH(bool, tip);
        m_panel->setData(replyOf({{"meetingContent", content}}));
        QLabel* label = child("meetingContent");
        QCOMPARE(child<QWidget>("widget_7")->isVisible(), visible);
        if (!visible)
            return;
        QCOMPARE(label->toolTip().isEmpty(), !tip);
        // Cut to the logical width the label has, never to a fraction of it.
        const int used = label->fontMetrics().horizontalAdvance(label->text());
        QVERIFY2(used <= label->width(), qPrintable(QStringLiteral("%1 > %2").arg(used).arg(label->width())));
        if (content.size() > 30)
            QVERIFY2(used > label->width() * 3 / 4, qPrintable(QStringLiteral("%1 of %2").arg(used).arg(label->width())));
        else
            QCOMPARE(label->text(), content.trimmed());
    }

    // The participant line: up to three names, the count of all when there are more.
    void names_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("none") << 0 << false << "" << "";
        QTest::newRow("one") << 1 << false << "王晓明" << "";
        QTest::newRow("three") << 3 << false << "王晓明、李雷、韩梅梅" << "";
        QTest::newRow("four") << 4 << false << "王晓明、李雷、韩梅梅" << "等47人";
        QTest::newRow("three, US") << 3 << true << "王晓明, 李雷, 韩梅梅" << "";
        QTest::newRow("five, US") << 5 << true << "王晓明, 李雷, 韩梅梅" << "等47人";
    }

    void names()
    {
        QFETCH(int, entries);
        QFETCH(bool, english);
        QFETCH(QString, tip);
        QFETCH(QString, suffix);
        setEnglish(english);
        m_panel->setData(replyOf({{"participantCount", 47}}, people(entries)));
        QLabel* names = child("labelNames");
        QCOMPARE(names->toolTip().isEmpty(), tip.isEmpty());
        QVERIFY(suffix.isEmpty() || names->text().endsWith(suffix));
        const QString shown = names->text().left(names->text().size() - suffix.size());
        QVERIFY2(names->fontMetrics().horizontalAdvance(shown) <= (english ? 140 : 150), qPrintable(shown));
        QVERIFY2(shown == tip || (shown.endsWith(QStringLiteral("…")) && tip.startsWith(shown.left(shown.size() - 1))),
                 qPrintable(shown));
    }

    // Long service texts are cut, plain text, with the whole text as tool tip.
    void longTexts()
    {
        QVERIFY(openSeeded(QStringLiteral("90100002")));
        QLabel* title = child("meet_title");
        QLabel* creator = child("creator");
        QCOMPARE(title->textFormat(), Qt::PlainText);
        QCOMPARE(creator->textFormat(), Qt::PlainText);
        QVERIFY(title->fontMetrics().horizontalAdvance(title->text()) <= DetailBegain::kSubjectWidth);
        QVERIFY(creator->fontMetrics().horizontalAdvance(creator->text()) <= DetailBegain::kCreatorWidth);
        QVERIFY(title->toolTip().contains(QStringLiteral("应急预案演练")));
        QVERIFY(creator->toolTip().contains(QStringLiteral("华东大区市场与渠道拓展中心")));
        m_panel->setData(replyOf({{"subject", "<b>周会</b>"}, {"creatorName", "<i>王</i>"}}));
        QCOMPARE(title->text(), QStringLiteral("<b>周会</b>"));
        // The tool tips show the texts as they are, not as markup.
        QCOMPARE(QTextDocumentFragment::fromHtml(title->toolTip()).toPlainText(), QStringLiteral("<b>周会</b>"));
        QCOMPARE(QTextDocumentFragment::fromHtml(creator->toolTip()).toPlainText(), QStringLiteral("<i>王</i>"));
    }

    // Start times are wall clocks of the meeting's own zone and say so; zone-56 meetings as before.
    void startZone_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("zoneText");
        QTest::newRow("New York") << "90100013" << "(GMT-05:00)";
        QTest::newRow("Beijing") << "90100007" << "(GMT+08:00)";
    }

    void startZone()
    {
        QFETCH(QString, number);
        QFETCH(QString, zoneText);
        QVERIFY(openSeeded(number));
        const QString start = service().data().meeting(number).value(QStringLiteral("startTime")).toString().left(16);
        QCOMPARE(text("meet_startTime"), start + QLatin1Char(' ') + zoneText);
    }

    // The engine's list notice from its thread: nothing for a hidden panel; a listed meeting (not in
    // state 3) reloads a shown one, one request, and refills it; a meeting gone or in state 3 closes it.
    void engineListNotice_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("closed");
        QTest::newRow("hidden") << false << true << 1 << 0 << false;
        QTest::newRow("listed, coming") << true << true << 0 << 1 << false;
        QTest::newRow("listed, running") << true << true << 1 << 1 << false;
        QTest::newRow("listed, state 3") << true << true << 3 << 0 << true;
        QTest::newRow("not listed") << true << false << 1 << 0 << true;
    }

    void engineListNotice()
    {
        QFETCH(bool, shown);
        QFETCH(bool, listed);
        QFETCH(int, state);
        QFETCH(int, requests);
        QFETCH(bool, closed);
        QVERIFY(openSeeded(QStringLiteral("90100006")));
        if (!shown)
            m_panel->hide();
        QSignalSpy closes(m_panel, &DetailBegain::widgetClose);
        service().clearRequests();
        // The service's meeting changes meanwhile: a refill shows the new subject.
        QJsonObject meetings = service().data().section(QStringLiteral("meetings"));
        QJsonObject m = meetings.value(QStringLiteral("90100006")).toObject();
        m.insert(QStringLiteral("subject"), QStringLiteral("全员大会（改期）"));
        meetings.insert(QStringLiteral("90100006"), m);
        service().data().setSection(QStringLiteral("meetings"), meetings);

        notifyFromEngineThread(listed ? engineList(QStringLiteral("90100006"), state) : engineList(QStringLiteral("1"), 1));
        if (requests > 0) {
            // The notice reaches the panel through the event loop.
            QTRY_VERIFY(service().requestCount(kDetail) > 0);
            QVERIFY(settled());
            QTRY_COMPARE(m_panel->reply()->meeting.subject, QStringLiteral("全员大会（改期）"));
            QCOMPARE(service().requests(kDetail).first().json(),
                     (QJsonObject{{"page", 1}, {"pageSize", 5}, {"conferenceId", "90100006"}}));
        }
        QTest::qWait(300);
        QCOMPARE(service().requestCount(kDetail), requests);
        QCOMPARE(m_panel->isVisible(), shown && !closed);
        QCOMPARE(closes.count(), closed ? 1 : 0);
    }

    // Closed while its refresh is out: the answer does not open it again.
    void closedDuringRefresh()
    {
        QVERIFY(openSeeded(QStringLiteral("90100006")));
        service().clearRequests();
        service().script(kDetail, ScriptedAnswer::ok(QJsonObject{{"meeting", QJsonObject{{"conferenceId", "90100006"}, {"subject", "迟到的答复"}}}}).delayed(800));
        notifyFromEngineThread(engineList(QStringLiteral("90100006"), 1));
        QTRY_VERIFY(service().requestCount(kDetail) > 0);
        QTest::mouseClick(child<QPushButton>("pushButton_close"), Qt::LeftButton);
        QVERIFY(!m_panel->isVisible());
        QVERIFY(settled());
        QCoreApplication::processEvents();
        QVERIFY(!m_panel->isVisible());
        QVERIFY(m_panel->reply()->meeting.subject != QStringLiteral("迟到的答复"));
    }

    // The password a join takes: none for the creator, the chair password for a chair who did not create
    // the meeting, else the guest password. Two presses within the lock join once; the panel closes.
    void join_data()
    {
        QTest::addColumn<QJsonObject>("meeting");
        QTest::addColumn<QString>("expected");
        QTest::newRow("creator") << QJsonObject{{"isCreator", true}, {"isChair", true}, {"chairPassword", "802466"}, {"generalPassword", "1"}}
                                 << "90100007/";
        QTest::newRow("chair") << QJsonObject{{"isChair", true}, {"chairPassword", "731902"}, {"generalPassword", "1"}}
                               << "90100007/731902";
        QTest::newRow("attendee") << QJsonObject{{"chairPassword", ""}, {"generalPassword", "520131"}} << "90100007/520131";
    }

    void join()
    {
        QFETCH(QJsonObject, meeting);
        QFETCH(QString, expected);
        m_panel->setData(replyOf(meeting));
        QSignalSpy closes(m_panel, &DetailBegain::widgetClose);
        auto* button = child<QPushButton>("just_join");
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(engineJoins(), QStringList{expected});
        QVERIFY(meetsdkcontrol::waitIdle());
        QTest::qWait(JoinButtonGate::kLockMs);
        QCOMPARE(engineJoins().size(), 1);
        QVERIFY(!m_panel->isVisible());
        QCOMPARE(closes.count(), 1);
    }

    // In a meeting the join button is off, also after its own lock; on again when the meeting ends.
    void joinFollowsMeetingState()
    {
        meetsdkcontrol::setUserState(1);
        emit f.dc()->enterMeetingBtnEnable(false);
        m_panel->setData(replyOf({}));
        auto* button = child<QPushButton>("just_join");
        QVERIFY(!button->isEnabled());
        meetsdkcontrol::setUserState(0);
        emit f.dc()->enterMeetingBtnEnable(true);
        QVERIFY(button->isEnabled());
        auto* gate = m_panel->findChild<JoinButtonGate*>();
        gate->lock();
        meetsdkcontrol::setUserState(1);
        emit f.dc()->enterMeetingBtnEnable(false);
        QTRY_VERIFY(!gate->locked());
        QVERIFY(!button->isEnabled());
        meetsdkcontrol::setUserState(0);
        emit f.dc()->enterMeetingBtnEnable(true);
        QVERIFY(button->isEnabled());
    }

    // Escape closes the panel as its close button does.
    void escapeCloses()
    {
        m_panel->setData(replyOf({}));
        QSignalSpy closes(m_panel, &DetailBegain::widgetClose);
        QTest::keyClick(m_panel, Qt::Key_Escape);
        QVERIFY(!m_panel->isVisible());
        QCOMPARE(closes.count(), 1);
    }

    // "更多" opens the participant dialog of the meeting, titled with its count, which asks page 1.
    void moreOpensParticipants()
    {
        QVERIFY(openSeeded(QStringLiteral("90100006")));
        service().clearRequests();
        QString title;
        QTimer::singleShot(0, this, [&title, this] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            QWidget* dialog = QApplication::activeModalWidget();
            title = dialog->windowTitle();
            // The dialog's view asks its page from the event loop, which this wait keeps running.
            QTest::qWaitFor([this] { return service().requestCount(kDetail) > 0; }, TestWaits::kEventMs);
            dialog->close();
        });
        QTest::mouseClick(child<QPushButton>("pushButtonMore"), Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("与会者（47）"));
        const RecordedRequest asked = service().requests(kDetail).value(0);
        QCOMPARE(asked.json(), (QJsonObject{{"page", 1}, {"pageSize", 20}, {"conferenceId", "90100006"}}));
    }
};

QTEST_MAIN(TstDetailBegain)
#include "tst_detailbegain.moc"
