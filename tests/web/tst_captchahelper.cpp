// The web captcha run by the captcha helper program under a real window system: the helper is started
// per attempt, its window is taken into the captcha window, the service's token comes back over its
// output, and the helper with its web engine is gone after the attempt. A helper that is killed, never
// answers, is missing or ends at once leaves an error in the window, whose close button gives the page back.
#include "AppLog.h"
#include "DataCenter.h"
#include "LocalService.h"
#include "Logon/CaptchaWebProcess.h"
#include "OneTimeTokens.h"
#include "platform/bridge/WebEngineSetup.h"
#include "RequestTestService.h"
#include "SliderStandIn.h"
#include "TestEnv.h"
#include "Tools/widgets/WebCover.h"
#include "WebTestKit.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <csignal>
#include <memory>
#include <xcb/xcb.h>

namespace {
// A page load, the first one starting the web engine: longer than other events on a busy machine.
const int kPageLoadMs = 2 * TestWaits::kEventMs;
const QString kHelper = QStringLiteral(TESSALY_CAPTCHA_HELPER_FILE);

// The X server's view of windows, on a connection of the test's own.
class XWindows
{
public:
    XWindows() : m_connection(xcb_connect(nullptr, nullptr)) {}
    ~XWindows() { xcb_disconnect(m_connection); }

    // Whether `window` is mapped and every window above it too.
    bool viewable(xcb_window_t window) const
    {
        xcb_get_window_attributes_reply_t* reply =
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
        const bool shown = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        free(reply);
        return shown;
    }

    // Whether `ancestor` holds `window` (at any depth).
    bool holds(xcb_window_t ancestor, xcb_window_t window) const
    {
        for (xcb_window_t w = window; w != XCB_WINDOW_NONE;) {
            xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, w), nullptr);
            if (!tree)
                return false;
            w = tree->parent == tree->root ? XCB_WINDOW_NONE : tree->parent;
            free(tree);
            if (w == ancestor)
                return true;
        }
        return false;
    }

private:
    xcb_connection_t* m_connection;
};
} // namespace

class TstCaptchaHelper : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_env;
    XWindows m_x;
    QTemporaryDir m_dir;

    LocalService& service() { return m_env.service; }

    // The helper's window that `captcha` has taken in, once the X server shows it there; 0 before.
    WId shownHelperWindow(QWidget& captcha) const
    {
        if (!captcha.windowHandle())
            return 0;
        for (QWindow* child : captcha.windowHandle()->findChildren<QWindow*>()) {
            if (child->type() == Qt::ForeignWindow && m_x.holds(xcb_window_t(captcha.winId()), xcb_window_t(child->winId()))
                && m_x.viewable(xcb_window_t(child->winId())))
                return child->winId();
        }
        return 0;
    }

    // Children of this process that run `program` (not the passing forks the web engine makes of it).
    static QList<qint64> running(const QString& program)
    {
        const QString wanted = QFileInfo(program).canonicalFilePath();
        const QMap<qint64, QString> below = WebTestKit::descendants();
        QList<qint64> found;
        for (auto it = below.begin(); it != below.end(); ++it) {
            if (wanted.isEmpty() || it.value() != wanted)
                continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(it.key()));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = stat.readAll();
            const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields.at(1).toLongLong() == QCoreApplication::applicationPid())
                found << it.key();
        }
        return found;
    }

    // Whether the screen shows the slider's handle (its blue) inside `captcha`'s window: the helper's
    // page reaches the screen, not only its own window.
    static bool screenShowsHandle(QWidget& captcha)
    {
        const QRect g = captcha.frameGeometry();
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, g.x(), g.y(), g.width(), g.height()).toImage();
        const QColor handle(80, 166, 234);
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (qAbs(c.red() - handle.red()) + qAbs(c.green() - handle.green()) + qAbs(c.blue() - handle.blue()) <= 6)
                    return true;
            }
        return false;
    }

    static int processesBelow() { return WebTestKit::descendants().size(); }

    QLabel* errorOf(QWidget& captcha) const { return captcha.findChild<QLabel*>(QStringLiteral("captchaError")); }

    // A program that starts and then says nothing.
    QString silentProgram()
    {
        const QString path = m_dir.filePath(QStringLiteral("silent-helper"));
        QFile file(path);
        if (!file.exists() && file.open(QIODevice::WriteOnly)) {
            file.write("#!/bin/sh\nexec sleep 600\n");
            file.close();
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        return path;
    }

private slots:
    void initTestCase()
    {
        AppLog::open();
        QString error;
        QVERIFY2(m_env.startSession(&error, true), qPrintable(error));
        TestEnv::writeInstallation({{QStringLiteral("service/ca_bundle"), service().caFile()},
                                    {QStringLiteral("service/base_url"), service().baseUrl()},
                                    {QStringLiteral("service/web_origin"), service().baseUrl()}});
        WebEngineSetup::configure();
        DataCenter::instance()->serverInfo.serverBaseUrl = service().baseUrl();
        DataCenter::instance()->languageCode = QStringLiteral("zh-CN");
        QVERIFY(CaptchaWebProcess::canRun(kHelper));
    }

    void cleanup()
    {
        service().clearScripts();
        QTRY_COMPARE_WITH_TIMEOUT(processesBelow(), 0, 2 * TestWaits::kEventMs);
    }

    void cleanupTestCase() { service().stop(); }

    void attemptEnds_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("solved") << "solved";
        QTest::newRow("window closed") << "closed";
        QTest::newRow("window deleted") << "deleted";
    }

    // An attempt starts a helper whose window shows inside the captcha's; the token of a solved page
    // arrives as the service issued it. However the attempt ends, the helper and the web engine's
    // processes go, and no window is left modal over the page.
    void attemptEnds()
    {
        QFETCH(QString, end);
        if (end == QLatin1String("solved"))
            SliderStandIn::scriptSolved(service());
        QWidget page;
        page.resize(600, 500);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto captcha = std::make_unique<CaptchaWebProcess>(kHelper, &page);
        QSignalSpy success(captcha.get(), &CaptchaImpl::captcha_match_success);
        QSignalSpy cancel(captcha.get(), &CaptchaImpl::captcha_cancel);
        QCOMPARE(running(kHelper).size(), 0);

        captcha->startCaptcha();
        QVERIFY(captcha->isVisible());
        QTRY_COMPARE(running(kHelper).size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(shownHelperWindow(*captcha) != 0, kPageLoadMs);
        QVERIFY(!errorOf(*captcha)->isVisible());
        const auto pageLoading = [this] {
            // The web engine's processes run below the helper while its page is up.
            return service().requestCount(QStringLiteral("/slider-view")) == 1 && WebTestKit::descendants().size() > 1;
        };

        if (end == QLatin1String("solved")) {
            QVERIFY(success.wait(kPageLoadMs));
            QCOMPARE(success.size(), 1);
            QVERIFY(service().captchaTokens().consume(success.at(0).at(0).toString()));
            QVERIFY(!captcha->isVisible());
        } else if (end == QLatin1String("closed")) {
            QTRY_VERIFY_WITH_TIMEOUT(pageLoading(), kPageLoadMs);
            QTRY_VERIFY_WITH_TIMEOUT(screenShowsHandle(*captcha), kPageLoadMs);
            captcha->close();
            QCOMPARE(success.size(), 0);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(pageLoading(), kPageLoadMs);
            captcha.reset();
        }
        if (captcha) {
            // The loading cover faded out once the helper's window showed, and went: kept hidden, its gif
            // would go on stepping and holding every decoded frame for the rest of the session.
            QTRY_VERIFY_WITH_TIMEOUT(captcha->findChild<WebCover*>() == nullptr, TestWaits::kEventMs);
        }
        QCOMPARE(service().requestCount(QStringLiteral("/slider-view")), 1);
        QCOMPARE(cancel.size(), 0);
        QVERIFY(!QGuiApplication::modalWindow());
        QTRY_COMPARE_WITH_TIMEOUT(processesBelow(), 0, 2 * TestWaits::kEventMs);
        // This process never set the web engine up.
        QVERIFY(!WebEngineSetup::applied());
        service().clearRequests();
    }

    void failingHelper_data()
    {
        QTest::addColumn<QString>("helper");
        QTest::newRow("killed while shown") << "killed";
        QTest::newRow("never answers") << "silent";
        QTest::newRow("missing") << "missing";
        QTest::newRow("ends at once") << "ends";
    }

    // The window says the check could not be shown; its close button ends the attempt as a cancel and
    // the page is no longer blocked. No process is left, and the next attempt starts a helper again.
    void failingHelper()
    {
        QFETCH(QString, helper);
        QString program = kHelper;
        if (helper == QLatin1String("silent"))
            program = silentProgram();
        else if (helper == QLatin1String("missing"))
            program = m_dir.filePath(QStringLiteral("no-such-helper"));
        else if (helper == QLatin1String("ends"))
            program = QStringLiteral("/bin/true");
        QWidget page;
        page.resize(600, 500);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        CaptchaWebProcess captcha(program, &page);
        QSignalSpy success(&captcha, &CaptchaImpl::captcha_match_success);
        QSignalSpy cancel(&captcha, &CaptchaImpl::captcha_cancel);
        const int errorsBefore = AppLog::count(QStringLiteral("captcha page not available"));

        captcha.startCaptcha();
        QVERIFY(captcha.isVisible());
        if (helper == QLatin1String("killed")) {
            QTRY_VERIFY_WITH_TIMEOUT(shownHelperWindow(captcha) != 0, kPageLoadMs);
            const QList<qint64> helpers = running(kHelper);
            QCOMPARE(helpers.size(), 1);
            QCOMPARE(::kill(pid_t(helpers.first()), SIGKILL), 0);
        }
        QTRY_VERIFY_WITH_TIMEOUT(errorOf(captcha)->isVisible(), CaptchaWebProcess::kAnswerLimitMs + TestWaits::kEventMs);
        QVERIFY(!errorOf(captcha)->text().isEmpty());
        QCOMPARE(shownHelperWindow(captcha), WId(0));
        QVERIFY(AppLog::count(QStringLiteral("captcha page not available")) > errorsBefore);
        QTRY_COMPARE_WITH_TIMEOUT(processesBelow(), 0, 2 * TestWaits::kEventMs);
        QCOMPARE(QGuiApplication::modalWindow(), captcha.windowHandle());

        auto* close = captcha.findChild<QPushButton*>(QStringLiteral("captchaClose"));
        QVERIFY(close && close->isVisible());
        QTest::mouseClick(close, Qt::LeftButton);
        QCOMPARE(cancel.size(), 1);
        QCOMPARE(success.size(), 0);
        QVERIFY(!captcha.isVisible());
        QVERIFY(!QGuiApplication::modalWindow());

        if (program == kHelper) {
            captcha.startCaptcha();
            QVERIFY(!errorOf(captcha)->isVisible());
            QTRY_VERIFY_WITH_TIMEOUT(shownHelperWindow(captcha) != 0, kPageLoadMs);
            captcha.close();
        }
    }
};

int main(int argc, char** argv)
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    TstCaptchaHelper test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_captchahelper.moc"
