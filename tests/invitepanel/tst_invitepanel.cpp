// The in-meeting invite panel offscreen: its sections, titles and sizes by role and meeting kind, both
// QR codes and the saved card read back by zbarimg, the copied invitation, and inviting contacts through
// the picker into the meeting engine stand-in (batches, participants left out, failures).
#include "Book/AddrBookMultiSelect.h"
#include "Book/AddrBookSelectItemContact.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "MeetEngineStandIn.h"
#include "PickerPage.h"
#include "platform/bridge/EngineSignals.h"
#include "ShownToUser.h"
#include "TestEnv.h"
#include "Tools/list/MListWidget.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/CheckBox.h"
#include "Tools/widgets/QBkgLabel.h"
#include "Video/InvitaPerson.h"
#include "Find.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>

using meetsdkcontrol::RecordedCall;

namespace {

const QStringList kSections{"frame_btn_contact", "frame_btn_url", "frame_btn_url2", "verticalFrame_left", "verticalFrame_right"};

meetsdkagent::MeetAttendeeInfo participant(const QString& accountId)
{
    meetsdkagent::MeetAttendeeInfo r;
    std::memset(&r, 0, sizeof(r));
    copyUtf8Field(r.name, QStringLiteral("与会者") + accountId);
    copyUtf8Field(r.accountId, accountId);
    r.role = 0;
    return r;
}

CMember contact(const QString& userId)
{
    CMember m;
    m.userId = userId;
    m.userName = QStringLiteral("联系人") + userId;
    m.mobile = QStringLiteral("138000") + userId.right(5);
    m.corpId = QStringLiteral("corp-1");
    m.businessTypes = QStringList{QStringLiteral("DESKTOP_CLIENT")};
    return m;
}

QList<CMember> contacts(const QString& prefix, int count)
{
    QList<CMember> list;
    for (int i = 0; i < count; ++i)
        list << contact(QStringLiteral("%1%2").arg(prefix).arg(i, 3, 10, QLatin1Char('0')));
    return list;
}

// Lists `listed` in the picker as one page of members (as the service answers it), switches select-all
// on and confirms; returns the ids of the rows shown locked.
QStringList chooseAll(AddrBookMultiSelect* picker, const QList<CMember>& listed)
{
    QJsonArray rows;
    for (const CMember& m : listed)
        rows.append(QJsonObject{{"userId", m.userId},
                                {"userName", m.userName},
                                {"mobile", m.mobile},
                                {"corpId", m.corpId},
                                {"isInvite", true},
                                {"businessTypes", QJsonArray::fromStringList(m.businessTypes)}});
    const QJsonObject page{{"page", 1}, {"pageSize", 50}, {"total", rows.size()}, {"results", rows}};
    picker->handleHttpResponse(0, QJsonDocument(page).toJson(), QStringLiteral("MEMBERS"),
                               {{RequestOption::Carried, picker->navigationStep()}});
    QStringList locked;
    MListWidget* list = picker->listWidget();
    for (int i = 0; i < list->count(); ++i) {
        auto* row = qobject_cast<AddrBookSelectItemContact*>(list->itemWidget(list->item(i)));
        if (row && row->checkState() == CheckBox::CheckedDisabled)
            locked << row->userId();
    }
    QTest::mouseClick(Find::child<QPushButton>(Find::child<CheckBox>(picker, QStringLiteral("checkBox_all")), QStringLiteral("btn_check_box")), Qt::LeftButton);
    QTest::mouseClick(picker->findChild<QAbstractButton*>(QStringLiteral("checkResult")), Qt::LeftButton);
    return locked;
}

// The account ids of every entry of the recorded AddAttendee calls, and the entry count of each call.
QStringList sentAccountIds(QList<int>* counts)
{
    QStringList ids;
    for (const RecordedCall& c : meetsdkcontrol::calls("AddAttendee")) {
        const int n = int(c.values.at(0));
        counts->append(n);
        const std::vector<char>& b = c.blocks.at(0);
        for (int i = 0; i < n; ++i) {
            const char* field = b.data() + size_t(i) * sizeof(meetsdkagent::MeetAttendeeEntry) + 2944;
            ids << QString::fromUtf8(field, int(qstrnlen(field, 129)));
        }
    }
    return ids;
}

} // namespace

class TstInvitePanel : public QObject
{
    Q_OBJECT
private:
    LoginInfoBean m_user;
    std::unique_ptr<InvitaPerson> m_panel;
    QTemporaryDir m_dir;
    QString m_dialogAnswer;
    QStringList m_dialogAsked;

    template <class T = QWidget>
    T* child(const QString& name)
    {
        T* w = m_panel->findChild<T*>(name);
        if (!w)
            qWarning() << "missing" << name;
        return w;
    }
    QString text(const QString& name)
    {
        if (auto* l = m_panel->findChild<QLabel*>(name))
            return l->text();
        return child<QAbstractButton>(name)->text();
    }
    QString code(const QString& name) { return child<QBkgLabel>(name)->qrContent(); }
    void click(const QString& name) { QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton); }

    // What zbarimg reads from a picture file; empty when it reads no code.
    static QString decodeFile(const QString& path)
    {
        QByteArray out;
        TestEnv::runProgram(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), path}, &out);
        return QString::fromUtf8(out).trimmed();
    }
    QString decodeLabel(const QString& name)
    {
        const QString path = m_dir.filePath(name + QStringLiteral(".png"));
        if (!child<QWidget>(name)->grab().toImage().save(path))
            return QStringLiteral("<not saved>");
        return decodeFile(path);
    }

    static void setMeeting(int role, bool webinar)
    {
        MeetingInviteInfo& i = DataCenter::instance()->currentMeeting.inviteInfo;
        i = MeetingInviteInfo();
        i.conferenceId = QStringLiteral("987654321");
        i.subject = QStringLiteral("产品周会");
        i.webinar = webinar;
        i.startSecs = 1767225600;
        i.generalPassword = QStringLiteral("g1");
        i.audiencePassword = QStringLiteral("a2");
        i.guestJoinUri = QStringLiteral("https://m.test/j/987654321?random=R7");
        i.audienceJoinUri = QStringLiteral("https://m.test/j/987654321?random=AU9");
        i.selfRole = role;
    }
    static QString guestLink() { return DataCenter::instance()->currentMeeting.guestShareUrl(); }
    static QString audienceLink() { return DataCenter::instance()->currentMeeting.audienceShareUrl(); }

    void open(int role, bool webinar)
    {
        setMeeting(role, webinar);
        m_panel->loadMeetingLinks();
        m_panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    }

private slots:
    void initTestCase()
    {
        TestEnv::prepare();
        ConfigFile::instance()->load(TestEnv::root() + QStringLiteral("/Tessaly.ini"));
        QVERIFY(MeetEngineStandIn::start());
        DataCenter* dc = DataCenter::instance();
        dc->serverInfo.serverBaseUrl = QStringLiteral("https://127.0.0.1:8443");
        m_user.setProperty("xlocation", QStringLiteral("X1"));
        m_user.username = QStringLiteral("张三");
        dc->userInfo = &m_user;
        InvitaPerson::setSaveDialog([this](QWidget*, const QString& caption, const QString& name, const QString& filter) {
            m_dialogAsked = QStringList{caption, name, filter};
            return m_dialogAnswer;
        });
        meetsdkcontrol::clearCalls();
        m_panel = std::make_unique<InvitaPerson>(nullptr);
    }

    void cleanupTestCase() { m_panel.reset(); }

    void init()
    {
        DataCenter::instance()->userInfo = &m_user;
        ShownToUser::clear();
    }

    void cleanup()
    {
        if (AddrBookMultiSelect* picker = m_panel->contactPicker())
            picker->close();
        m_panel->close();
        meetsdkcontrol::setAttendees({});
    }

    // The panel hands the engine its own window at construction, with the picker's once that exists.
    void engineWindows()
    {
        QCOMPARE(m_panel->windowTitle(), QStringLiteral("邀请成员"));
        QCOMPARE(m_panel->windowFlags() & (Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), Qt::WindowStaysOnTopHint);
        QVERIFY(!child("horizontal_widget_headtitle")->isVisibleTo(m_panel.get()));
        QVERIFY(!child("label_7")->isVisibleTo(m_panel.get()));
        const std::vector<RecordedCall> calls = meetsdkcontrol::calls("SetTransparentWnd");
        QCOMPARE(calls.size(), size_t(1));
        QCOMPARE(calls.at(0).values, (std::vector<long long>{1, static_cast<long long>(m_panel->winId())}));

        meetsdkcontrol::clearCalls();
        open(1, false);
        click("pushButton_book");
        AddrBookMultiSelect* picker = m_panel->contactPicker();
        QVERIFY(picker);
        QVERIFY(picker->isWindow());
        QCOMPARE(picker->parent(), m_panel.get());
        const std::vector<RecordedCall> again = meetsdkcontrol::calls("SetTransparentWnd");
        QCOMPARE(again.size(), size_t(1));
        QCOMPARE(again.at(0).values, (std::vector<long long>{2, static_cast<long long>(m_panel->winId()),
                                                             static_cast<long long>(picker->winId())}));
    }

    void layout_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("webinar");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("height");
        QTest::addColumn<QStringList>("first");  // column title, link button, code ("guest" / "audience")
        QTest::addColumn<QStringList>("second"); // the same; empty when hidden

        const QString scan = QStringLiteral("扫一扫,加入会议"), link = QStringLiteral("参会链接");
        const QStringList guests{"嘉宾入会", "嘉宾参会链接", "guest"};
        const QStringList audience{"观众入会", "观众参会链接", "audience"};
        const QStringList oneColumn{"frame_btn_url", "verticalFrame_left"};
        const QStringList withContacts{"frame_btn_contact", "frame_btn_url", "verticalFrame_left"};

        QTest::newRow("participant") << 0 << false << oneColumn << 450 << QStringList{scan, link, "guest"} << QStringList();
        QTest::newRow("participant, webinar") << 0 << true << oneColumn << 450 << guests << QStringList();
        QTest::newRow("host") << 1 << false << withContacts << 450 << QStringList{scan, link, "guest"} << QStringList();
        QTest::newRow("host, webinar") << 1 << true << kSections << 508 << guests << audience;
        QTest::newRow("audience, webinar") << 2 << true << oneColumn << 450 << audience << QStringList();
        QTest::newRow("co-host") << 3 << false << withContacts << 450 << QStringList{scan, link, "guest"} << QStringList();
        QTest::newRow("co-host, webinar") << 3 << true << kSections << 508 << guests << audience;
        // Roles without a layout of their own: every section, the texts and codes as they were.
        QTest::newRow("audience, ordinary meeting") << 2 << false << kSections << 508 << audience << QStringList();
        QTest::newRow("unknown role") << 7 << true << kSections << 508 << audience << QStringList();
    }

    // Each layout follows an audience member's, so that texts, codes or hidden sections left from it show.
    void layout()
    {
        QFETCH(int, role);
        QFETCH(bool, webinar);
        QFETCH(QStringList, shown);
        QFETCH(int, height);
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);

        open(2, true);
        open(role, webinar);
        for (const QString& section : kSections)
            QVERIFY2(child(section)->isVisible() == shown.contains(section), qPrintable(section));
        QCOMPARE(m_panel->minimumSize(), QSize(358, height));
        QCOMPARE(m_panel->maximumSize(), QSize(358, height));
        auto linkOf = [](const QString& kind) { return kind == QLatin1String("guest") ? guestLink() : audienceLink(); };
        QCOMPARE(text("label_qrcode_title"), first.at(0));
        QCOMPARE(text("pushButton_url"), first.at(1));
        QCOMPARE(code("label_qrcode"), linkOf(first.at(2)));
        if (!second.isEmpty()) {
            QCOMPARE(text("label_qrcode_title2"), second.at(0));
            QCOMPARE(text("pushButton_url2"), second.at(1));
            QCOMPARE(code("label_qrcode2"), linkOf(second.at(2)));
        }
    }

    // The separator between the buttons and the codes is a dashed grey line one pixel high: runs of the
    // line's colour with gaps between them along its whole width.
    void separator()
    {
        open(1, false);
        auto* line = child<QLabel>(QStringLiteral("line"));
        QVERIFY(line);
        QVERIFY(line->inherits("DashedLineLabel"));
        QCOMPARE(line->height(), 1);
        QVERIFY(line->width() > 200);
        const QImage drawn = line->grab().toImage();
        int dashes = 0;
        int gapPixels = 0;
        bool inDash = false;
        for (int x = 0; x < drawn.width(); ++x) {
            const bool grey = (drawn.pixel(x, 0) & 0xFFFFFF) == (qRgb(142, 152, 180) & 0xFFFFFF);
            if (grey && !inDash)
                ++dashes;
            if (!grey)
                ++gapPixels;
            inDash = grey;
        }
        QVERIFY2(dashes > 10, qPrintable(QString::number(dashes)));
        QVERIFY2(gapPixels > drawn.width() / 10, qPrintable(QStringLiteral("%1 of %2").arg(gapPixels).arg(drawn.width())));
    }

    // Nobody logged in: every section at the full size, the form's texts and no codes; copying still
    // works, without an inviter.
    void notLoggedIn()
    {
        DataCenter::instance()->userInfo = nullptr;
        setMeeting(0, false);
        InvitaPerson fresh(nullptr);
        fresh.loadMeetingLinks();
        QCOMPARE(fresh.maximumSize(), QSize(358, 508));
        QCOMPARE(fresh.findChild<QLabel*>("label_qrcode_title")->text(), QStringLiteral("嘉宾入会"));
        QCOMPARE(fresh.findChild<QAbstractButton*>("pushButton_url")->text(), QStringLiteral("参会链接"));
        QVERIFY(fresh.findChild<QBkgLabel*>("label_qrcode")->qrContent().isEmpty());
        QVERIFY(fresh.findChild<QBkgLabel*>("label_qrcode2")->qrContent().isEmpty());
        fresh.show();
        QTest::mouseClick(fresh.findChild<QAbstractButton*>("pushButton_url"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), Utils::meetingInvitationText(QString(), true, DataCenter::instance()->currentMeeting.invitationContent()));
    }

    void codesDecode_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("webinar");
        QTest::addColumn<bool>("audienceFirst");
        QTest::newRow("host, webinar") << 1 << true << false;
        QTest::newRow("audience, webinar") << 2 << true << true;
    }

    // The painted codes, logo included, read back to the guest and audience links.
    void codesDecode()
    {
        QFETCH(int, role);
        QFETCH(bool, webinar);
        QFETCH(bool, audienceFirst);
        open(role, webinar);
        QVERIFY(guestLink() != audienceLink());
        QCOMPARE(decodeLabel("label_qrcode"), audienceFirst ? audienceLink() : guestLink());
        if (!audienceFirst)
            QCOMPARE(decodeLabel("label_qrcode2"), audienceLink());
    }

    void copyInvitation_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("webinar");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("guest");
        QTest::newRow("participant") << 0 << false << "pushButton_url" << true;
        QTest::newRow("host, webinar, guests") << 1 << true << "pushButton_url" << true;
        QTest::newRow("host, webinar, audience") << 1 << true << "pushButton_url2" << false;
        QTest::newRow("audience, webinar") << 2 << true << "pushButton_url" << false;
    }

    void copyInvitation()
    {
        QFETCH(int, role);
        QFETCH(bool, webinar);
        QFETCH(QString, button);
        QFETCH(bool, guest);
        open(role, webinar);
        QGuiApplication::clipboard()->clear();
        click(button);
        const QString expected = Utils::meetingInvitationText(m_user.username, guest, DataCenter::instance()->currentMeeting.invitationContent());
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        QVERIFY(expected.contains(guest ? guestLink() : audienceLink()));
        QCOMPARE(ShownToUser::toasts(), QStringList{"会议邀请已复制到剪切板"});
    }

    void saveCard_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("webinar");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("answer"); // the dialog's path: "ok" a new file, "" cancelled, "bad" unwritable
        QTest::addColumn<QString>("kind");   // the link the card carries
        QTest::addColumn<QString>("toast");

        QTest::newRow("participant, icon") << 0 << false << "pushButton_download" << "ok" << "guest" << "保存成功";
        QTest::newRow("host, webinar, guest text") << 1 << true << "pushButton_member_download" << "ok" << "guest" << "保存成功";
        QTest::newRow("host, webinar, audience icon") << 1 << true << "pushButton_download2" << "ok" << "audience" << "保存成功";
        QTest::newRow("host, webinar, audience text") << 1 << true << "pushButton_audice_download" << "ok" << "audience" << "保存成功";
        QTest::newRow("audience, webinar") << 2 << true << "pushButton_download" << "ok" << "audience" << "保存成功";
        QTest::newRow("cancelled") << 1 << false << "pushButton_download" << "" << "" << "";
        QTest::newRow("unwritable") << 1 << false << "pushButton_download" << "bad" << "" << "保存失败";
    }

    void saveCard()
    {
        QFETCH(int, role);
        QFETCH(bool, webinar);
        QFETCH(QString, button);
        QFETCH(QString, answer);
        QFETCH(QString, kind);
        QFETCH(QString, toast);
        open(role, webinar);
        // No ".png" in the name, as the Linux chooser leaves it.
        const QString path = m_dir.filePath(QStringLiteral("card-%1").arg(QTest::currentDataTag()));
        m_dialogAnswer = answer == QLatin1String("ok") ? path
                         : answer == QLatin1String("bad") ? m_dir.filePath(QStringLiteral("no/such/folder/card.png"))
                                                          : QString();
        m_dialogAsked.clear();
        click(button);
        QCOMPARE(m_dialogAsked, (QStringList{"保存图片", "会议邀请二维码", "*.png"}));
        QCOMPARE(ShownToUser::toasts(), toast.isEmpty() ? QStringList() : QStringList{toast});
        if (kind.isEmpty()) {
            QVERIFY(!QFileInfo::exists(path));
            return;
        }
        // A chooser that leaves the suffix off gets it added: the card is written as "<name>.png".
        QVERIFY(!QFileInfo::exists(path));
        QFile file(path + QStringLiteral(".png"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(8), QByteArray("\x89PNG\r\n\x1a\n"));
        QCOMPARE(decodeFile(file.fileName()), kind == QLatin1String("guest") ? guestLink() : audienceLink());
    }

    void invite_data()
    {
        QTest::addColumn<int>("participants"); // in the meeting: p000, p001, ...
        QTest::addColumn<int>("stillSelected"); // of them, listed in the picker (locked there)
        QTest::addColumn<int>("newContacts");   // c000, c001, ... added to the selection
        QTest::addColumn<int>("failingBatch");  // the batch whose result is an error; -1 none
        QTest::addColumn<QList<int>>("batches");
        QTest::addColumn<bool>("success");

        QTest::newRow("450 contacts") << 0 << 0 << 450 << -1 << QList<int>{200, 200, 50} << true;
        QTest::newRow("participants not called again") << 3 << 3 << 5 << -1 << QList<int>{5} << true;
        QTest::newRow("participants deselected") << 3 << 1 << 201 << -1 << QList<int>{200, 1} << true;
        QTest::newRow("only participants") << 4 << 4 << 0 << -1 << QList<int>() << false;
        QTest::newRow("nothing selected") << 2 << 0 << 0 << -1 << QList<int>() << false;
        QTest::newRow("second batch fails") << 1 << 1 << 450 << 1 << QList<int>{200, 200, 50} << false;
        QTest::newRow("last batch fails") << 0 << 0 << 201 << 1 << QList<int>{200, 1} << false;
    }

    // The contacts button opens the picker with the participants present (locked wherever they are
    // listed); the confirmed choice closes the panel and goes to the engine without those already in
    // the meeting. A choice of nobody new confirms nothing. Success is told only when the engine took
    // every batch; a failure shows the engine's own error.
    void invite()
    {
        QFETCH(int, participants);
        QFETCH(int, stillSelected);
        QFETCH(int, newContacts);
        QFETCH(int, failingBatch);
        QFETCH(QList<int>, batches);
        QFETCH(bool, success);

        const QList<CMember> present = contacts(QStringLiteral("p"), participants);
        std::vector<meetsdkagent::MeetAttendeeInfo> records;
        for (const CMember& m : present)
            records.push_back(participant(m.userId));
        meetsdkcontrol::setAttendees(records);

        open(1, false);
        click("pushButton_book");
        AddrBookMultiSelect* picker = m_panel->contactPicker();
        QVERIFY(picker);
        QVERIFY(picker->isVisible());
        // Opened afresh (nothing listed from an earlier opening) for inviting during a meeting: no tip on a
        // limit.
        QCOMPARE(picker->listWidget()->count(), 0);
        QCOMPARE(picker->mode(), 4);
        QVERIFY(!picker->findChild<QWidget*>(QStringLiteral("label_bubble"))->isVisibleTo(picker));
        QStringList selectedIds;
        for (const CMember& m : picker->selection())
            selectedIds << m.userId;
        QStringList presentIds;
        for (const CMember& m : present)
            presentIds << m.userId;
        QCOMPARE(selectedIds, presentIds);

        // One script per expected batch: scripts left over would carry into the next case.
        for (int i = 0; i < batches.size(); ++i) {
            meetsdkcontrol::Script s;
            s.resultCode = i == failingBatch ? 111070013 : 0;
            meetsdkcontrol::script("AddAttendee", s);
        }
        meetsdkcontrol::clearCalls();
        QSignalSpy hidden(m_panel.get(), &InvitaPerson::hideSignal);
        const QList<CMember> fresh = contacts(QStringLiteral("c"), newContacts);
        QCOMPARE(chooseAll(picker, present.mid(0, stillSelected) + fresh), presentIds.mid(0, stillSelected));

        const bool confirmed = newContacts > 0;
        QCOMPARE(picker->isVisible(), !confirmed);
        QCOMPARE(m_panel->isVisible(), !confirmed);
        QCOMPARE(hidden.count(), confirmed ? 1 : 0);
        QList<int> counts;
        const QStringList sent = sentAccountIds(&counts);
        QCOMPARE(counts, batches);
        QStringList freshIds;
        for (const CMember& m : fresh)
            freshIds << m.userId;
        QCOMPARE(sent, freshIds);
        QCOMPARE(ShownToUser::toasts().contains(QStringLiteral("邀请成功，待对方接听入会")), success);
        QCOMPARE(meetsdkcontrol::calls("ShowToast").size(), size_t(failingBatch >= 0 ? 1 : 0));

        // Outside a webinar a contact the service does not mark invitable is listed but cannot be chosen.
        PickerPage::show(picker, {PickerPage::member(QStringLiteral("u0009"), false)});
        QCOMPARE(PickerPage::row(picker, QStringLiteral("u0009"))->checkState(), int(CheckBox::UncheckedDisabled));
    }

    // A contact who joined while the picker was open is not called either.
    void joinedMeanwhile()
    {
        open(3, true);
        click("pushButton_book");
        AddrBookMultiSelect* picker = m_panel->contactPicker();
        QVERIFY(picker && picker->selection().isEmpty());
        meetsdkcontrol::setAttendees({participant(QStringLiteral("c001"))});
        meetsdkcontrol::clearCalls();
        QCOMPARE(chooseAll(picker, contacts(QStringLiteral("c"), 3)), QStringList());
        QList<int> counts;
        QCOMPARE(sentAccountIds(&counts), (QStringList{"c000", "c002"}));
    }

    // An unreadable participant list: the picker opens with nobody selected and every chosen contact
    // is called.
    void participantListUnreadable()
    {
        meetsdkcontrol::setAttendees({participant(QStringLiteral("c000"))});
        meetsdkcontrol::Script refused;
        refused.returnCode = 6;
        meetsdkcontrol::script("GetAttendeeList", refused);
        meetsdkcontrol::script("GetAttendeeList", refused);
        open(1, false);
        click("pushButton_book");
        AddrBookMultiSelect* picker = m_panel->contactPicker();
        QVERIFY(picker && picker->selection().isEmpty());
        meetsdkcontrol::clearCalls();
        QCOMPARE(chooseAll(picker, contacts(QStringLiteral("c"), 2)), QStringList());
        QList<int> counts;
        QCOMPARE(sentAccountIds(&counts), (QStringList{"c000", "c001"}));
    }

    // Dragged with the left button only; the window follows the pointer from where it was taken.
    void drag()
    {
        open(0, false);
        m_panel->move(100, 100);
        const QPoint start = m_panel->pos();
        auto send = [this](QEvent::Type type, const QPoint& global, Qt::MouseButton button, Qt::MouseButtons buttons) {
            QMouseEvent e(type, QPointF(m_panel->mapFromGlobal(global)), QPointF(global), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(m_panel.get(), &e);
        };
        const QPoint grip = start + QPoint(20, 30);
        send(QEvent::MouseButtonPress, grip, Qt::RightButton, Qt::RightButton);
        send(QEvent::MouseMove, grip + QPoint(50, 50), Qt::NoButton, Qt::RightButton);
        QCOMPARE(m_panel->pos(), start);
        send(QEvent::MouseButtonRelease, grip + QPoint(50, 50), Qt::RightButton, Qt::NoButton);

        send(QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, grip + QPoint(30, 40), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(m_panel->pos(), start + QPoint(30, 40));
        send(QEvent::MouseButtonRelease, grip + QPoint(30, 40), Qt::LeftButton, Qt::NoButton);
        send(QEvent::MouseMove, grip + QPoint(90, 90), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(m_panel->pos(), start + QPoint(30, 40));
    }

    // The picker is made once, handed to the engine with the panel, and in a webinar lets network
    // search hits be added.
    void pickerReused()
    {
        open(1, true);
        click("pushButton_book");
        AddrBookMultiSelect* picker = m_panel->contactPicker();
        QVERIFY(picker);
        PickerPage::show(picker, {PickerPage::member(QStringLiteral("u0009"), true)});
        picker->close();
        meetsdkcontrol::clearCalls();
        click("pushButton_book");
        QCOMPARE(m_panel->contactPicker(), picker);
        QVERIFY(picker->isVisible());
        // Opened afresh; in a webinar a contact the service does not mark invitable may be chosen too.
        QCOMPARE(picker->listWidget()->count(), 0);
        PickerPage::show(picker, {PickerPage::member(QStringLiteral("u0009"), false)});
        QCOMPARE(PickerPage::row(picker, QStringLiteral("u0009"))->checkState(), int(CheckBox::Unchecked));
        QVERIFY(meetsdkcontrol::calls("SetTransparentWnd").empty());
        QCOMPARE(picker->size(), QSize(379, 500));
    }

    // Sharing stops: the picker and the panel close (the opener hears of it); sharing starts: nothing.
    void sharingStopped()
    {
        open(1, false);
        click("pushButton_book");
        AddrBookMultiSelect* picker = m_panel->contactPicker();
        QVERIFY(picker && picker->isVisible());
        QSignalSpy hidden(m_panel.get(), &InvitaPerson::hideSignal);
        emit EngineSignals::instance()->shareStateChanged(true);
        QVERIFY(picker->isVisible());
        QVERIFY(m_panel->isVisible());
        emit EngineSignals::instance()->shareStateChanged(false);
        QVERIFY(!picker->isVisible());
        QVERIFY(!m_panel->isVisible());
        QCOMPARE(hidden.count(), 1);
    }
};

// Painted at four times the pixel density, so that the codes have whole pixels per module for the
// reader; logical sizes stay as they are.
int main(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", "4");
    QApplication app(argc, argv);
    TstInvitePanel test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_invitepanel.moc"
