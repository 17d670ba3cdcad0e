/*
 * Checks the Chinese and English tables, and the lookups of translateText, against a row list read
 * from a JSON file. initTestCase loads the list into the shared rows once; the later tests read it
 * but do not change it. They work upwards: first how a key is made, then which keys each table
 * holds and in what order, then the values, and at last the lookups that use them. The lookups
 * pick their language by writing the global translateLanguage, which cleanup resets, so no test
 * depends on the language an earlier one left.
 */
#include "TestEnv.h"
#include "translation/TranslationTables.h"
#include "translation/translateText.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QTest>

// The row list as an independent transcription: keys computed by Python's hashlib (translation_rows.json).
struct FixtureRow
{
    // The number in the list, not an index. Failure messages print it, and rowSource searches by
    // it.
    int row = 0;
    // The two flags say which tables hold the row. A row can be in the Chinese table with an empty
    // value, so the flag cannot be derived from chineseValue.
    bool chinese = false;
    bool english = false;
    QString key;
    QString source;
    // Empty where the Chinese table holds no replacement; the lookup then shows the source.
    QString chineseValue;
    QString englishValue; // empty where the list leaves the wording open
};

// A file that cannot be opened or parsed gives an empty list, not an error. The row count in
// initTestCase is what turns that into a failure.
static QList<FixtureRow> loadFixture()
{
    QFile f(QStringLiteral(TESSALY_TEST_DIR "/translation_rows.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<FixtureRow> rows;
    for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).array()) {
        const QJsonObject o = v.toObject();
        FixtureRow r;
        r.row = o.value(QStringLiteral("row")).toInt();
        // Table names are separated by spaces: "cn en" sets both flags, "en" only the second.
        const QStringList tables = o.value(QStringLiteral("tables")).toString().split(QLatin1Char(' '));
        r.chinese = tables.contains(QStringLiteral("cn"));
        r.english = tables.contains(QStringLiteral("en"));
        r.key = o.value(QStringLiteral("key")).toString();
        r.source = o.value(QStringLiteral("source")).toString();
        r.chineseValue = o.value(QStringLiteral("chinese")).toString();
        r.englishValue = o.value(QStringLiteral("english")).toString();
        rows.append(r);
    }
    return rows;
}

class TestTranslation : public QObject
{
    Q_OBJECT
private slots:
    // If a check fails here, Qt Test runs none of the test functions, so they can rely on a full
    // list.
    void initTestCase()
    {
        TestEnv::prepare();
        rows = loadFixture();
        QCOMPARE(rows.size(), 299); // rows 1..300, number 178 retired
    }

    // Runs after each data row too, and also after a failed check has returned early.
    // everyRowLooksUpItsValue ends on "en" and relies on this reset.
    void cleanup() { translateLanguage = QStringLiteral("cn"); }

    void keyIsMd5OfUtf8()
    {
        QCOMPARE(TranslationTable::keyOf(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
        for (const FixtureRow& r : rows)
            QVERIFY2(TranslationTable::keyOf(r.source) == r.key, qPrintable(QString::number(r.row)));
    }

    // onlyRow is the row this table has and the other lacks; missingRow is the reverse. Hence 245
    // and 214 swap places between the two cases.
    void tablesHoldTheListInOrder_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<int>("onlyRow");
        QTest::addColumn<int>("missingRow");
        QTest::newRow("chinese") << true << 245 << 214;
        QTest::newRow("english") << false << 214 << 245;
    }

    void tablesHoldTheListInOrder()
    {
        QFETCH(bool, chinese);
        QFETCH(int, onlyRow);
        QFETCH(int, missingRow);
        const TranslationTable& table = chinese ? TranslationTables::chinese() : TranslationTables::english();

        QStringList expected;
        QSet<QString> seen;
        for (const FixtureRow& r : rows) {
            // A row may be absent from this table only if it is missingRow; any other absence
            // fails here.
            if (!(chinese ? r.chinese : r.english)) {
                QCOMPARE(r.row, missingRow);
                continue;
            }
            if (!(chinese ? r.english : r.chinese))
                QCOMPARE(r.row, onlyRow);
            expected.append(r.key);
            seen.insert(r.key);
        }
        QCOMPARE(seen.size(), expected.size()); // no key twice
        // 299 rows less the one missing row.
        QCOMPARE(table.size(), 298);
        // Must come before the loop: equal sizes keep at(i) within both lists.
        QCOMPARE(table.keys().size(), expected.size());
        // Compares position by position, so two swapped rows fail even though the set of keys is
        // right.
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(table.keys().at(i) == expected.at(i), qPrintable(QStringLiteral("position %1").arg(i)));
    }

    void valuesMatchTheList()
    {
        const TranslationTable& cn = TranslationTables::chinese();
        const TranslationTable& en = TranslationTables::english();
        int chineseReplacements = 0;
        for (const FixtureRow& r : rows) {
            const QByteArray where = QByteArray::number(r.row);
            if (r.chinese) {
                QVERIFY2(cn.value(r.key) == r.chineseValue, where.constData());
                chineseReplacements += r.chineseValue.isEmpty() ? 0 : 1;
            }
            if (r.english) {
                // Every English row needs some text, even where the list leaves the wording open;
                // the exact wording is compared only where the list gives it.
                QVERIFY2(!en.value(r.key).isEmpty(), where.constData());
                if (!r.englishValue.isEmpty())
                    QVERIFY2(en.value(r.key) == r.englishValue, where.constData());
            }
        }
        // Four Chinese rows replace their source; the others have an empty value and show the
        // source itself.
        QCOMPARE(chineseReplacements, 4);
    }

    void everyRowLooksUpItsValue()
    {
        for (const FixtureRow& r : rows) {
            const QByteArray where = QByteArray::number(r.row);
            translateLanguage = QStringLiteral("cn");
            // The source is expected in two cases: the row is not in the Chinese table, or its
            // value there is empty.
            const QString cn = r.chinese && !r.chineseValue.isEmpty() ? r.chineseValue : r.source;
            QVERIFY2(translateText(r.source) == cn, where.constData());
            translateLanguage = QStringLiteral("en");
            // Taken from the table, as the list does not fix every English wording;
            // valuesMatchTheList checks the table's own values.
            const QString en = r.english ? TranslationTables::english().value(r.key) : r.source;
            QVERIFY2(translateText(r.source) == en, where.constData());
        }
    }

    void lookups_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString cn = QStringLiteral("cn");
        const QString en = QStringLiteral("en");
        const QString consentOnlyEnglish = rowSource(214);
        const QString passwordRuleOnlyChinese = rowSource(245);

        QTest::newRow("cn bracket open") << cn << "(" << "（";
        QTest::newRow("cn bracket close") << cn << ")" << "）";
        QTest::newRow("en bracket") << en << "(" << "(";
        QTest::newRow("cn empty value shows source") << cn << "确定" << "确定";
        QTest::newRow("en sure") << en << "确定" << "Sure";
        // An identifier as source lets one Chinese text have two English wordings: this one shows
        // "账号：" in Chinese and "Number:" in English, while the label "账号：" itself gives "Num:".
        QTest::newRow("cn account identifier") << cn << "accountmanager_account" << "账号：";
        QTest::newRow("en account identifier") << en << "accountmanager_account" << "Number:";
        QTest::newRow("en account label") << en << "账号：" << "Num:";
        QTest::newRow("cn account label") << cn << "账号：" << "账号：";
        QTest::newRow("cn browser identifier") << cn << "no_defaultbrowser_我知道了" << "我知道了";
        QTest::newRow("en browser identifier") << en << "no_defaultbrowser_我知道了" << "I got";
        QTest::newRow("en got it") << en << "我知道了" << "I see";
        QTest::newRow("cn english-only row") << cn << consentOnlyEnglish << consentOnlyEnglish;
        QTest::newRow("en chinese-only row") << en << passwordRuleOnlyChinese << passwordRuleOnlyChinese;
        // Spaces belong to the key. Without its leading space the text is not found and comes back
        // unchanged.
        QTest::newRow("en leading space") << en << " 已是最新版本" << " is already up to date";
        QTest::newRow("en no leading space") << en << "已是最新版本" << "已是最新版本";
        QTest::newRow("en trailing space") << en << "已绑定 " << "Bound ";
        QTest::newRow("en no trailing space") << en << "已绑定" << "已绑定";
        QTest::newRow("cn empty") << cn << "" << "";
        QTest::newRow("en empty") << en << "" << "";
        QTest::newRow("cn unknown") << cn << "订单管理" << "订单管理";
        QTest::newRow("en unknown") << en << "订单管理" << "订单管理";
        // Punctuation must match as well: the full-width colon finds "ToS:", the half-width one
        // with a space finds nothing.
        QTest::newRow("en full-width colon") << en << "业务类型：" << "ToS:";
        QTest::newRow("en half-width colon") << en << "业务类型: " << "业务类型: ";
        QTest::newRow("en placeholder kept") << en << "重新发送(%1s)" << "Resend(%1s)";
        QTest::newRow("en countdown row") << en << "重新发送(59s)" << "Resend(59s)";
        QTest::newRow("en date pattern") << en << "yyyy年MM月dd日" << "yyyy/MM/dd";
        QTest::newRow("en line break") << en << "请使用以下手机号码接收短信，\n以验证身份"
                                       << "Please receive SMS for verification\nof identity.";
        QTest::newRow("en line break missing") << en << "请使用以下手机号码接收短信，以验证身份"
                                               << "请使用以下手机号码接收短信，以验证身份";
        // "tc" uses neither table, so the bracket stays half-width where "cn" would give "（".
        QTest::newRow("other language consults nothing") << "tc" << "(" << "(";
        QTest::newRow("language compared exactly") << "EN" << "确定" << "确定";
    }

    void lookups()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        translateLanguage = language;
        QCOMPARE(translateText(text), expected);
    }

private:
    // Searches by number because the gap at 178 makes number and index drift apart. An unknown
    // number gives an empty string.
    QString rowSource(int row) const
    {
        for (const FixtureRow& r : rows) {
            if (r.row == row)
                return r.source;
        }
        return {};
    }

    // Kept in the order of the file, which tablesHoldTheListInOrder takes as the expected order of
    // the keys.
    QList<FixtureRow> rows;
};

QTEST_GUILESS_MAIN(TestTranslation)
#include "tst_translation.moc"
