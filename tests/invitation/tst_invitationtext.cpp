// Reading copied texts for a meeting: the recognition rules as a table over the local service's origin
// (its dots and port show whether the origin is taken literally), and invitation texts written by the
// client itself read back to what they carry.
#include "DataCenter.h"
#include "LocalService.h"
#include "Model/MeetingBean.h"
#include "Tools/util/Utils.h"
#include "translation/translateText.h"
#include "Video/InvitationFields.h"
#include "Video/MeetInfoTips.h"

#include <QApplication>
#include <QTest>

namespace {

// An absent field prints as a bare dash and a present one in quotes, so a missing number (n=-) and
// an empty one (n='') stay different results in every comparison.
QString show(const std::optional<QString>& v) { return v ? QStringLiteral("'%1'").arg(*v) : QStringLiteral("-"); }

// One line per result, so a failing row shows every field at once.
QString summary(const InvitationFields& f)
{
    // The three-string arg() fills %1 to %3 in a single pass; the call after it fills the one
    // marker left, %4, with the seminar flag as 0 or 1.
    return QStringLiteral("n=%1 p=%2 r=%3 s=%4").arg(show(f.meetingNumber), show(f.password), show(f.random)).arg(int(f.seminar));
}

} // namespace

// Each data function fills a table and the slot of the same name runs once per row. initTestCase
// runs before all of them, so the data functions may already use the origin.
class TstInvitationText : public QObject
{
    Q_OBJECT
private:
    LocalService m_service;
    // Set once in initTestCase and only read afterwards, by rows as well as by test bodies.
    QString m_origin;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
        m_origin = m_service.baseUrl();
        // Two colons mean one after the scheme and one before the port. Without a dot and a port,
        // the rows that swap dots for 'x' or lengthen the port would prove nothing.
        QVERIFY(m_origin.contains(QLatin1Char('.')) && m_origin.count(QLatin1Char(':')) == 2);
    }

    void recognition_data()
    {
        QTest::addColumn<QString>("text");   // "ORIGIN" stands for the origin
        QTest::addColumn<QString>("origin"); // empty: the local service's
        QTest::addColumn<QString>("expected");

        // The number is written in blank-separated groups, and the rows expect it joined: "123 456
        // 789" gives 123456789.
        const QString cnHead = QStringLiteral("张三邀请您参加Tessaly\r\n会议主题：周会\r\n会议时间：2024-07-14 17:30-18:00\r\n"
                                              "Tessaly：123 456 789\r\n会议密码：s3cret\r\n");
        // Text follows the link on a new line, so a random that ran past the line end would show
        // up as more than 'Rx9'.
        const QString cnTail = QStringLiteral("\r\n点击链接，进入H5邀请页面。");
        QTest::newRow("cn invitation") << cnHead + "参会链接：ORIGIN/share/123456789?xlocation=abc" + cnTail << ""
                                       << "n='123456789' p='s3cret' r=- s=0";
        QTest::newRow("cn invitation, link with random") << cnHead + "参会链接：ORIGIN/share/123456789?xlocation=abc&random=Rx9" + cnTail
                                                         << "" << "n='123456789' p='s3cret' r='Rx9' s=0";
        // The link's number is one digit shorter than the number line's, which makes it visible
        // which of the two was taken: 12345678 comes from the link.
        QTest::newRow("link with random wins over the number line")
            << cnHead + "参会链接：ORIGIN/share/12345678?xlocation=abc&random=Rx9" + cnTail << ""
            << "n='12345678' p='s3cret' r='Rx9' s=0";
        QTest::newRow("en invitation") << "Topics: Weekly\r\nTessaly: 123 456 789\r\nPassword: s3cret\r\n"
                                          "Participant Link: ORIGIN/share/123456789?xlocation=abc"
                                       << "" << "n='123456789' p='s3cret' r=- s=0";
        QTest::newRow("cn seminar guest") << "会议主题：发布会\r\nTessaly：55\r\n会议密码（嘉宾）：g1" << ""
                                          << "n='55' p='g1' r=- s=1";
        // The last password line decides: a2 replaces g1, and the seminar flag stays 1 because the
        // audience line carries a mark too.
        QTest::newRow("guest then audience line") << "Tessaly：55\r\n会议密码（嘉宾）：g1\r\n会议密码（观众）：a2" << ""
                                                  << "n='55' p='a2' r=- s=1";
        // The flag follows the last password line as well: the unmarked line brings o3 and sets
        // the flag back to 0.
        QTest::newRow("ordinary line after a seminar one") << "Tessaly：55\r\n会议密码（嘉宾）：g1\r\n会议密码：o3" << ""
                                                           << "n='55' p='o3' r=- s=0";
        QTest::newRow("en seminar guest") << "Tessaly: 55\r\nPassword(Guest): g1" << "" << "n='55' p='g1' r=- s=1";
        QTest::newRow("bare link with random") << "ORIGIN/share/123456789?xlocation=abc&random=Rx9" << ""
                                               << "n='123456789' p=- r='Rx9' s=0";
        QTest::newRow("bare link") << "ORIGIN/share/123456789?xlocation=abc" << "" << "n='123456789' p=- r=- s=0";
        QTest::newRow("other origin") << "https://other.example/share/123456789?random=Rx9" << "" << "n=- p=- r=- s=0";
        QTest::newRow("bare number with blanks") << "123 456 789" << "" << "n='123456789' p=- r=- s=0";
        QTest::newRow("one digit") << "5" << "" << "n='5' p=- r=- s=0";
        QTest::newRow("word") << "hello" << "" << "n=- p=- r=- s=0";
        QTest::newRow("topic line alone") << "会议主题：周会" << "" << "n=- p=- r=- s=0";
        // The empty first line gives an empty number, and the digits on the second line do not
        // replace it.
        QTest::newRow("empty first line") << "\n123456789" << "" << "n='' p=- r=- s=0";
        QTest::newRow("empty text") << "" << "" << "n='' p=- r=- s=0";
        QTest::newRow("empty number line") << "Tessaly：" << "" << "n='' p=- r=- s=0";
        QTest::newRow("last number line wins") << "Tessaly：12 34\nTessaly：56" << "" << "n='56' p=- r=- s=0";
        // An empty random is kept as present but empty, not as absent; joinSecret() passes over it
        // in favour of the password.
        QTest::newRow("link with empty random") << "参会链接：ORIGIN/share/123456789?random=" << ""
                                                << "n='123456789' p=- r='' s=0";
        // The leading "xx " is a switch for recognition(), which upper-cases the origin after it.
        // Scheme, host, path and parameter name then match in any case, while the value Up7 keeps
        // its own.
        QTest::newRow("upper-case link") << "xx ORIGIN/SHARE/77?RANDOM=Up7" << "" << "n='77' p=- r='Up7' s=0";
        QTest::newRow("bare CR line ends") << "会议主题：周会\rTessaly：123\n\r会议密码：p1" << "" << "n='123' p='p1' r=- s=0";
        // The words of a guest password line sit inside the topic here, so they must yield neither
        // a password nor the seminar flag.
        QTest::newRow("seminar mark outside a password line") << "会议主题：会议密码（嘉宾）讨论\r\nTessaly：9" << ""
                                                              << "n='9' p=- r=- s=0";

        // Mended: an origin with a path of its own keeps the number clean.
        QTest::newRow("origin with a path") << "参会链接：https://h.example/app/share/77?x=1" << "https://h.example/app"
                                            << "n='77' p=- r=- s=0";
        QTest::newRow("origin with a path, random") << "https://h.example/app/share/77?random=R" << "https://h.example/app"
                                                    << "n='77' p=- r='R' s=0";
        // Mended: the run up to "random=" never crosses white space into another link.
        QTest::newRow("random of a later link") << "see ORIGIN/share/111\nand ORIGIN/share/222?random=R2" << ""
                                                << "n='222' p=- r='R2' s=0";
        // The first link has no random and its run ends at the blank, so number and random both
        // come from the second link: 222 with R2, never 111 with R2.
        QTest::newRow("random of a later link, same line") << "会议主题：x\r\nORIGIN/share/111 ORIGIN/share/222?random=R2" << ""
                                                           << "n='222' p=- r='R2' s=0";
        // Only ASCII digits make a number.
        QTest::newRow("number line in other digits") << "Tessaly：١٢٣" << "" << "n=- p=- r=- s=0";
        QTest::newRow("bare full-width digits") << "１２３" << "" << "n=- p=- r=- s=0";
        // A single letter voids the whole line; the leading 12 is not taken as a number.
        QTest::newRow("number line with letters") << "Tessaly：12a" << "" << "n=- p=- r=- s=0";
        // Number and random are judged separately: the path gives no number, yet R is still read.
        QTest::newRow("link path in other digits") << "参会链接：ORIGIN/share/١٢٣?random=R" << "" << "n=- p=- r='R' s=0";
        QTest::newRow("link path with letters") << "参会链接：ORIGIN/share/12ab" << "" << "n=- p=- r=- s=0";
        // The origin is literal text and a whole origin.
        QTest::newRow("dots of the origin are dots") << "参会链接：" + QString(m_origin).replace('.', 'x') + "/share/5?random=R" << ""
                                                     << "n=- p=- r=- s=0";
        // The extra digit turns the port into another one, so matching the origin as a mere prefix
        // would wrongly accept this link.
        QTest::newRow("longer port") << "参会链接：ORIGIN0/share/5" << "" << "n=- p=- r=- s=0";
        // In a URL the part before '@' is user information, so the host of this link is the name
        // after it, not the origin.
        QTest::newRow("origin as a user name") << "参会链接：ORIGIN@evil.example/share/5" << "" << "n=- p=- r=- s=0";
        QTest::newRow("no origin configured") << "https://h.example/share/5?random=R" << "-" << "n=- p=- r=- s=0";
    }

    void recognition()
    {
        QFETCH(QString, text);
        QFETCH(QString, origin);
        QFETCH(QString, expected);
        // An empty column means the local service, "-" means a null origin, and anything else is
        // used as written.
        const QString o = origin.isEmpty() ? m_origin : origin == QLatin1String("-") ? QString() : origin;
        text.replace(QStringLiteral("ORIGIN"), o);
        // Runs after the placeholder is filled, because it looks for the real origin behind "xx ".
        // fromText() still gets the origin in its usual case.
        text.replace(QStringLiteral("xx ") + o, QStringLiteral("xx ") + o.toUpper());
        QCOMPARE(summary(InvitationFields::fromText(text, o)), expected);
    }

    void lineCount()
    {
        int lines = 0;
        // "\r\n", "\n\r", a lone "\r" and a lone "\n" each end one line, and the empty rest after
        // the last one counts: a, b, c, d and an empty line make 5. Taking every character as a
        // break would give 7.
        InvitationFields::fromText(QStringLiteral("a\r\nb\n\rc\rd\n"), m_origin, &lines);
        QCOMPARE(lines, 5);
    }

    void ownInvitations_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<bool>("webinar");
        QTest::addColumn<bool>("guest");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("audiencePassword");
        QTest::addColumn<QString>("expected");

        for (bool english : {false, true}) {
            const QByteArray lang = english ? "en " : "cn ";
            QTest::newRow(lang + "ordinary") << english << false << true << "123456" << ""
                                             << "n='987654321' p='123456' r='R7' s=0";
            // The guest URI carries R7 in this row too, but without a password the text is
            // expected to hold no random.
            QTest::newRow(lang + "ordinary without password") << english << false << true << "" << ""
                                                              << "n='987654321' p=- r=- s=0";
            QTest::newRow(lang + "seminar guest") << english << true << true << "111" << "222"
                                                  << "n='987654321' p='111' r='R7' s=1";
            // Guest and audience differ in both password and random, so a mix-up shows: this row
            // must give 222 with A9, the guest row 111 with R7.
            QTest::newRow(lang + "seminar audience") << english << true << false << "111" << "222"
                                                     << "n='987654321' p='222' r='A9' s=1";
            QTest::newRow(lang + "seminar audience, audience password only") << english << true << false << "" << "222"
                                                                             << "n='987654321' p='222' r='A9' s=1";
        }
    }

    void ownInvitations()
    {
        QFETCH(bool, english);
        QFETCH(bool, webinar);
        QFETCH(bool, guest);
        QFETCH(QString, password);
        QFETCH(QString, audiencePassword);
        QFETCH(QString, expected);
        DataCenter::instance()->serverInfo.serverBaseUrl = m_origin;
        translateLanguage = english ? QStringLiteral("en") : QStringLiteral("cn");

        MeetingBean bean;
        // A reference into the bean, so the values set below are what invitationContent() works
        // from.
        MeetingInviteInfo& info = bean.inviteInfo;
        info.conferenceId = QStringLiteral("987654321");
        // The join URIs name another host than the origin, and in the audience one random is the
        // second parameter; the rows still expect R7 or A9 back.
        info.guestJoinUri = QStringLiteral("https://meet.example/j/987654321?random=R7");
        info.audienceJoinUri = QStringLiteral("https://meet.example/j/987654321?x=1&random=A9");
        // The colon and blank make the subject look like a labelled line, which must not disturb
        // the reading.
        info.subject = QStringLiteral("季度: 总结");
        info.webinar = webinar;
        info.startSecs = 1714545000;
        info.generalPassword = password;
        info.audiencePassword = audiencePassword;
        const QString text = Utils::meetingInvitationText(QStringLiteral("张三"), guest, bean.invitationContent());
        // Put back before the first comparison, since a failing QCOMPARE leaves the function at
        // once and would carry English into later rows. It also means English texts are read while
        // the language is Chinese.
        translateLanguage = QStringLiteral("cn");

        QCOMPARE(summary(MeetInfoTips::parseInvitationText(text)), expected);
        // Another application may hand the text over with other line ends.
        QCOMPARE(summary(MeetInfoTips::parseInvitationText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")))),
                 expected);
    }

    void joinSecret_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<bool>("usesRandom");
        QTest::newRow("random") << "ORIGIN/share/5?random=R" << "'R'" << true;
        // The random is present but empty, so pw is handed over and usesRandom() must be false; a
        // caller can thus tell which kind of secret it holds.
        QTest::newRow("empty random hands over the password") << "会议密码：pw\nORIGIN/share/5?random=" << "'pw'" << false;
        QTest::newRow("password only") << "Tessaly：5\n会议密码：pw" << "'pw'" << false;
        QTest::newRow("neither") << "5" << "-" << false;
    }

    void joinSecret()
    {
        QFETCH(QString, text);
        QFETCH(QString, secret);
        QFETCH(bool, usesRandom);
        // replace() changes the fetched copy in place and returns it, so the text is read with the
        // real origin filled in.
        const InvitationFields f = InvitationFields::fromText(text.replace(QStringLiteral("ORIGIN"), m_origin), m_origin);
        QCOMPARE(show(f.joinSecret()), secret);
        QCOMPARE(f.usesRandom(), usesRandom);
    }
};

QTEST_MAIN(TstInvitationText)
#include "tst_invitationtext.moc"
