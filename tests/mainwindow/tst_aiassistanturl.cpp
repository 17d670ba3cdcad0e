// The AI assistant's address: the user id enciphered as the assistant service deciphers it (checked with
// openssl), every value percent-encoded, the test address setting, no user, keys of the wrong length, a
// base address that is not https, the log line without the token, and the address forgotten at logout.
#include "AppLog.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "InstallationSettings.h"
#include "Model/LoginInfoBean.h"
#include "Main/MainAiPage.h"
#include "Main/PageHooks.h"
#include "TestEnv.h"

#include <QRegularExpression>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

namespace {
const QString kBase = QStringLiteral("https://ai.example.test:9443");
// Built from kBase, so it must stay below it: constants in one source file are initialised in the
// order they are defined.
const QString kPrefix = kBase + QStringLiteral("/ai-assistant?oem=Tessaly&source=app&userId=");
} // namespace

// The tests share the static MainAiPage::assistantUrl, the user pointer in DataCenter, the
// settings and the log. init() runs before every test and every data row and resets all of these
// but the log, which keeps growing; the log checks therefore compare counts or take the last line.
class TstAiAssistantUrl : public QObject
{
    Q_OBJECT
private:
    // A member because DataCenter is given its address: the record has to outlive the signIn()
    // call that fills it.
    LoginInfoBean m_user;

    // A null key or IV leaves its entry out of the installation settings, so the built-in default
    // applies. The test is for null, so any other string is written as given.
    static void setInstallation(const QString& key = QString(), const QString& iv = QString())
    {
        QMap<QString, QString> values{{QStringLiteral("service/ai_host"), kBase}};
        if (!key.isNull())
            values.insert(QStringLiteral("ai/user_key"), key);
        if (!iv.isNull())
            values.insert(QStringLiteral("ai/user_iv"), iv);
        TestEnv::writeInstallation(values);
    }

    void signIn(const QString& userId, const QString& token, const QString& location)
    {
        // Clears what an earlier test left in the record before setting the three fields the
        // address is built from.
        m_user.clear();
        m_user.userId = userId;
        m_user.accessToken = token;
        m_user.xlocation = location;
        DataCenter::instance()->userInfo = &m_user;
    }

    // The "userId" value of the address, URL-decoded and deciphered by openssl.
    static QByteArray decipheredByOpenssl(const QString& encodedCipher, const QByteArray& key, const QByteArray& iv)
    {
        // Undoes the layers in reverse order: percent-encoding here, then Base64 (-a, with -A for
        // a single line) and AES inside openssl.
        const QByteArray base64 = QByteArray::fromPercentEncoding(encodedCipher.toLatin1());
        QByteArray out;
        QByteArray err;
        // openssl takes the raw key and IV as hex digits, hence toHex(). Decrypting with enc also
        // strips the block padding, so the output is the bare user id.
        const int rc = TestEnv::runProgram(QStringLiteral("openssl"),
                                           {QStringLiteral("enc"), QStringLiteral("-d"), QStringLiteral("-aes-128-cbc"),
                                            QStringLiteral("-K"), QString::fromLatin1(key.toHex()), QStringLiteral("-iv"),
                                            QString::fromLatin1(iv.toHex()), QStringLiteral("-a"), QStringLiteral("-A")},
                                           &out, &err, base64 + '\n');
        // A failure is only logged; the output is returned all the same and the caller's
        // comparison judges it.
        if (rc != 0)
            qWarning() << "openssl:" << err;
        return out;
    }

    // Leaves only letters, digits and - . _ ~ as they are: "a&b=c d" becomes "a%26b%3Dc%20d".
    static QString enc(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

private slots:
    void initTestCase()
    {
        // Comes first because the settings file loaded next lies under the test root.
        TestEnv::prepare();
        ConfigFile::instance()->load(TestEnv::root() + QStringLiteral("/Tessaly.ini"));
        AppLog::open();
        // The pages' handlers of the session's turning points, as the main window installs them.
        PageHooks::install();
    }

    void init()
    {
        // Called without arguments, this drops any key, IV or host that the previous row wrote.
        setInstallation();
        // A test address left over from testAddressAndNoUser would replace the built address in
        // the tests after it.
        ConfigFile::instance()->setValue(QStringLiteral("Other/test_url"), QString());
        MainAiPage::assistantUrl.clear();
        DataCenter::instance()->userInfo = nullptr;
    }

    void addressForTheUser_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("key"); // null: the built-in default
        QTest::addColumn<QString>("iv");
        QTest::addColumn<int>("base64Length");
        // Five bytes are padded to one block of 16, which makes 24 Base64 characters ending in
        // "==".
        QTest::newRow("seeded user") << "10001" << "local-access-token-10001" << "local" << QString() << QString() << 24;
        // 16 bytes: two blocks, 44 Base64 characters ending in one "=".
        QTest::newRow("16-byte id") << "1234567890abcdef" << "tok" << "GRAY" << QString() << QString() << 44;
        // Unencoded, the & would start a new item and the # would end the query.
        QTest::newRow("token and location with URL characters")
            << "u-7" << "a+b/c=d&authorization=x#y" << "a&b=c d" << QString() << QString() << 24;
        // The literal %41 has to travel as %2541, or a parser would give it back as the letter A.
        QTest::newRow("token and location with %, ? and /")
            << "u-9" << "50%?x=%41/y z" << "%2F?#/ ." << QString() << QString() << 24;
        QTest::newRow("empty token and location") << "u-8" << "" << "" << QString() << QString() << 24;
        // Three characters but nine bytes in UTF-8, so still one block.
        QTest::newRow("non-ASCII id") << "用户甲" << "t" << "l" << QString() << QString() << 24;
        QTest::newRow("installation key and IV")
            << "10001" << "t" << "l" << "0123456789abcdef" << "fedcba9876543210" << 24;
    }

    // The whole address, and its user id deciphered by an independent tool.
    void addressForTheUser()
    {
        QFETCH(QString, userId);
        QFETCH(QString, token);
        QFETCH(QString, location);
        QFETCH(QString, key);
        QFETCH(QString, iv);
        QFETCH(int, base64Length);
        setInstallation(key, iv);
        signIn(userId, token, location);
        MainAiPage::loadAssistant();

        const QString url = MainAiPage::assistantUrl;
        QVERIFY2(url.startsWith(kPrefix), qPrintable(url));
        const QString suffix = QStringLiteral("&authorization=") + enc(token) + QStringLiteral("&xlocation=") + enc(location);
        QVERIFY2(url.endsWith(suffix), qPrintable(url));
        // Prefix and suffix are both known in full, so whatever lies between them is the
        // enciphered id.
        const QString cipher = url.mid(kPrefix.size(), url.size() - kPrefix.size() - suffix.size());
        // Base64 can also contain +, / and =; in the address they must appear percent-encoded,
        // which leaves only letters, digits and %.
        QVERIFY(!cipher.contains(QRegularExpression(QStringLiteral("[^A-Za-z0-9%]"))));
        const QByteArray base64 = QByteArray::fromPercentEncoding(cipher.toLatin1());
        QCOMPARE(base64.size(), base64Length);
        if (base64Length == 44) {
            QVERIFY(base64.endsWith("=") && !base64.endsWith("=="));
            QVERIFY(cipher.endsWith(QStringLiteral("%3D")));
        }
        // The characters of the key text are themselves the 16 bytes of the key; they are not hex
        // digits to be decoded first.
        const QByteArray k = key.isNull() ? QByteArrayLiteral("3d09e7b1a4f62c58") : key.toUtf8();
        const QByteArray v = iv.isNull() ? QByteArrayLiteral("f1b7094ad2c6e35a") : iv.toUtf8();
        QCOMPARE(QString::fromUtf8(decipheredByOpenssl(cipher, k, v)), userId);
        // The values come back whole through a URL parser: nothing of the token spills into another item.
        const QUrlQuery query{QUrl(url)};
        QCOMPARE(query.queryItemValue(QStringLiteral("authorization"), QUrl::FullyDecoded), token);
        QCOMPARE(query.queryItemValue(QStringLiteral("xlocation"), QUrl::FullyDecoded), location);
        // One row's token contains "&authorization=x", which would show up as a second item if it
        // were not encoded.
        QCOMPARE(query.allQueryItemValues(QStringLiteral("authorization")).size(), 1);
        if (token.isEmpty() && location.isEmpty())
            QVERIFY(url.endsWith(QStringLiteral("&authorization=&xlocation=")));
    }

    // A bare host is taken as https; a trailing slash does not double the path's.
    void baseAddress_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("base");
        QTest::newRow("full") << "https://ai.example.test" << "https://ai.example.test";
        // Without a scheme a URL parser can take the part before the colon for one, so this row
        // checks that host and port both survive.
        QTest::newRow("bare host and port") << "ai.example.test:8443" << "https://ai.example.test:8443";
        QTest::newRow("trailing slash") << "https://ai.example.test/" << "https://ai.example.test";
    }

    void baseAddress()
    {
        QFETCH(QString, setting);
        QFETCH(QString, base);
        // Written directly, since setInstallation() always uses kBase as the host.
        TestEnv::writeInstallation({{QStringLiteral("service/ai_host"), setting}});
        signIn(QStringLiteral("1"), QStringLiteral("t"), QStringLiteral("l"));
        MainAiPage::loadAssistant();
        QVERIFY2(MainAiPage::assistantUrl.startsWith(base + QStringLiteral("/ai-assistant?oem=Tessaly&source=app&userId=")),
                 qPrintable(MainAiPage::assistantUrl));
    }

    // The test address replaces the whole address for a user; without a user nothing changes.
    void testAddressAndNoUser()
    {
        // Carries an authorization of its own, so the comparison also shows that the user's token
        // is not put in its place.
        const QString testUrl = QStringLiteral("https://test.example/ai?x=1&authorization=own");
        ConfigFile::instance()->setValue(QStringLiteral("Other/test_url"), testUrl);
        signIn(QStringLiteral("1"), QStringLiteral("t"), QStringLiteral("l"));
        MainAiPage::loadAssistant();
        QCOMPARE(MainAiPage::assistantUrl, testUrl);

        // A marker value tells an address left alone from one that was cleared or rebuilt.
        MainAiPage::assistantUrl = QStringLiteral("kept");
        DataCenter::instance()->userInfo = nullptr;
        MainAiPage::loadAssistant();
        QCOMPARE(MainAiPage::assistantUrl, QStringLiteral("kept"));
        // An emptied record (after a logout) is no user either.
        m_user.clear();
        // Here the pointer is set but the record behind it is empty, which is a different case
        // from the null pointer above.
        DataCenter::instance()->userInfo = &m_user;
        MainAiPage::loadAssistant();
        QCOMPARE(MainAiPage::assistantUrl, QStringLiteral("kept"));
    }

    // A key or IV that is not 16 bytes builds no address and says so once; so does a missing base.
    void unusableSettings_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("iv");
        QTest::newRow("key of 15") << kBase << "0123456789abcde" << QString();
        QTest::newRow("key of 17") << kBase << "0123456789abcdef0" << QString();
        QTest::newRow("empty key") << kBase << "" << QString();
        QTest::newRow("iv of 15") << kBase << QString() << "0123456789abcde";
        // The length counts in UTF-8 bytes: each é takes two, so 16 characters are 32 bytes and
        // the key is refused.
        QTest::newRow("16 characters, 32 bytes") << kBase << QString(16, QChar(0x00e9)) << QString();
        QTest::newRow("no base address") << "" << QString() << QString();
        // The token rides in the query: never in clear.
        QTest::newRow("http base address") << "http://ai.example.test" << QString() << QString();
    }

    void unusableSettings()
    {
        QFETCH(QString, host);
        QFETCH(QString, key);
        QFETCH(QString, iv);
        QMap<QString, QString> values{{QStringLiteral("service/ai_host"), host}};
        if (!key.isNull())
            values.insert(QStringLiteral("ai/user_key"), key);
        if (!iv.isNull())
            values.insert(QStringLiteral("ai/user_iv"), iv);
        TestEnv::writeInstallation(values);
        signIn(QStringLiteral("1"), QStringLiteral("t"), QStringLiteral("l"));
        // Starts from an older address to show that unusable settings clear it, unlike a missing
        // user, which leaves it as it was.
        MainAiPage::assistantUrl = QStringLiteral("https://old.example/ai-assistant?authorization=old");
        // The log still holds lines from earlier rows, so only the difference counts: one more
        // warning and no further "open AI:" line.
        const int warnings = AppLog::count(QStringLiteral("AI assistant:"));
        const int opened = AppLog::count(QStringLiteral("open AI:"));
        MainAiPage::loadAssistant();
        QCOMPARE(MainAiPage::assistantUrl, QString());
        QCOMPARE(AppLog::count(QStringLiteral("AI assistant:")), warnings + 1);
        QCOMPARE(AppLog::count(QStringLiteral("open AI:")), opened);
    }

    // One line "open AI:" with the address less the token's value.
    void logLineHoldsNoToken()
    {
        // Made only of characters that percent-encoding leaves alone, so the token stands in the
        // address as written and the plain text replacement below finds it.
        const QString token = QStringLiteral("tk-5d1f0a9c7e3b");
        signIn(QStringLiteral("10001"), token, QStringLiteral("local"));
        MainAiPage::loadAssistant();
        const QStringList lines = AppLog::lines().filter(QStringLiteral("open AI:"));
        QVERIFY(!lines.isEmpty());
        // Only the value is cut out: the name "authorization=" and the rest of the address must
        // still be in the line.
        QVERIFY2(lines.last().endsWith(QStringLiteral("open AI:") + QString(MainAiPage::assistantUrl).replace(QStringLiteral("authorization=") + token, QStringLiteral("authorization="))),
                 qPrintable(lines.last()));
        QVERIFY(lines.last().contains(QLatin1String("mainaipage"), Qt::CaseInsensitive));
        QVERIFY(AppLog::leaks(AppLog::lines(), token).isEmpty());
    }

    void loggableUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("logged");
        QTest::newRow("middle") << "https://h/p?a=1&authorization=s3cr%2Bt&x=2" << "https://h/p?a=1&authorization=&x=2";
        // A fragment ends the value just as an & does, and it stays in the logged text.
        QTest::newRow("first and last") << "https://h/p?authorization=s#f" << "https://h/p?authorization=#f";
        QTest::newRow("twice") << "https://h/p?authorization=a&authorization=b" << "https://h/p?authorization=&authorization=";
        // The name has to match as a whole; "xauthorization" merely ends in it and keeps its
        // value.
        QTest::newRow("other name") << "https://h/p?xauthorization=keep" << "https://h/p?xauthorization=keep";
    }

    void loggableUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, logged);
        QCOMPARE(MainAiPage::loggableUrl(url), logged);
    }

    // A logout forgets the address, which holds the signed-out user's token.
    void logoutForgetsTheAddress()
    {
        signIn(QStringLiteral("10001"), QStringLiteral("t-logout"), QStringLiteral("l"));
        MainAiPage::loadAssistant();
        // Without an address to begin with, the last check would pass even if the logout cleared
        // nothing.
        QVERIFY(!MainAiPage::assistantUrl.isEmpty());
        bool done = false;
        DataCenter::instance()->appLogoutCommon([&done] { done = true; });
        QTRY_VERIFY(done);
        // Compared once without waiting, so the address must already be gone when the wait for the
        // callback ends.
        QCOMPARE(MainAiPage::assistantUrl, QString());
    }
};

QTEST_MAIN(TstAiAssistantUrl)
#include "tst_aiassistanturl.moc"
