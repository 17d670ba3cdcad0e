// The landing page through QTest input (offscreen): consent before every method, the overlay's answer,
// the double-click guard, the registration link, the settings button, the logout reset, and the consent
// links (exact addresses, three- and four-part versions, a click reaching the browser opener).
#include "DataCenter.h"
#include "LocalService.h"
#include "Logon/ClickableLabel.h"
#include "Logon/LoginMain.h"
#include "Logon/LoginPrivacy.h"
#include "Logon/LoginQRCode.h"
#include "ProgramCalls.h"
#include "RequestTestService.h"
#include "Settings/Settings.h"
#include "Settings/SettingsNetworkProxy.h"
#include "SettingsWindowView.h"
#include "StandInCalls.h"
#include "TestEnv.h"
#include "Tools/widgets/CheckBox.h"
#include "Find.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QString kBase = QStringLiteral("https://meet.example.test");

QStringList hrefs(const QString& html)
{
    QStringList links;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("href=\"([^\"]*)\"")).globalMatch(html);
    while (it.hasNext())
        links << it.next().captured(1);
    return links;
}

const QString kQrCodePath = QStringLiteral("/middle/auth/v2/qr/scan/getQrCode");

} // namespace

class TstLoginMain : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_env; // the QR-code page's requests go here
    std::unique_ptr<LoginMain> m_page;
    std::unique_ptr<QSignalSpy> m_codes;
    ProgramCalls m_programs;

    template <class T = QWidget>
    T* child(const QString& name) const
    {
        T* w = m_page->findChild<T*>(name);
        if (!w)
            qWarning() << "no child" << name;
        return w;
    }
    CheckBox* box() const { return child<CheckBox>(QStringLiteral("checkbox_privacy")); }
    LoginPrivacy* overlay() const { return m_page->findChild<LoginPrivacy*>(); }
    QList<int> emitted() const
    {
        QList<int> codes;
        for (const QList<QVariant>& args : *m_codes)
            codes << args.at(0).toInt();
        return codes;
    }

    void tick() { QTest::mouseClick(Find::child<QPushButton>(box(), QStringLiteral("btn_check_box")), Qt::LeftButton); }

    // Runs the method as the user starts it: a button click or a left press on the registration link.
    void press(const QString& method)
    {
        if (method == QLatin1String("label_register"))
            QTest::mousePress(child(method), Qt::LeftButton);
        else
            QTest::mouseClick(child<QPushButton>(method), Qt::LeftButton);
    }

    // Clicks across the label until one of its links reaches the opener; the address opened, or empty.
    QString clickFirstLink(QLabel* label)
    {
        const int before = m_programs.openedUrls().size();
        for (int y = 1; y < label->height(); y += 3) {
            for (int x = 1; x < label->width(); x += 3) {
                QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(x, y));
                if (m_programs.openedUrls().size() > before)
                    return m_programs.openedUrls().last().toString();
            }
        }
        return QString();
    }

    // QR-code logins started: the code requests the service received.
    int qrStarts() const { return m_env.service.requestCount(kQrCodePath); }

    // The page's links are made with `linkBase`; its requests go to the local service.
    void makePage(const QString& linkBase = kBase)
    {
        DataCenter::instance()->serverInfo.serverBaseUrl = linkBase;
        m_page = std::make_unique<LoginMain>();
        DataCenter::instance()->serverInfo.serverBaseUrl = m_env.service.baseUrl();
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        m_codes = std::make_unique<QSignalSpy>(m_page.get(), &LoginBasePage::pushButtonClicked);
    }

private slots:
    void initTestCase()
    {
        StandInCalls::setRecording(true);
        QString error;
        QVERIFY2(m_env.startSession(&error), qPrintable(error));
    }
    void cleanupTestCase() {}

    void init()
    {
        DataCenter::instance()->serverInfo.clientVersion = QStringLiteral("2.4.2");
        StandInCalls::clear();
        m_env.service.clearRequests();
        m_programs.clear();
        makePage();
    }
    void cleanup()
    {
        m_codes.reset();
        m_page.reset();
    }

    void texts()
    {
        QCOMPARE(child<QLabel>(QStringLiteral("label_app_version"))->text(), QStringLiteral("V2.4.2"));
        QCOMPARE(child<QPushButton>(QStringLiteral("btn_qrcode"))->text(), QStringLiteral("扫码登录"));
        QCOMPARE(child<QLabel>(QStringLiteral("label_register"))->text(), QStringLiteral("注册"));
        QCOMPARE(child<QLabel>(QStringLiteral("label_security_tips"))->text(),
                 QStringLiteral("严禁上传、传输、存储、处理带有\"绝密\"、\"机密\"、\"秘密\"关键词的涉密文件"));
        QCOMPARE(box()->size(), QSize(21, 29));
        QVERIFY(!overlay()->isVisible());
        QCOMPARE(overlay()->size(), m_page->size());
        QCOMPARE(m_page->pendingMethod(), int(LoginMain::NoMethod));
    }

    void methods_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("pending");
        QTest::addColumn<int>("code"); // navigation code, or 0 for the QR-code login on this page
        QTest::addColumn<QString>("guarded");
        QTest::newRow("QR code") << "btn_qrcode" << int(LoginMain::QrCode) << 0 << "btn_qrcode";
        QTest::newRow("SMS code") << "btn_smscode" << int(LoginMain::SmsCode) << 2 << "btn_smscode";
        QTest::newRow("SIM") << "btn_sim" << int(LoginMain::Sim) << 3 << "btn_sim";
        // The link has no disabled look: the SMS-code button is the one held.
        QTest::newRow("registration") << "label_register" << int(LoginMain::Register) << 5 << "btn_smscode";
    }

    // Without consent the overlay shows and nothing runs; declining changes nothing; agreeing ticks the
    // box and runs the method once.
    void methods()
    {
        QFETCH(QString, control);
        QFETCH(int, pending);
        QFETCH(int, code);
        QFETCH(QString, guarded);
        auto ran = [&] { return code == 0 ? qrStarts() : emitted().count(code); };

        press(control);
        QVERIFY(overlay()->isVisible());
        QCOMPARE(m_page->pendingMethod(), pending);
        QCOMPARE(ran(), 0);
        QVERIFY(emitted().isEmpty());

        QSignalSpy answers(overlay(), &LoginPrivacy::allowPrivccy);
        QTest::mouseClick(overlay()->findChild<QPushButton*>(QStringLiteral("btn_cancel")), Qt::LeftButton);
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers.at(0).at(0).toBool(), false);
        QVERIFY(!overlay()->isVisible());
        QCOMPARE(box()->state(), int(CheckBox::Unchecked));
        QCOMPARE(m_page->pendingMethod(), int(LoginMain::NoMethod));
        QTest::qWait(200); // a code request would have reached the service by now
        QCOMPARE(ran(), 0);
        QVERIFY(child(guarded)->isEnabled());

        press(control);
        QVERIFY(overlay()->isVisible());
        QTest::mouseClick(overlay()->findChild<QPushButton*>(QStringLiteral("btn_ok")), Qt::LeftButton);
        QCOMPARE(answers.size(), 2);
        QCOMPARE(answers.at(1).at(0).toBool(), true);
        QVERIFY(!overlay()->isVisible());
        QCOMPARE(box()->state(), int(CheckBox::Checked));
        QCOMPARE(m_page->pendingMethod(), int(LoginMain::NoMethod));
        // The guard starts with the run, before a code request has reached the service.
        QVERIFY(!child(guarded)->isEnabled());
        QTRY_COMPARE(ran(), 1);
        QCOMPARE(emitted().size(), code == 0 ? 0 : 1);
        QTRY_VERIFY_WITH_TIMEOUT(child(guarded)->isEnabled(), TestWaits::kEventMs);
    }

    // With consent a method runs at once; a second press within 500 ms does nothing.
    void doublePress_data() { methods_data(); }
    void doublePress()
    {
        QFETCH(QString, control);
        QFETCH(int, code);
        QFETCH(QString, guarded);
        auto ran = [&] { return code == 0 ? qrStarts() : emitted().count(code); };
        tick();
        QCOMPARE(box()->state(), int(CheckBox::Checked));
        press(control);
        QVERIFY(!overlay()->isVisible());
        // The second press at once, well within the guard however slow the machine.
        if (control != QLatin1String("label_register"))
            press(control);
        QTRY_COMPARE(ran(), 1);
        QTest::qWait(200);
        QCOMPARE(ran(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(child(guarded)->isEnabled(), TestWaits::kEventMs);
        press(control);
        QTRY_COMPARE(ran(), 2);
    }

    // The more-methods page starts the QR-code login through the page; it asks for consent the same way.
    void startQrLogin()
    {
        m_page->startQrLogin();
        QVERIFY(overlay()->isVisible());
        QTest::qWait(200);
        QCOMPARE(qrStarts(), 0);
        QTest::mouseClick(overlay()->findChild<QPushButton*>(QStringLiteral("btn_ok")), Qt::LeftButton);
        QTRY_COMPARE(qrStarts(), 1);
    }

    void rightPressOnRegister()
    {
        for (bool consent : {false, true}) {
            if (consent)
                tick();
            QTest::mousePress(child(QStringLiteral("label_register")), Qt::RightButton);
            QVERIFY(emitted().isEmpty());
            QVERIFY(!overlay()->isVisible());
            QVERIFY(child(QStringLiteral("btn_smscode"))->isEnabled());
        }
    }

    void settingsWithOrWithoutConsent()
    {
        QPushButton* settings = child<QPushButton>(QStringLiteral("pushButton_settings"));
        QTest::mouseClick(settings, Qt::LeftButton);
        QVERIFY(!overlay()->isVisible());
        // Nobody is logged in: the proxy page alone.
        QVERIFY(Settings::instance()->isVisible());
        QCOMPARE(SettingsWindowView::offeredTabs(), QStringList{"网络代理"});
        QCOMPARE(SettingsWindowView::currentPage(), Settings::instance()->proxyPage());
        Settings::instance()->hide();
        tick();
        QTest::mouseClick(settings, Qt::LeftButton);
        QVERIFY(Settings::instance()->isVisible());
        QCOMPARE(SettingsWindowView::currentPage(), Settings::instance()->proxyPage());
        Settings::instance()->hide();
        QVERIFY(emitted().isEmpty());
    }

    void logoutUnticks()
    {
        tick();
        QCOMPARE(box()->state(), int(CheckBox::Checked));
        emit DataCenter::instance()->logoutClosePopWindow();
        QCOMPARE(box()->state(), int(CheckBox::Unchecked));
        press(QStringLiteral("btn_sim"));
        QVERIFY(overlay()->isVisible());
        emit DataCenter::instance()->logoutClosePopWindow();
        QCOMPARE(m_page->pendingMethod(), int(LoginMain::NoMethod));
    }

    // A QR-code login that succeeds closes the login window.
    void qrSuccessCloses()
    {
        LoginQRCode* qr = m_page->findChild<LoginQRCode*>();
        QVERIFY(qr);
        QVERIFY(!qr->isVisible());
        emit qr->loginSuccess();
        QCOMPARE(emitted(), QList<int>{6});
    }

    void links_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("query");
        QTest::newRow("three parts") << "2.4.2" << "";
        QTest::newRow("four parts") << "2.4.2.7" << "?xlocation=GRAY";
    }

    void links()
    {
        QFETCH(QString, version);
        QFETCH(QString, query);
        DataCenter::instance()->serverInfo.clientVersion = version;
        makePage();
        const QStringList expected{kBase + QStringLiteral("/license") + query, kBase + QStringLiteral("/privacy") + query,
                                   kBase + QStringLiteral("/auth") + query, kBase + QStringLiteral("/minorsPrivacy") + query};
        const QString consent = child<QLabel>(QStringLiteral("label_privacy"))->text();
        QVERIFY(consent.startsWith(QStringLiteral("我已阅读并同意")));
        QCOMPARE(hrefs(consent), expected);
        const QString prompt = overlay()->findChild<QLabel*>(QStringLiteral("label"))->text();
        QVERIFY(prompt.startsWith(QStringLiteral("请阅读并同意")));
        QVERIFY(prompt.endsWith(QStringLiteral("后进行登录或注册")));
        QCOMPARE(hrefs(prompt), expected);
        QCOMPARE(child<QLabel>(QStringLiteral("label_app_version"))->text(), QStringLiteral("V") + version);
    }

    // The consent links lead to pages of the local service, with and without the query; fetched by
    // Python's own HTTPS client trusting the service's test CA.
    void linksOpenServicePages_data() { links_data(); }
    void linksOpenServicePages()
    {
        QFETCH(QString, version);
        LocalService service;
        QString error;
        QVERIFY2(service.start(&error), qPrintable(error));
        DataCenter::instance()->serverInfo.clientVersion = version;
        makePage(service.baseUrl());
        const QStringList links = hrefs(child<QLabel>(QStringLiteral("label_privacy"))->text());
        QCOMPARE(links.size(), 4);
        const QString script = QStringLiteral(
            "import ssl, sys, urllib.request\n"
            "ctx = ssl.create_default_context(cafile=sys.argv[1])\n"
            "for url in sys.argv[2:]:\n"
            "    with urllib.request.urlopen(url, context=ctx, timeout=20) as r:\n"
            "        body = r.read().decode('utf-8')\n"
            "        title = body.split('<title>')[1].split('</title>')[0]\n"
            "        print(r.status, r.headers.get_content_type(), title)\n");
        QByteArray out, err;
        QCOMPARE(TestEnv::runPython(QStringList{QStringLiteral("-c"), script, service.caFile()} + links, &out, &err), 0);
        QCOMPARE(QString::fromUtf8(out).trimmed().split(QLatin1Char('\n')),
                 (QStringList{QStringLiteral("200 text/html 服务协议 Terms of Service"),
                              QStringLiteral("200 text/html 隐私政策 Privacy Policy"),
                              QStringLiteral("200 text/html 登录认证协议 Login Authentication Agreement"),
                              QStringLiteral("200 text/html 未成年人隐私 Minors' Privacy")}));
        QCOMPARE(service.requests(QStringLiteral("/license")).size(), 1);
    }

    // Clicking a link of either label reaches the browser opener; only web addresses get that far.
    void linkClicks()
    {
        auto* consent = child<ClickableLabel>(QStringLiteral("label_privacy"));
        QCOMPARE(clickFirstLink(consent), kBase + QStringLiteral("/license"));
        QCOMPARE(m_programs.openedUrls().size(), 1);

        press(QStringLiteral("btn_sim"));
        auto* prompt = overlay()->findChild<QLabel*>(QStringLiteral("label"));
        QCOMPARE(clickFirstLink(prompt), kBase + QStringLiteral("/license"));
        QCOMPARE(m_programs.openedUrls().size(), 2);
        // Opening a link leaves the overlay up.
        QVERIFY(overlay()->isVisible());

        emit consent->linkActivated(QStringLiteral("file:///etc/passwd"));
        emit prompt->linkActivated(QStringLiteral("javascript:alert(1)"));
        QCOMPARE(m_programs.openedUrls().size(), 2);
    }
};

QTEST_MAIN(TstLoginMain)
#include "tst_loginmain.moc"
