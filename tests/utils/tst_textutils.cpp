/*
 * Checks the text helpers of Utils, mostly by tables: a slot ending in _data fills rows, and
 * QtTest runs the slot of the same name once per row. Some results also depend on process-wide
 * state, the "CN" setting in ConfigFile and the installation written by TestEnv. Tests that change
 * either put it back as their last step, because the later slots run in the same process.
 */
#include "ConfigFile.h"
#include "TestEnv.h"
#include "Tools/util/Utils.h"

#include <QApplication>
#include <QDate>
#include <QFontMetrics>
#include <QSet>
#include <QTest>

class TestTextUtils : public QObject
{
    Q_OBJECT
private:
    // Sets the language that the subject and error texts follow. An empty value and "CN" both give
    // Chinese subjects, "US" gives English, and "TC" is treated differently by the two kinds of
    // text.
    void setLanguage(const QString& value)
    {
        ConfigFile::instance()->setValue(QStringLiteral("CN"), value);
        QCOMPARE(ConfigFile::instance()->value(QStringLiteral("CN")), value);
    }

private slots:
    void initTestCase()
    {
        ConfigFile::instance()->load(TestEnv::root() + QStringLiteral("/Tessaly.ini"));
    }

    // The grouping depends on the length: up to 9 digits go in threes, 10 go 3-3-4, 11 go 3-4-4,
    // and from 12 on they go in fours with the rest last, so 14 digits end in a group of two.
    void formatMeetingNumber_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("2") << "12" << "12";
        QTest::newRow("4") << "1234" << "123 4";
        QTest::newRow("9") << "123456789" << "123 456 789";
        QTest::newRow("10") << "1234567890" << "123 456 7890";
        QTest::newRow("11") << "12345678901" << "123 4567 8901";
        QTest::newRow("12") << "123456789012" << "1234 5678 9012";
        QTest::newRow("14") << "12345678901234" << "1234 5678 9012 34";
    }
    void formatMeetingNumber()
    {
        QFETCH(QString, number);
        QFETCH(QString, shown);
        QCOMPARE(Utils::formatMeetingNumber(number), shown);
        // The way back must give the same number, so formatting may add spaces but never drop or
        // reorder a digit.
        QCOMPARE(Utils::stripSpaces(shown), number);
    }

    // Up to six characters come back unchanged. Longer text keeps its first three characters and
    // an end part around four stars. The number of stars is fixed and does not tell how much is
    // hidden: 8 characters hide one, the 11-digit phone number hides four.
    void maskText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::newRow("short") << "abc" << "abc";
        QTest::newRow("6 unchanged") << "123456" << "123456";
        // Seven characters used to come back whole around the stars.
        QTest::newRow("7 hides one") << "1234567" << "123****567";
        // From eight characters on the end part is four long; with seven it is three, since 3 + 4
        // would leave nothing to hide.
        QTest::newRow("8") << "12345678" << "123****5678";
        QTest::newRow("phone") << "13812345678" << "138****5678";
    }
    void maskText()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(Utils::maskText(text), masked);
    }

    // A local part of up to three characters is replaced entirely, because keeping three would
    // show all of it. A longer one keeps its first three: "abcd" becomes "abc***". Text without
    // exactly one @ is returned as it is.
    void maskEmail_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("masked");
        QTest::newRow("2-char local") << "ab@x.cn" << "***@x.cn";
        QTest::newRow("3-char local") << "abc@x.cn" << "***@x.cn";
        QTest::newRow("4-char local") << "abcd@x.cn" << "abc***@x.cn";
        QTest::newRow("two @") << "a@b@c" << "a@b@c";
        QTest::newRow("no @") << "plain" << "plain";
    }
    void maskEmail()
    {
        QFETCH(QString, email);
        QFETCH(QString, masked);
        QCOMPARE(Utils::maskEmail(email), masked);
    }

    // The last column is the strict mobile check, which takes no maximum length. The rows keep the
    // two checks apart: "138123456789" is all digits within 12 but one digit too long for a mobile
    // number.
    void validators_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<bool>("digits");
        QTest::addColumn<bool>("mobileStrict");
        // An empty text passes the digit check, so a caller that needs a value must test for
        // emptiness itself.
        QTest::newRow("empty") << "" << 3 << true << false;
        QTest::newRow("4 digits max 3") << "1234" << 3 << false << false;
        QTest::newRow("blank inside") << "12 34" << 9 << false << false;
        QTest::newRow("china mobile 138") << "13812345678" << 11 << true << true;
        // The fourth digit counts here: 1349 is refused while 1340 in the next row is accepted, so
        // a test of the first three digits is not enough.
        QTest::newRow("1349 not") << "13491234567" << 11 << true << false;
        QTest::newRow("1340") << "13401234567" << 11 << true << true;
        QTest::newRow("192") << "19212345678" << 11 << true << true;
        QTest::newRow("12 digits") << "138123456789" << 12 << true << false;
        QTest::newRow("140 prefix") << "14012345678" << 11 << true << false;
        QTest::newRow("letters") << "1381234567a" << 11 << false << false;
    }
    void validators()
    {
        QFETCH(QString, text);
        QFETCH(int, maxLength);
        QFETCH(bool, digits);
        QFETCH(bool, mobileStrict);
        QCOMPARE(Utils::isDigitsOnly(text, maxLength), digits);
        QCOMPARE(Utils::isMobileNumber(text, true), mobileStrict);
    }

    // The number fails the lenient check until the installation names it, which shows that the
    // entry and not the lenient mode lets it through. The strict check ignores the entry.
    void exemptMobileOnlyWhenNotStrict()
    {
        const QString exempt = QStringLiteral("10000000001");
        QVERIFY(!Utils::isMobileNumber(exempt, false));
        TestEnv::writeInstallation({{QStringLiteral("test/exempt_mobile"), exempt}});
        QVERIFY(Utils::isMobileNumber(exempt, false));
        QVERIFY(!Utils::isMobileNumber(exempt, true));
        TestEnv::writeInstallation();
    }

    // The id is the run of digits right after the first "j/", ending at the first other character:
    // "98765?x=1" gives 98765. Without "j/", or with no digit after it, the result is empty.
    void meetingIdFromLink_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("id");
        QTest::newRow("plain") << "https://h/j/98765?x=1" << "98765";
        QTest::newRow("first j/") << "https://h/j/1/j/2" << "1";
        QTest::newRow("no digits") << "https://h/j/abc" << "";
        QTest::newRow("none") << "https://h/share/123" << "";
    }
    void meetingIdFromLink()
    {
        QFETCH(QString, link);
        QFETCH(QString, id);
        QCOMPARE(Utils::meetingIdFromLink(link), id);
    }

    // The digits become meeting passwords: draws in one tight loop must not repeat each other
    // (a generator seeded with the clock's milliseconds gives the same six digits all the time).
    void randomDigitsAreIndependent()
    {
        QSet<QString> seen;
        for (int i = 0; i < 200; ++i) {
            const QString digits = Utils::randomSixDigits();
            // The length is checked separately because isDigitsOnly sets only an upper limit and
            // also accepts an empty string.
            QCOMPARE(digits.size(), 6);
            QVERIFY(Utils::isDigitsOnly(digits, 6));
            seen.insert(digits);
        }
        // 200 draws from a million values give about 0.02 equal pairs on average (200 * 199 / 2 /
        // 1000000), so ten repeats are ample room for chance, while a generator that restarts on
        // each call falls far below 190.
        QVERIFY2(seen.size() >= 190, qPrintable(QString::number(seen.size())));
        QCOMPARE(Utils::randomDigits(0), QString());
        // 32 digits are more than any built-in integer holds, so the result can't come from
        // printing one random number.
        QCOMPARE(Utils::randomDigits(32).size(), 32);
    }

    // The name is cut so that name and ending together stay within 20 characters. The endings have
    // 7 characters (quick), 5 (booked) and 8 (" Meeting" with its space), which leaves 13, 15 and
    // 12 for the name. English uses one ending for both kinds of meeting.
    void defaultSubject_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("booked");
        QTest::addColumn<QString>("subject");
        const QString name14 = QStringLiteral("一二三四五六七八九十一二三四");
        QTest::newRow("cn quick short") << "" << "张三" << false << "张三发起的快速会议";
        QTest::newRow("cn quick 14 cut to 13") << "CN" << name14 << false << name14.left(13) + "发起的快速会议";
        QTest::newRow("cn booked 14 kept") << "CN" << name14 << true << name14 + "发起的会议";
        QTest::newRow("cn booked 16 cut to 15") << "CN" << name14 + "五六" << true << (name14 + "五").left(15) + "发起的会议";
        QTest::newRow("en 12 kept") << "US" << "Abcdefghijkl" << true << "Abcdefghijkl Meeting";
        QTest::newRow("en 13 cut") << "US" << "Abcdefghijklm" << false << "Abcdefghijkl Meeting";
        QTest::newRow("tc is english") << "TC" << "Li" << true << "Li Meeting";
    }
    void defaultSubject()
    {
        QFETCH(QString, language);
        QFETCH(QString, name);
        QFETCH(bool, booked);
        QFETCH(QString, subject);
        setLanguage(language);
        const QString result = Utils::defaultMeetingSubject(name, booked);
        QCOMPARE(result, subject);
        QVERIFY(result.size() <= 20);
        setLanguage(QString());
    }

    void weekdays()
    {
        // A Monday, so adding 6 days reaches Sunday, the other end of the week, where Qt's day
        // number is 7 and not 0.
        const QDate monday(2024, 4, 29);
        QCOMPARE(Utils::weekdayName(monday), QStringLiteral("星期一"));
        QCOMPARE(Utils::weekdayName(monday.addDays(6)), QStringLiteral("星期日"));
        QCOMPARE(Utils::weekdayName(QDate()), QString());
        QCOMPARE(Utils::weekdayNameByLanguage(monday.addDays(2), true), QStringLiteral("Wednesday"));
        QCOMPARE(Utils::weekdayNameByLanguage(monday.addDays(2), false), QStringLiteral("星期三"));
        QCOMPARE(Utils::weekdayNameByLanguage(QDate(), true), QString());
    }

    void versionHasThreeParts() { QVERIFY(!Utils::isFourPartVersion()); }

    void errorTexts()
    {
        setLanguage(QString());
        QCOMPARE(Utils::errorText(0), QStringLiteral("成功"));
        QCOMPARE(Utils::errorText(111070005), QStringLiteral("会议不存在"));
        QCOMPARE(Utils::errorText(-1), QStringLiteral("未知错误"));
        // A code without a text gives an empty string; the "unknown error" text belongs to -1
        // alone.
        QCOMPARE(Utils::errorText(123), QString());
        setLanguage(QStringLiteral("US"));
        QCOMPARE(Utils::errorText(111070005), QStringLiteral("Meeting does not exist."));
        QCOMPARE(Utils::errorText(123), QString());
        // Here "TC" gives the Chinese text, whereas defaultMeetingSubject answers "TC" in English.
        setLanguage(QStringLiteral("TC"));
        QCOMPARE(Utils::errorText(0), QStringLiteral("成功"));
        setLanguage(QString());
    }

    void elide()
    {
        // Wide enough for all the short texts, so dots in these results come from a second line
        // and not from lack of room.
        const int wide = 2000;
        QCOMPARE(Utils::elideText(QStringLiteral("  one line  "), wide), QStringLiteral("one line"));
        QCOMPARE(Utils::elideTextUntrimmed(QStringLiteral("  one line  "), wide), QStringLiteral("  one line  "));
        // The several-lines test looks at the untrimmed text: a trailing line break still shows "...".
        QCOMPARE(Utils::elideText(QStringLiteral("one line\n"), wide), QStringLiteral("one line..."));
        QCOMPARE(Utils::elideText(QStringLiteral(" first \nsecond"), wide), QStringLiteral("first..."));
        // With several lines even the untrimmed variant trims the first line before it adds the
        // dots.
        QCOMPARE(Utils::elideTextUntrimmed(QStringLiteral(" first \nsecond"), wide), QStringLiteral("first..."));
        QCOMPARE(Utils::firstLine(QString()), QString());

        const QFontMetrics metrics(QApplication::font());
        const QString longText = QStringLiteral("The quick brown fox jumps over the lazy dog");
        // Measured in the application's font instead of given as a number, so the text is too long
        // whatever font the machine has.
        const int narrow = metrics.horizontalAdvance(QStringLiteral("The quick"));
        const QString cut = Utils::elideText(longText, narrow);
        QVERIFY(cut.size() < longText.size());
        QVERIFY(metrics.horizontalAdvance(cut) <= narrow);
    }

    void wrapKeepsEveryCharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::newRow("sentence") << "The quick brown fox jumps over the lazy dog" << 60;
        QTest::newRow("own breaks") << "first line that is long\nsecond\nthird line here" << 50;
        QTest::newRow("chinese") << "邀请您参加Tessaly会议，会议主题是季度总结" << 40;
        QTest::newRow("too narrow") << "abcdef" << 1;
        QTest::newRow("zero width") << "ab\ncd" << 0;
    }
    void wrapKeepsEveryCharacter()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        const QString wrapped = Utils::wrapText(text, width);
        QString joined = wrapped;
        // The texts may hold breaks of their own, so they are removed on both sides. remove()
        // changes the string it is called on, hence the copies.
        QCOMPARE(joined.remove(QLatin1Char('\n')), QString(text).remove(QLatin1Char('\n')));
        const QFontMetrics metrics(QApplication::font());
        for (const QString& line : wrapped.split(QLatin1Char('\n'))) {
            // A single character can't be split further and may be wider than the limit. With
            // width 1, "abcdef" passes only if no line holds two letters.
            if (line.size() > 1)
                QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
        }
    }

    // The budget counts UTF-8 bytes, not characters. A CJK character takes three, so a budget of 7
    // holds two of them (6 bytes), and "ab会" fills a budget of 5 exactly.
    void utf8Budget_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("budget");
        QTest::newRow("ascii") << "abcdefghij" << 4;
        QTest::newRow("cjk") << "会议主题季度总结" << 7;
        QTest::newRow("mixed") << "ab会议cd主题ef" << 5;
        QTest::newRow("emoji and accents") << QString::fromUtf8("\xF0\x9F\x98\x80\xC3\xA9\xC3\xA9\xF0\x9F\x98\x80") << 5;
        QTest::newRow("budget below a character") << "会议" << 1;
        QTest::newRow("fits") << "short" << 64;
    }
    void utf8Budget()
    {
        QFETCH(QString, text);
        QFETCH(int, budget);
        const QString head = Utils::truncateToUtf8Budget(text, budget);
        QVERIFY(text.startsWith(head));
        QVERIFY(head.toUtf8().size() <= budget);
        // A character outside the basic plane is two QString units, so both are added; half a pair
        // would not measure the real character.
        if (head.size() < text.size()) // the next whole character would not fit
            QVERIFY(text.left(head.size() + (text.at(head.size()).isHighSurrogate() ? 2 : 1)).toUtf8().size() > budget);

        const QString split = Utils::splitByUtf8Budget(text, budget);
        QCOMPARE(QString(split).remove(QLatin1Char('\n')), text);
        for (const QString& line : split.split(QLatin1Char('\n'))) {
            QVERIFY(!line.isEmpty());
            // A character larger than the budget still gets a line of its own, as 会 with budget 1.
            // Two units are allowed for a surrogate pair.
            QVERIFY(line.toUtf8().size() <= budget || line.size() <= 2);
        }
    }
};

int main(int argc, char** argv)
{
    TestEnv::prepare();
    // A full QApplication is needed because the eliding and wrapping tests measure text with
    // fonts.
    QApplication app(argc, argv);
    TestTextUtils test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_textutils.moc"
