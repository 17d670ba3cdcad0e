// The invitation panel and the QR card of a coming or running meeting, filled from the local service's
// details over TLS: the invitation text and what is copied, the seminar's links by role, the card's code
// and saved picture read back by zbarimg, its start in zone "56", the banner in a meeting, and saving.
#include "DataCenter.h"
#include "DetailFetch.h"
#include "JoinStartFixture.h"
#include "Meet/DetailBegain.h"
#include "Meet/DetailShared.h"
#include "Meet/DetailUrl.h"
#include "Model/MeetingBean.h"
#include "TestEnv.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/QBkgLabel.h"
#include "Video/InvitaPerson.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QImageReader>
#include <QMenu>
#include <QTemporaryDir>

namespace {

// What zbarimg reads from a picture file; empty when it reads no code.
QString decodeFile(const QString& path)
{
    QByteArray out;
    TestEnv::runProgram(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), path}, &out);
    return QString::fromUtf8(out).trimmed();
}

} // namespace

class TstDetailShare : public QObject
{
    Q_OBJECT
private:
    JoinStartFixture f;
    HttpRequrest* m_fetcher = nullptr;
    QTemporaryDir m_dir;
    std::unique_ptr<QWidget> m_host;
    QPointer<DetailBegain> m_panel;

    LocalService& service() { return f.service.service; }

    // The invitation panel as the detail panel's "分享会议" opens it for the seeded meeting `number`.
    DetailUrl* openInvitation(const QString& number)
    {
        const auto reply = fetchMeetingDetail(m_fetcher, number);
        if (!reply)
            return nullptr;
        m_panel->setData(reply);
        QTest::mouseClick(m_panel->findChild<QPushButton*>(QStringLiteral("pushButton_shared")), Qt::LeftButton);
        return m_panel->invitePanel();
    }

    DetailShared* openCard(const QString& number)
    {
        DetailUrl* invitation = openInvitation(number);
        if (!invitation)
            return nullptr;
        QTest::mouseClick(invitation->findChild<QPushButton*>(QStringLiteral("qrcode")), Qt::LeftButton);
        return invitation->sharedDialog();
    }

    static QString shownText(QWidget* w, const char* name) { return w->findChild<QLabel*>(QLatin1String(name))->text(); }

    // The card saved through the chooser that answers `chosen`; the toast it showed, or "" for none.
    QString save(DetailShared* card, const QString& chosen)
    {
        ShownToUser::clear();
        InvitaPerson::setSaveDialog([chosen](QWidget*, const QString& caption, const QString& name, const QString& filter) {
            return caption == QStringLiteral("保存图片") && name == QStringLiteral("会议邀请二维码")
                           && filter == QStringLiteral("*.png")
                       ? chosen
                       : QStringLiteral("/nonexistent/wrong-question");
        });
        QTest::mouseClick(card->findChild<QPushButton*>(QStringLiteral("pushButton")), Qt::LeftButton);
        InvitaPerson::setSaveDialog({});
        QTest::qWait(50);
        const QStringList toasts = ShownToUser::toasts();
        return toasts.isEmpty() ? QString() : toasts.last();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QString error;
        QVERIFY2(f.start(&error), qPrintable(error));
        m_fetcher = new HttpRequrest(this);
    }

    void cleanupTestCase() { f.stop(); }

    void init()
    {
        f.reset();
        m_host = std::make_unique<QWidget>();
        m_host->resize(900, 640);
        m_panel = new DetailBegain(m_host.get());
        m_panel->setGeometry(m_host->width() - DetailBegain::kWidth, 0, DetailBegain::kWidth, m_host->height());
        m_host->show();
        QApplication::clipboard()->clear();
    }

    void cleanup()
    {
        if (m_panel && m_panel->invitePanel())
            delete m_panel->invitePanel();
        m_host.reset();
        f.dc()->languageCode = QStringLiteral("zh-CN");
        meetsdkcontrol::setUserState(0);
    }

    // The panel shows the invitation of the record, and copies exactly that (lines ended by CR LF). For a
    // seminar the text carries the guest's password and link for an attendee and the audience's for its
    // creator; the QR card the other way round.
    void invitationByRole_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("textHas");
        QTest::addColumn<QString>("textLacks");
        QTest::addColumn<bool>("codeHasGuestCode");
        // Seminar 96789012: created by 13800000001; guest password 135790, guest code g4Tn8WcE.
        QTest::newRow("seminar, creator") << "13800000001" << "96789012" << "会议密码（观众）" << "g4Tn8WcE" << true;
        QTest::newRow("seminar, attendee") << "13900000002" << "96789012" << "会议密码（嘉宾）：135790" << "会议密码（观众）" << false;
        QTest::newRow("meeting with password") << "13900000002" << "92345678" << "会议密码：246810" << "会议密码（" << false;
    }

    void invitationByRole()
    {
        QFETCH(QString, mobile);
        QFETCH(QString, number);
        QFETCH(QString, textHas);
        QFETCH(QString, textLacks);
        QFETCH(bool, codeHasGuestCode);
        f.logIn(mobile);
        DetailUrl* invitation = openInvitation(number);
        QVERIFY(invitation);
        QVERIFY(invitation->isVisible());
        const MeetingDetailRecord& m = m_panel->reply()->meeting;
        MeetingBean bean;
        m.fillMeetingBean(bean, QStringLiteral("56"));
        const QString expected = Utils::meetingInvitationText(m.creatorName, !m.isCreator, bean.invitationContent());
        auto* content = invitation->findChild<QLabel*>(QStringLiteral("content"));
        QCOMPARE(content->text(), expected);
        QCOMPARE(content->textFormat(), Qt::PlainText);
        QVERIFY2(expected.contains(textHas), qPrintable(expected));
        QVERIFY2(!expected.contains(textLacks), qPrintable(expected));
        QVERIFY(shownText(invitation, "meet_number").contains(m.subject));

        QTest::mouseClick(invitation->findChild<QPushButton*>(QStringLiteral("copy")), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), content->text());
        QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("\r\n")));
        QTRY_VERIFY(ShownToUser::toasts().contains(QStringLiteral("会议邀请已复制到剪切板")));

        QTest::mouseClick(invitation->findChild<QPushButton*>(QStringLiteral("qrcode")), Qt::LeftButton);
        DetailShared* card = invitation->sharedDialog();
        QVERIFY(card && card->isVisible());
        if (number == QLatin1String("96789012"))
            QCOMPARE(card->qrText().contains(QStringLiteral("random=g4Tn8WcE")), codeHasGuestCode);
        QVERIFY(card->qrText().contains(QStringLiteral("/share/") + number));
    }

    // "扫码入会" is wide enough for its English text; a right click on the text opens no menu; repeated
    // clicks keep one card; logging out hides both windows.
    void panelBehaviour_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("minimum");
        QTest::newRow("zh-CN") << "zh-CN" << 80;
        QTest::newRow("en-US") << "en-US" << 130;
    }

    void panelBehaviour()
    {
        QFETCH(QString, language);
        QFETCH(int, minimum);
        f.dc()->languageCode = language;
        DetailUrl* invitation = openInvitation(QStringLiteral("93456789"));
        QVERIFY(invitation);
        auto* qrcode = invitation->findChild<QPushButton*>(QStringLiteral("qrcode"));
        QVERIFY(qrcode->width() >= minimum);
        QCOMPARE(qrcode->minimumWidth(), minimum);

        auto* content = invitation->findChild<QLabel*>(QStringLiteral("content"));
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 10), content->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(content, &menu);
        QCoreApplication::processEvents();
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(content->textInteractionFlags() & Qt::TextSelectableByMouse);

        QTest::mouseClick(qrcode, Qt::LeftButton);
        // The card is application-modal: later clicks come as the button's own.
        for (int i = 0; i < 2; ++i)
            QVERIFY(QMetaObject::invokeMethod(invitation, "on_qrcode_clicked"));
        QCOMPARE(invitation->findChildren<DetailShared*>().size(), 1);
        QVERIFY(invitation->sharedDialog()->isVisible());

        emit f.dc()->logoutClosePopWindow();
        QVERIFY(!invitation->isVisible());
        QVERIFY(!invitation->sharedDialog()->isVisible());
    }

    // The panel keeps the record it shows when the detail panel moves on to another meeting.
    void recordOutlivesTheDetail()
    {
        DetailUrl* invitation = openInvitation(QStringLiteral("93456789"));
        QVERIFY(invitation);
        const QString shown = invitation->invitationText();
        m_panel->setData(fetchMeetingDetail(m_fetcher, QStringLiteral("90100006")));
        QTest::mouseClick(invitation->findChild<QPushButton*>(QStringLiteral("copy")), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), shown);
        QVERIFY(shown.contains(QStringLiteral("93456789")));
    }

    // The card's code, grabbed from the screen and in the saved picture, reads back as the share link; the
    // picture is a PNG of the card's size.
    void cardCode()
    {
        DetailShared* card = openCard(QStringLiteral("96789012"));
        QVERIFY(card);
        const QString link = card->qrText();
        QVERIFY(link.contains(QStringLiteral("/share/96789012")));
        QVERIFY(link.endsWith(QStringLiteral("random=g4Tn8WcE")));
        auto* code = card->findChild<QBkgLabel*>(QStringLiteral("label_pix"));
        QCOMPARE(code->qrContent(), link);
        const QString grabbed = m_dir.filePath(QStringLiteral("grabbed.png"));
        QVERIFY(code->grab().toImage().save(grabbed));
        QCOMPARE(decodeFile(grabbed), link);

        const QString path = m_dir.filePath(QStringLiteral("card.png"));
        QCOMPARE(save(card, path), QStringLiteral("保存成功"));
        QCOMPARE(decodeFile(path), link);
        QImageReader reader(path);
        QCOMPARE(reader.format(), QByteArray("png"));
        const qreal ratio = card->devicePixelRatioF();
        QCOMPARE(reader.size(), QSize(int(358 * ratio), int(468 * ratio)));
    }

    // Saving: a bare name gets ".png"; a cancelled chooser shows nothing; a folder that cannot be written
    // shows "保存失败".
    void saving_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("written");
        QTest::newRow("bare name") << "bare" << "保存成功" << "bare.png";
        QTest::newRow("cancelled") << "" << "" << "";
        QTest::newRow("unwritable folder") << "locked/card.png" << "保存失败" << "";
    }

    void saving()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, toast);
        QFETCH(QString, written);
        QDir(m_dir.path()).mkdir(QStringLiteral("locked"));
        QFile::setPermissions(m_dir.filePath(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const bool root = QFileInfo(m_dir.filePath(QStringLiteral("locked"))).isWritable();
        if (root && chosen.startsWith(QLatin1String("locked")))
            chosen = QStringLiteral("/proc/card.png"); // root writes everywhere but in /proc
        DetailShared* card = openCard(QStringLiteral("93456789"));
        QVERIFY(card);
        const QString path = chosen.isEmpty() || chosen.startsWith(QLatin1Char('/')) ? chosen : m_dir.filePath(chosen);
        QCOMPARE(save(card, path), toast);
        if (!written.isEmpty()) {
            QVERIFY(QFileInfo::exists(m_dir.filePath(written)));
            QCOMPARE(QImageReader(m_dir.filePath(written)).format(), QByteArray("png"));
            QVERIFY(!QFileInfo::exists(m_dir.filePath(chosen)));
        }
    }

    // A meeting booked in New York's zone: the card shows its start in zone "56", with seconds, as Python's
    // zoneinfo converts it.
    void cardStartInBeijing()
    {
        DetailShared* card = openCard(QStringLiteral("90100013"));
        QVERIFY(card);
        const QString start = m_panel->reply()->meeting.startTime;
        QCOMPARE(m_panel->reply()->meeting.timeZoneID, QStringLiteral("13"));
        QByteArray out;
        QByteArray err;
        const QString script = QStringLiteral(
            "import sys, datetime, zoneinfo\n"
            "t = datetime.datetime.strptime(sys.argv[1], '%Y-%m-%d %H:%M').replace(tzinfo=zoneinfo.ZoneInfo('Etc/GMT+5'))\n"
            "b = t.astimezone(zoneinfo.ZoneInfo('Asia/Shanghai'))\n"
            "print(b.strftime('%H:%M:%S'), b.strftime('%Y-%m-%d'))\n");
        QCOMPARE(TestEnv::runPython({QStringLiteral("-c"), script, start}, &out, &err), 0);
        const QStringList expected = QString::fromUtf8(out).trimmed().split(QLatin1Char(' '));
        QCOMPARE(shownText(card, "time_start"), expected.value(0));
        QCOMPARE(shownText(card, "date_start"), expected.value(1));
        QCOMPARE(shownText(card, "meetting_id"), Utils::formatMeetingNumber(QStringLiteral("90100013")));
        QCOMPARE(shownText(card, "title"), QStringLiteral("季度OKR对齐"));
    }

    // The logo banner on top of the card only while the user is in a meeting.
    void bannerInMeeting_data()
    {
        QTest::addColumn<int>("userState");
        QTest::addColumn<bool>("banner");
        QTest::newRow("not in a meeting") << 0 << false;
        QTest::newRow("in a meeting") << 1 << true;
    }

    void bannerInMeeting()
    {
        QFETCH(int, userState);
        QFETCH(bool, banner);
        meetsdkcontrol::setUserState(userState);
        DetailShared* card = openCard(QStringLiteral("93456789"));
        QVERIFY(card);
        QCOMPARE(card->findChild<QWidget*>(QStringLiteral("frame"))->isVisible(), banner);
    }
};

QTEST_MAIN(TstDetailShare)
#include "tst_detailshare.moc"
