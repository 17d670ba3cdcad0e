#include "ConfigFile.h"
#include "TestEnv.h"
#include "translation/LanguageSetup.h"
#include "translation/translateText.h"

#include <QCoreApplication>
#include <QFile>
#include <QTranslator>
#include <QtTest>

class TestTranslationLanguage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::prepare(); }

    void cleanup()
    {
        qDeleteAll(qApp->findChildren<QTranslator*>(QString(), Qt::FindDirectChildrenOnly));
        translateLanguage = QStringLiteral("cn");
    }

    void storedSetting_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("catalog");
        QTest::addColumn<QString>("sure"); // what translateText("确定") shows afterwards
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

        translateLanguage = QStringLiteral("unset");
        QCOMPARE(setup.apply(*qApp), code);
        QCOMPARE(translateLanguage, language);
        QCOMPARE(translateText(QStringLiteral("确定")), sure);

        // Exactly one translator, owned by the application, holding this language's catalogue.
        const auto translators = qApp->findChildren<QTranslator*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(translators.size(), 1);
        QCOMPARE(translators.first()->filePath(), catalog);
    }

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
        LanguageSetup::registerCatalogues();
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
        QCOMPARE(translator.translate(context.toUtf8().constData(), source.toUtf8().constData()), expected);
    }

    void simplifiedChineseCatalogueIsMagicOnly()
    {
        LanguageSetup::registerCatalogues();
        QFile f(QStringLiteral(":/Tessaly_zh_CN.qm"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray::fromHex("3cb86418caef9c95cd211cbf60a1bddd"));
    }

    void readsTheSettingsFile()
    {
        const QString path = TestEnv::root() + QStringLiteral("/Tessaly.ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Other]\nCN=US\n");
        f.close();
        ConfigFile::instance()->load(path);
        QCOMPARE(ConfigFile::instance()->value(QStringLiteral("CN")), QStringLiteral("US"));
        QCOMPARE(LanguageSetup::fromSettings().translateLanguage(), QStringLiteral("en"));
        QCOMPARE(LanguageSetup::fromSettings().languageCode(), QStringLiteral("en-US"));
    }
};

QTEST_GUILESS_MAIN(TestTranslationLanguage)
#include "tst_translationlanguage.moc"
