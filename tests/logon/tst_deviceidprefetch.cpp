// The device id is computed on a worker thread: while its disk query (lsblk, here a stand-in on PATH that
// answers only once the test opens a gate) is out, the GUI thread keeps running and a login click waits
// for the id without blocking; the login request goes out with the id as soon as it is known. A caller
// gone meanwhile gets nothing. One process, one computation: the whole sequence is one case.
#include "CaptchaDouble.h"
#include "Logon/LoginBasePage.h"
#include "Logon/LogonVerification.h"
#include "MeetEngineStandIn.h"
#include "OneTimeTokens.h"
#include "RequestTestService.h"
#include "Tools/util/DeviceInfo.h"
#include "Tools/widgets/CaptchaFactory.h"
#include "VerificationCodes.h"

#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {
const QString kLogin = QStringLiteral("/middle/auth/verify/login");
}

class TstDeviceIdPrefetch : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_env;
    QString m_gate;
    QPointer<CaptchaDouble> m_captcha;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_env.startSession(&error, true), qPrintable(error));
        QVERIFY(MeetEngineStandIn::start());
        // The page's code request is not under test: no web captcha.
        useCaptchaDoubles(m_env.service.captchaTokens(), m_captcha);
        // The disk query answers once the gate file exists.
        const QString bin = TestEnv::root() + QStringLiteral("/bin");
        QVERIFY(QDir().mkpath(bin));
        m_gate = TestEnv::root() + QStringLiteral("/gate");
        QFile lsblk(bin + QStringLiteral("/lsblk"));
        QVERIFY(lsblk.open(QIODevice::WriteOnly));
        lsblk.write(QStringLiteral("#!/bin/sh\nwhile [ ! -e '%1' ]; do sleep 0.02; done\n"
                                   "echo '{\"blockdevices\":[{\"name\":\"sda\",\"type\":\"disk\",\"serial\":\"GATED 1\"}]}'\n")
                        .arg(m_gate)
                        .toUtf8());
        lsblk.close();
        QVERIFY(lsblk.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("PATH", bin.toLocal8Bit() + ':' + qgetenv("PATH"));
    }

    void cleanupTestCase() { CaptchaFactory::setMaker({}); }

    void loginWaitsForTheIdWithoutBlocking()
    {
        LogonVerification page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QString number = QStringLiteral("13800000001");
        const VerificationCodes::Sent sent = m_env.service.codes().send(QStringLiteral("login"), number);
        QVERIFY(sent.ok);
        QTest::keyClicks(page.findChild<QLineEdit*>(QStringLiteral("lineEdit_num")), number);
        QTest::keyClicks(page.findChild<QLineEdit*>(QStringLiteral("lineEdit_pwd")), sent.code);
        // Started as the program's start starts it; the stand-in's answer waits at most 5 s before the
        // query gives up, so everything up to the gate stays short.
        DeviceInfo::prefetch();
        QString known;
        QObject listener;
        DeviceInfo::whenKnown(&listener, [&known](const QString& id) { known = id; });
        bool goneCalled = false;
        auto gone = std::make_unique<QObject>();
        DeviceInfo::whenKnown(gone.get(), [&goneCalled](const QString&) { goneCalled = true; });
        gone.reset();

        QSignalSpy navigation(&page, &LoginBasePage::pushButtonClicked);
        QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("pushButton_logOn")), Qt::LeftButton);

        // The GUI thread runs on while the id is out; nothing is sent without it.
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(10);
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 10, 10000);
        QVERIFY(known.isEmpty());
        QCOMPARE(m_env.service.requestCount(kLogin), 0);

        QFile gate(m_gate);
        QVERIFY(gate.open(QIODevice::WriteOnly));
        gate.close();
        QTRY_VERIFY_WITH_TIMEOUT(!known.isEmpty(), 10000);
        QCOMPARE(known, DeviceInfo::hashIdentity(DeviceInfo::machineIdentity()));
        QVERIFY(DeviceInfo::machineIdentity().contains("GATED1"));
        QCOMPARE(DeviceInfo::deviceId(), known);
        QTRY_COMPARE_WITH_TIMEOUT(m_env.service.requestCount(kLogin), 1, 10000);
        QCOMPARE(m_env.service.requests(kLogin).at(0).json().value(QStringLiteral("deviceId")).toString(), known);
        QTRY_VERIFY_WITH_TIMEOUT(!navigation.isEmpty(), 10000);
        QCOMPARE(navigation.at(0).at(0).toInt(), 6);
        QVERIFY(!goneCalled);
    }
};

QTEST_MAIN(TstDeviceIdPrefetch)
#include "tst_deviceidprefetch.moc"
