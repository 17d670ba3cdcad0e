/*
 * Checks the two forms in which a meeting is passed on: the invitation text built from a
 * MeetingBean, and the card image that carries the share link as a QR code. The server address and
 * the user's xlocation, which initTestCase puts into DataCenter, become parts of the links built
 * from a bean, so they must be set first. The language is shared state as well, and text sets it
 * per row. The card tests take their link as plain text and read the saved file back.
 */
#include "AppDataLocation.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Model/MeetingBean.h"
#include "TestEnv.h"
#include "Tools/util/Utils.h"
#include "translation/translateText.h"

#include <QApplication>
#include <QImage>
#include <QTest>

// The invitation text byte for byte (CR LF, full-width colons), and the QR card read back by zbarimg.
class TestInvitation : public QObject
{
    Q_OBJECT
private:
    LoginInfoBean m_user;

    // Two settings hold the language in different spellings, such as zh-CN and cn. They change
    // together, so that text picked by either one comes out in the same language.
    static void setLanguage(bool english)
    {
        DataCenter::instance()->languageCode = english ? QStringLiteral("en-US") : QStringLiteral("zh-CN");
        translateLanguage = english ? QStringLiteral("en") : QStringLiteral("cn");
    }

    static QString decodeQr(const QString& path)
    {
        QByteArray out, err;
        // --raw leaves out the code type that zbarimg prints before the data. After a failure the
        // output is still returned, usually empty, so the comparison in qrCard fails and the
        // warning gives the cause.
        const int rc = TestEnv::runProgram(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), path}, &out, &err);
        if (rc != 0)
            qWarning() << "zbarimg" << rc << err;
        return QString::fromUtf8(out).trimmed();
    }

private slots:
    void initTestCase()
    {
        DataCenter::instance()->serverInfo.serverBaseUrl = QStringLiteral("https://127.0.0.1:8443");
        m_user.setProperty("xlocation", QStringLiteral("X1"));
        DataCenter::instance()->userInfo = &m_user;
    }

    void cleanupTestCase() { DataCenter::instance()->userInfo = nullptr; }

    void text_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("inviter");
        QTest::addColumn<bool>("webinar");
        QTest::addColumn<bool>("guest");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("audiencePassword");
        QTest::addColumn<QByteArray>("expected");

        const QByteArray cnTime = "会议时间：2024-05-01  14:30  (GMT+08:00) 北京、重庆、香港特别行政区、乌鲁木齐、台北\r\n";
        // The number is vmrConferenceId without its blanks, not the shorter conferenceId; text
        // sets hasVmrNumber.
        const QByteArray cnHead = "张三邀请您参加Tessaly\r\n会议主题：季度 总结\r\n" + cnTime + "Tessaly：98765432101\r\n";
        const QByteArray cnTail = "点击链接，进入H5邀请页面。";
        // Built from the server address, the number in guestJoinUri and the user's xlocation. The
        // join link's own host, meet.example, does not appear.
        const QByteArray guestLink = "https://127.0.0.1:8443/share/987654321?xlocation=X1";
        const QByteArray audienceLink = "https://127.0.0.1:8443/share/555?xlocation=X1";

        QTest::newRow("cn ordinary") << false << "张三" << false << true << "123456" << "" << QByteArray(
            cnHead + "会议密码：123456\r\n参会链接：" + guestLink + "&random=R7\r\n" + cnTail);
        // Without `webinar`, neither guest=false nor the password 999 has an effect: the guest
        // link and the general password are used.
        QTest::newRow("cn ordinary, audience flag ignored") << false << "张三" << false << false << "123456" << "999" << QByteArray(
            cnHead + "会议密码：123456\r\n参会链接：" + guestLink + "&random=R7\r\n" + cnTail);
        // An empty password drops both its line and the random value from the link.
        QTest::newRow("cn ordinary without password") << false << "张三" << false << true << "" << "" << QByteArray(
            cnHead + "参会链接：" + guestLink + "\r\n" + cnTail);
        QTest::newRow("cn seminar guest") << false << "张三" << true << true << "111" << "222" << QByteArray(
            cnHead + "会议密码（嘉宾）：111\r\n参会链接：" + guestLink + "&random=R7\r\n" + cnTail);
        QTest::newRow("cn seminar audience, both passwords") << false << "张三" << true << false << "111" << "222" << QByteArray(
            cnHead + "会议密码（观众）：222\r\n参会链接：" + audienceLink + "&random=A9\r\n" + cnTail);
        QTest::newRow("cn seminar audience, audience password only") << false << "张三" << true << false << "" << "222" << QByteArray(
            cnHead + "会议密码（观众）：222\r\n参会链接：" + audienceLink + "&random=A9\r\n" + cnTail);
        // The general password alone is enough to keep the password line, but its value must not
        // show up for the audience: the line stays empty and the link carries no random.
        QTest::newRow("cn seminar audience, guest password only") << false << "张三" << true << false << "111" << "" << QByteArray(
            cnHead + "会议密码（观众）：\r\n参会链接：" + audienceLink + "\r\n" + cnTail);
        QTest::newRow("cn seminar guest without passwords") << false << "张三" << true << true << "" << "222" << QByteArray(
            cnHead + "参会链接：" + guestLink + "\r\n" + cnTail);

        const QByteArray enHead = "Li Invite you to a Tessaly\r\nTopics: 季度 总结\r\n"
                                  "StartTime: 2024-05-01  14:30  (GMT+08:00) Beijing, Chongqing, Hong Kong, Urumqi, Taipei\r\n"
                                  "Tessaly: 98765432101\r\n";
        const QByteArray enTail = "Click the link to enter the H5 invitation page.";
        QTest::newRow("en ordinary") << true << "Li" << false << true << "123456" << "" << QByteArray(
            enHead + "Password: 123456\r\nParticipant Link: " + guestLink + "&random=R7\r\n" + enTail);
        QTest::newRow("en seminar guest") << true << "Li" << true << true << "111" << "222" << QByteArray(
            enHead + "Password(Guest): 111\r\nParticipant Link: " + guestLink + "&random=R7\r\n" + enTail);
        QTest::newRow("en seminar audience") << true << "Li" << true << false << "111" << "222" << QByteArray(
            enHead + "Password(Audience): 222\r\nParticipant Link: " + audienceLink + "&random=A9\r\n" + enTail);
        // mid(3) cuts "Li ", three bytes, so the text starts with "Invite you" when there is no
        // name.
        QTest::newRow("en nobody logged in") << true << "" << false << true << "" << "" << QByteArray(
            enHead.mid(3) + "Participant Link: " + guestLink + "\r\n" + enTail);
    }
    void text()
    {
        QFETCH(bool, english);
        QFETCH(QString, inviter);
        QFETCH(bool, webinar);
        QFETCH(bool, guest);
        QFETCH(QString, password);
        QFETCH(QString, audiencePassword);
        QFETCH(QByteArray, expected);
        setLanguage(english);

        MeetingBean bean;
        MeetingInviteInfo& info = bean.inviteInfo;
        info.conferenceId = QStringLiteral("987654321");
        info.hasVmrNumber = true;
        info.vmrConferenceId = QStringLiteral("987 6543 2101"); // shown without its blanks
        info.guestJoinUri = QStringLiteral("https://meet.example/j/987654321?random=R7");
        // random is not the first query item here, so its place cannot be taken for granted; 555
        // in the result shows that this link was used.
        info.audienceJoinUri = QStringLiteral("https://meet.example/j/555?x=1&random=A9");
        info.subject = QStringLiteral("季度 总结");
        info.webinar = webinar;
        // 2024-05-01 06:30 UTC, which is 14:30 at GMT+08:00 as in the expected texts.
        info.startSecs = 1714545000;
        info.generalPassword = password;
        info.audiencePassword = audiencePassword;

        const QString result = Utils::meetingInvitationText(inviter, guest, bean.invitationContent());
        QCOMPARE(result.toUtf8(), expected);
        QVERIFY(!result.endsWith(QLatin1String("\r\n")));
        setLanguage(false);
    }

    // The path join/abc holds no number, so conferenceId 4242 fills its place in the link.
    // random=R still comes from the join link; a password is set because the texts above show
    // links without random where it is empty.
    void shareLinkWithoutDigitsUsesTheMeetingNumber()
    {
        MeetingBean bean;
        bean.inviteInfo.conferenceId = QStringLiteral("4242");
        bean.inviteInfo.guestJoinUri = QStringLiteral("https://meet.example/join/abc?random=R");
        bean.inviteInfo.generalPassword = QStringLiteral("1");
        QCOMPARE(bean.guestShareUrl(), QStringLiteral("https://127.0.0.1:8443/share/4242?xlocation=X1&random=R"));
    }

    void qrCard_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("link");
        QTest::newRow("1.0") << 1.0 << QSize(358, 468) << "https://127.0.0.1:8443/share/987654321?xlocation=X1&random=R7";
        // The size is 358 x 468 times the scale: 358 * 1.5 = 537 and 468 * 1.5 = 702.
        QTest::newRow("1.5") << 1.5 << QSize(537, 702) << "https://127.0.0.1:8443/share/555?xlocation=X1";
        // 169 characters in all, which makes a denser code that must still be readable.
        QTest::newRow("2.0 long link") << 2.0 << QSize(716, 936)
                                       << "https://127.0.0.1:8443/share/987654321?xlocation=" + QString(120, QLatin1Char('x'));
    }
    void qrCard()
    {
        QFETCH(qreal, scale);
        QFETCH(QSize, size);
        QFETCH(QString, link);
        // The scale in the name gives each row its own file: card-1.png, card-1.5.png and
        // card-2.png.
        const QString path = TestEnv::root() + QStringLiteral("/card-%1.png").arg(scale);
        QVERIFY(Utils::saveInvitationQrImage(path, link, QStringLiteral("季度总结会议，讨论下一季度的计划与预算安排"),
                                             QStringLiteral("98765432101"), QDateTime(QDate(2024, 5, 1), QTime(14, 30)), scale));
        const QImage card(path);
        QCOMPARE(card.size(), size);
        QCOMPARE(decodeQr(path), link);
    }

    void qrCardFailures()
    {
        const QString tooLong = TestEnv::root() + QStringLiteral("/too-long.png");
        // A QR code holds at most 2953 bytes, and lower-case letters need a byte each, so 4000
        // cannot fit. The call must return false and leave no file behind.
        QVERIFY(!Utils::saveInvitationQrImage(tooLong, QString(4000, QLatin1Char('a')), QStringLiteral("s"), QStringLiteral("1"),
                                              QDateTime::currentDateTime(), 1.0));
        QVERIFY(!QFile::exists(tooLong));
        // A parent folder that does not exist makes the save fail, and that must be reported as
        // false too.
        const QString noFolder = TestEnv::root() + QStringLiteral("/missing/folder/card.png");
        QVERIFY(!Utils::saveInvitationQrImage(noFolder, QStringLiteral("https://127.0.0.1/x"), QStringLiteral("s"),
                                              QStringLiteral("1"), QDateTime::currentDateTime(), 1.0));
    }
};

int main(int argc, char** argv)
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    TestInvitation test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_invitation.moc"
