#include "InstallationSettings.h"
#include "TestEnv.h"

#include <QtTest>

class TestInstallationSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::prepare(); }

    void readsValuesAndHex()
    {
        TestEnv::writeInstallation({{QStringLiteral("service/base_url"), QStringLiteral("https://127.0.0.1:9")},
                                    {QStringLiteral("x/odd"), QStringLiteral("abc")},
                                    {QStringLiteral("x/nothex"), QStringLiteral("zz")}});
        auto* s = InstallationSettings::instance();
        QCOMPARE(s->value(QStringLiteral("service/base_url")), QStringLiteral("https://127.0.0.1:9"));
        QCOMPARE(s->hexValue(QStringLiteral("log/key")).size(), 32);
        QCOMPARE(s->hexValue(QStringLiteral("log/iv")).size(), 12);
        QVERIFY(s->hexValue(QStringLiteral("x/odd")).isEmpty());
        QVERIFY(s->hexValue(QStringLiteral("x/nothex")).isEmpty());
        QCOMPARE(s->value(QStringLiteral("missing/key"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    }

    void missingFileGivesDefaults()
    {
        auto* s = InstallationSettings::instance();
        QVERIFY(!s->load(TestEnv::root() + QStringLiteral("/no-such.ini")));
        QVERIFY(!s->contains(QStringLiteral("log/key")));
        QCOMPARE(s->value(QStringLiteral("log/key"), QStringLiteral("d")), QStringLiteral("d"));
        TestEnv::writeInstallation();
    }
};

QTEST_GUILESS_MAIN(TestInstallationSettings)
#include "tst_installationsettings.moc"
