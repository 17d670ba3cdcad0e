/*
 * Checks that business-type codes and their btype numbers convert into each other exactly, and
 * that the address-book helpers choose, name and judge codes as expected. Each test runs once per
 * row of the function with the same name plus _data, and its QFETCH names must match the columns
 * added there. The helpers are called statically and no test keeps state between rows, so rows can
 * be added or moved freely. The code list in tableBothWays_data is the exception, since a position
 * there is the expected number.
 */
#include "Book/AddrBookTools.h"
#include "translation/translateText.h"

#include <QTest>

// The business-type table (codes and btypes, both ways) and the address-book tools built on it.
class TestBusinessType : public QObject
{
    Q_OBJECT
private slots:
    void tableBothWays_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("btype");
        // The order is the expected table: a code's btype is its place counted from 1, so DESKWIRE
        // is "1", VIVID_ROOM "7" and MINDREL_PRIVATE_NETWORK "12". A code inserted before the end
        // shifts the number expected of each one after it.
        const char* codes[] = {"DESKWIRE", "FRONTDESK_HUB", "CALLER_BANNER", "PRIVATE_DIALPLAN", "MINDREL_AI",
                               "DESKTOP_CLIENT", "VIVID_ROOM", "VOICE_BRIDGE", "TRIAL_ROUTE", "MINDREL_APP",
                               "MINDREL_ROOMS", "MINDREL_PRIVATE_NETWORK"};
        int row = 1;
        for (const char* code : codes) {
            QTest::newRow(code) << QString::fromLatin1(code) << QString::number(row);
            ++row;
        }
    }

    void tableBothWays()
    {
        QFETCH(QString, code);
        QFETCH(QString, btype);
        QCOMPARE(AddrBookTools::businessTypeToBtype(code), btype);
        QCOMPARE(AddrBookTools::btypeToBusinessType(btype), code);
    }

    // Texts that must give an empty result in both directions. The match is by exact text, so "06"
    // and " 6" do not pass for "6", and "0" and "13" lie just outside the rows 1 to 12.
    void noRow_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("lower-case code") << QStringLiteral("desktop_client");
        QTest::newRow("code with blank") << QStringLiteral("DESKTOP_CLIENT ");
        QTest::newRow("leading zero") << QStringLiteral("06");
        QTest::newRow("zero") << QStringLiteral("0");
        QTest::newRow("13") << QStringLiteral("13");
        QTest::newRow("btype with blank") << QStringLiteral(" 6");
    }

    void noRow()
    {
        QFETCH(QString, text);
        QVERIFY(AddrBookTools::businessTypeToBtype(text).isEmpty());
        QVERIFY(AddrBookTools::btypeToBusinessType(text).isEmpty());
    }

    void businessTypeName_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("display");
        QTest::newRow("empty") << QStringList() << QString() << QString();
        // DESKTOP_CLIENT wins although VOICE_BRIDGE stands first, so a ranking of the codes
        // decides and not the caller's order.
        QTest::newRow("priority over order") << QStringList{"VOICE_BRIDGE", "DESKTOP_CLIENT"} << "DESKTOP_CLIENT"
                                             << translateText(QStringLiteral("多媒体会议"));
        // With no known code in the list, the first one is returned as it is, and the display text
        // is the one for an unknown device.
        QTest::newRow("unknown codes") << QStringList{"FOO", "BAR"} << "FOO" << translateText(QStringLiteral("未知设备"));
        QTest::newRow("AI before trial") << QStringList{"TRIAL_ROUTE", "MINDREL_AI"} << "MINDREL_AI" << "AIMindrel";
        QTest::newRow("rooms") << QStringList{"DESKWIRE", "MINDREL_ROOMS"} << "MINDREL_ROOMS" << "ROOMS";
        QTest::newRow("vivid") << QStringList{"MINDREL_APP", "VIVID_ROOM"} << "VIVID_ROOM" << translateText(QStringLiteral("高清会议"));
        QTest::newRow("unknown then known") << QStringList{"FOO", "CALLER_BANNER"} << "CALLER_BANNER"
                                            << translateText(QStringLiteral("Callerbanner业务"));
        QTest::newRow("dialplan") << QStringList{"PRIVATE_DIALPLAN", "TRIAL_ROUTE"} << "PRIVATE_DIALPLAN"
                                  << translateText(QStringLiteral("Dialplan业务"));
    }

    void businessTypeName()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, code);
        QFETCH(QString, display);
        // The flag changes only the form of the answer, code or display text; both calls must
        // settle on the same entry.
        QCOMPARE(AddrBookTools::businessTypeName(codes, false), code);
        QCOMPARE(AddrBookTools::businessTypeName(codes, true), display);
    }

    void meetingCapability_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("capable");
        QTest::newRow("empty") << QStringList() << false;
        QTest::newRow("not capable") << QStringList{"DESKWIRE", "TRIAL_ROUTE"} << false;
        // One capable code is enough, whatever else is in the list.
        QTest::newRow("plus AI") << QStringList{"DESKWIRE", "TRIAL_ROUTE", "MINDREL_AI"} << true;
        QTest::newRow("lower case") << QStringList{"desktop_client"} << false;
        // This loop and the next together cover each of the twelve codes of the table, so a new
        // code belongs in one of them.
        for (const char* code : {"DESKTOP_CLIENT", "VOICE_BRIDGE", "VIVID_ROOM", "MINDREL_APP", "MINDREL_PRIVATE_NETWORK",
                                 "MINDREL_ROOMS", "MINDREL_AI"})
            QTest::newRow(code) << QStringList{QString::fromLatin1(code)} << true;
        for (const char* code : {"DESKWIRE", "FRONTDESK_HUB", "CALLER_BANNER", "PRIVATE_DIALPLAN", "TRIAL_ROUTE"})
            QTest::newRow(code) << QStringList{QString::fromLatin1(code)} << false;
    }

    void meetingCapability()
    {
        QFETCH(QStringList, codes);
        QFETCH(bool, capable);
        QCOMPARE(AddrBookTools::hasMeetingBusinessType(codes), capable);
    }

    void phoneNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isPhone");
        QTest::newRow("11 digits") << "13800138000" << true;
        // Ten to twenty digits are accepted; the rows test both sides of each limit, 9 and 10,
        // then 20 and 21.
        QTest::newRow("10 digits") << "0123456789" << true;
        QTest::newRow("20 digits") << QString(20, QLatin1Char('9')) << true;
        QTest::newRow("9 digits") << "123456789" << false;
        QTest::newRow("21 digits") << QString(21, QLatin1Char('9')) << false;
        QTest::newRow("plus sign") << "+8613800138000" << false;
        QTest::newRow("blanks") << "138 0013 8000" << false;
        QTest::newRow("trailing line break") << "13800138000\n" << true;
        QTest::newRow("empty") << "" << false;
    }

    void phoneNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, isPhone);
        QCOMPARE(AddrBookTools::isPhoneNumber(text), isPhone);
    }

    void businessTypeFromJson_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("code");
        // Two different failure results: "0" when the text holds no usable object, as with empty
        // text, an array or {}, and an empty string when btype is present but is not a string
        // naming a row, as with the number 7, null or "99".
        QTest::newRow("empty text") << "" << "0";
        QTest::newRow("not json") << "btype=7" << "0";
        QTest::newRow("empty object") << "{}" << "0";
        QTest::newRow("array") << R"(["7"])" << "0";
        QTest::newRow("string 7") << R"({"btype":"7"})" << "VIVID_ROOM";
        QTest::newRow("string 12") << R"({"btype":"12","x":1})" << "MINDREL_PRIVATE_NETWORK";
        QTest::newRow("number 7") << R"({"btype":7})" << "";
        QTest::newRow("no such row") << R"({"btype":"99"})" << "";
        QTest::newRow("null") << R"({"btype":null})" << "";
    }

    void businessTypeFromJson()
    {
        QFETCH(QString, json);
        QFETCH(QString, code);
        QCOMPARE(AddrBookTools::businessTypeFromJson(json), code);
    }
};

QTEST_GUILESS_MAIN(TestBusinessType)
#include "tst_businesstype.moc"
