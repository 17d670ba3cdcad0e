/*
 * Follows a stored language setting through LanguageSetup to the texts that are shown. Applying a
 * setup changes two things: the global translateLanguage, which translateText reads, and the
 * translator installed in the application, which Qt's own translate uses. The tests check both,
 * and also load the catalogues directly, which needs registerCatalogues first. As both effects
 * outlive the setup object, cleanup undoes them after every data row.
 */
#include "ConfigFile.h"
#include "TestEnv.h"
#include "Tools/util/DateTime.h"
#include "translation/LanguageSetup.h"
#include "translation/translateText.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <QTranslator>

class TestTranslationLanguage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::prepare(); }

    void cleanup()
    {
        // Deleting a QTranslator also removes it from the application. With none left over, the
        // single translator that storedSetting finds can only come from its own apply call.
        qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>(QString(), Qt::FindDirectChildrenOnly));
        translateLanguage = QStringLiteral("cn");
    }

    // The setting is compared exactly: "US" and "TC" select their languages, while lower case, a
    // leading space, an empty or an unknown value all end in simplified Chinese.
    void storedSetting_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("catalog");
        QTest::addColumn<QString>("sure"); // what translateText("确定") shows afterwards
        // Traditional Chinese differs only in code and catalogue. Its table language stays "cn",
        // so translateText still shows the simplified "确定".
        QTest::newRow("TC") << "TC" << "cn" << "zh-TW" << ":/Tessaly_zh_TC.qm" << "确定";
        QTest::newRow("US") << "US" << "en" << "en-US" << ":/Tessaly_en_US.qm" << "Sure";
        QTest::newRow("lower-case us") << "us" << "cn" << "zh-CN" << ":/Tessaly_zh_CN.qm" << "确定";
        QTest::newRow("lower-case tc") << "tc" << "cn" << "zh-CN" << ":/Tessaly_zh_CN.qm" << "确定";
        QTest::newRow("CN") << "CN" << "cn" << "zh-CN" << ":/Tessaly_zh_CN.qm" << "确定";
        QTest::newRow("empty") << "" << "cn" << "zh-CN" << ":/Tessaly_zh_CN.qm" << "确定";
        QTest::newRow("padded US") << " US" << "cn" << "zh-CN" << ":/Tessaly_zh_CN.qm" << "确定";
        QTest::newRow("other") << "fr" << "cn" << "zh-CN" << ":/Tessaly_zh_CN.qm" << "确定";
    }

    void storedSetting()
    {
        QFETCH(QString, stored);
        QFETCH(QString, language);
        QFETCH(QString, code);
        QFETCH(QString, catalog);
        QFETCH(QString, sure);

        const LanguageSetup setup(stored);
        QCOMPARE(setup.translateLanguage(), language);
        QCOMPARE(setup.languageCode(), code);
        QCOMPARE(setup.catalogPath(), catalog);

        // A value no setup produces, so the check below sees what apply wrote. The "cn" left by
        // cleanup would let most rows pass even if apply wrote nothing.
        translateLanguage = QStringLiteral("unset");
        QCOMPARE(setup.apply(*QCoreApplication::instance()), code);
        QCOMPARE(translateLanguage, language);
        QCOMPARE(translateText(QStringLiteral("确定")), sure);

        // Exactly one translator, owned by the application, holding this language's catalogue.
        const auto translators = QCoreApplication::instance()->findChildren<QTranslator*>(QString(), Qt::FindDirectChildrenOnly);
        // Must come before first(), which may not be called on an empty list.
        QCOMPARE(translators.size(), 1);
        QCOMPARE(translators.first()->filePath(), catalog);
    }

    // The expected language is the one stored inside the catalogue, not the one in its name: the
    // file named zh_TC reports zh_TW, and the simplified one reports none.
    void catalogues_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << ":/Tessaly_en_US.qm" << "en_US";
        QTest::newRow("tc") << ":/Tessaly_zh_TC.qm" << "zh_TW";
        QTest::newRow("cn") << ":/Tessaly_zh_CN.qm" << "";
    }

    void catalogues()
    {
        QFETCH(QString, path);
        QFETCH(QString, language);
        // Makes the ":/" paths available without applying a language, so no translator is
        // installed in the application.
        LanguageSetup::registerCatalogues();
        // Checked apart from load, because QTranslator also tries shortened file names, and its
        // success alone would not prove that this very file exists.
        QVERIFY(QFile::exists(path));
        QTranslator translator;
        QVERIFY(translator.load(path, QString(), QString(), QString()));
        QCOMPARE(translator.language(), language);
    }

    void catalogueMessages_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en duration") << ":/Tessaly_en_US.qm" << "DateTime" << "%1小时%2分钟" << "%1Hour%2Minutes";
        QTest::newRow("en weekday") << ":/Tessaly_en_US.qm" << "Utils" << "星期日" << "Sunday";
        QTest::newRow("tc download") << ":/Tessaly_zh_TC.qm" << "Downloader" << "保存文件" << "儲存檔案";
        // The text exists under "Utils" but not under this context. A QTranslator answers an
        // unknown message with an empty string; falling back to the source is left to
        // QCoreApplication::translate.
        QTest::newRow("en unknown context") << ":/Tessaly_en_US.qm" << "Nowhere" << "星期日" << "";
    }

    void catalogueMessages()
    {
        QFETCH(QString, path);
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, expected);
        LanguageSetup::registerCatalogues();
        QTranslator translator;
        QVERIFY(translator.load(path, QString(), QString(), QString()));
        // The temporary byte arrays live until the call has returned, so both pointers stay valid
        // during it.
        QCOMPARE(translator.translate(context.toUtf8().constData(), source.toUtf8().constData()), expected);
    }

    // What the user sees under each language, for the texts whose wording the design fixes.
    void shownTexts_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("shown");
        // Shared by the US and TC rows, so both look up exactly the same source.
        const QString share = QStringLiteral("该会议无法发起共享，建议发起人升级为企业版即可解锁功能，让协作更高效");
        const QString scan = QStringLiteral("请使用手机端「Tessaly」扫码入会");
        QTest::newRow("US session-ended button") << "US" << "HttpRequrest" << "确定" << "Sure";
        QTest::newRow("US share refused") << "US" << "DataCenter" << share
                                          << "Sharing is not available in this meeting. The organizer can unlock it by "
                                             "upgrading to the Enterprise edition for more efficient collaboration";
        QTest::newRow("US download done") << "US" << "Downloader" << "下载成功完成" << "The download completed successfully";
        QTest::newRow("US download unsaved") << "US" << "Downloader" << "无法存储下载的文件" << "Downloaded files cannot be saved";
        QTest::newRow("US scan hint") << "US" << "Utils" << scan << "Scan QR code via \"Tessaly\" (APP) to join.";
        QTest::newRow("TC session-ended button") << "TC" << "HttpRequrest" << "确定" << "確定";
        QTest::newRow("TC share refused") << "TC" << "DataCenter" << share
                                          << "該會議無法發起共享，建議發起人升級為企業版即可解鎖功能，讓協作更高效";
        QTest::newRow("TC scan hint") << "TC" << "Utils" << scan << "請使用手機端「Tessaly」掃碼入會";
        // The simplified catalogue has no messages, so Qt returns the source text.
        QTest::newRow("CN shows the source") << "CN" << "HttpRequrest" << "确定" << "确定";
    }
    void shownTexts()
    {
        QFETCH(QString, stored);
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, shown);
        // The setup is a temporary; its effect remains because the application owns the
        // translator. It has to be applied before the lookup.
        LanguageSetup(stored).apply(*QCoreApplication::instance());
        QCOMPARE(QCoreApplication::translate(context.toUtf8().constData(), source.toUtf8().constData()), shown);
    }

    // Durations in English read "%1Hour%2Minutes"; traditional Chinese keeps the source texts.
    void durations_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("shown");
        // 3660 seconds are 3600 for one hour and 60 for one minute.
        QTest::newRow("US hours and minutes") << "US" << qint64(3660) << "1Hour1Minutes";
        // A whole number of hours drops the minutes part: 7200 seconds give "2Hour", not
        // "2Hour0Minutes".
        QTest::newRow("US hours") << "US" << qint64(7200) << "2Hour";
        // Below one hour only minutes are shown, and started minutes do not count: 59 seconds give
        // 0.
        QTest::newRow("US minutes") << "US" << qint64(59) << "0Minutes";
        QTest::newRow("TC hours and minutes") << "TC" << qint64(3660) << "1小时1分钟";
        QTest::newRow("TC hours") << "TC" << qint64(3600) << "1小时";
        QTest::newRow("TC minutes") << "TC" << qint64(120) << "2分钟";
        QTest::newRow("CN hours and minutes") << "CN" << qint64(3660) << "1小时1分钟";
    }
    void durations()
    {
        QFETCH(QString, stored);
        QFETCH(qint64, seconds);
        QFETCH(QString, shown);
        LanguageSetup(stored).apply(*QCoreApplication::instance());
        // The text is built from the translator installed at the time of the call, hence apply
        // comes first.
        QCOMPARE(DateTime::durationText(seconds), shown);
    }

    // Compares the whole file, so a single added message would fail. This is why the other tests
    // expect no language from this catalogue and see the source texts under "CN".
    void simplifiedChineseCatalogueIsMagicOnly()
    {
        LanguageSetup::registerCatalogues();
        QFile f(QStringLiteral(":/Tessaly_zh_CN.qm"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray::fromHex("3cb86418caef9c95cd211cbf60a1bddd"));
    }

    // Covers the way from the file to the setup: the key CN in the group Other holds "US", and the
    // setup made from it gives "en" and "en-US". Nothing is applied, so translateLanguage stays as
    // it was.
    void readsTheSettingsFile()
    {
        const QString path = TestEnv::root() + QStringLiteral("/Tessaly.ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Other]\nCN=US\n");
        // Flushes the text to disk; load opens the file by its path and could otherwise find it
        // empty.
        f.close();
        // Fills the shared ConfigFile instance, from which fromSettings then takes the value.
        ConfigFile::instance()->load(path);
        QCOMPARE(ConfigFile::instance()->value(QStringLiteral("CN")), QStringLiteral("US"));
        QCOMPARE(LanguageSetup::fromSettings().translateLanguage(), QStringLiteral("en"));
        QCOMPARE(LanguageSetup::fromSettings().languageCode(), QStringLiteral("en-US"));
    }
};

// Creates the QCoreApplication that the tests install translators into; no display is needed.
QTEST_GUILESS_MAIN(TestTranslationLanguage)
#include "tst_translationlanguage.moc"
