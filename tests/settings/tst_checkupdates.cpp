// The update dialog against the local service over TLS: what each route shows for each kind of answer
// and each ignore state, its buttons, and when a later check of the login screen may ask again.
#include "ConfigFile.h"
#include "DataCenter.h"
#include "Find.h"
#include "IM/NetworkStatusListener.h"
#include "LoggedInFixture.h"
#include "Main/MainWindow.h"
#include "Main/Tessaly.h"
#include "Settings/AboutUs.h"
#include "Settings/CheckUpdates.h"
#include "Settings/DownloadNewVersion.h"
#include "ShownToUser.h"
#include "StaticFiles.h"
#include "Tools/net/HttpRequrest.h"
#include "UpdatePackage.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {
const QString kUpdate = QStringLiteral("/middle/sys/env/client/update");
const QString kIgnoredKey = QStringLiteral("General/ignore_option_upadteapp");
const QString kMobile = QStringLiteral("13800000001");

// The five ways an update answer reaches the dialog.
enum Route { LoginAnswer, LoginScreen, Notice, Listener, AboutPage };
// What the user ignored before the answer comes.
enum Ignore { NothingIgnored, VersionStored, IgnoredThisRun };

QJsonObject answerWith(const QJsonValue& appCode, const QString& notes)
{
    QJsonObject answer{{QStringLiteral("version"), QStringLiteral("2.5.0")},
                       {QStringLiteral("versionDescription"), notes},
                       {QStringLiteral("url"), UpdatePackage::path()},
                       {QStringLiteral("md5"), QString(32, QLatin1Char('0'))}};
    if (!appCode.isUndefined())
        answer.insert(QStringLiteral("appCode"), appCode);
    return answer;
}

HttpRequrest* requesterOf(QObject* owner) { return owner ? owner->findChild<HttpRequrest*>(QString(), Qt::FindDirectChildrenOnly) : nullptr; }
} // namespace

Q_DECLARE_METATYPE(Route)
Q_DECLARE_METATYPE(Ignore)

class TstCheckUpdates : public QObject
{
    Q_OBJECT
private:
    LoggedInFixture m_fx;
    int m_ends = 0;

    LocalService& service() { return m_fx.service.service; }
    static DataCenter* dc() { return DataCenter::instance(); }
    CheckUpdates* dialog() const { return CheckUpdates::instance(); }
    AboutUs* about() const { return m_fx.window->homePage()->aboutUs(); }

    void serve(const QJsonObject& answer) { service().data().setSection(QStringLiteral("update"), answer); }

    // The texts of the dialog's visible buttons, left to right.
    QStringList shownButtons() const
    {
        QStringList texts;
        for (const char* name : {"pushButton_exit", "pushButton_overlook", "pushButton_update"}) {
            auto* button = Find::child<QPushButton>(dialog(), QLatin1String(name));
            if (button && button->isVisible())
                texts << button->text();
        }
        return texts;
    }

    // Waits until the update request has reached the service and its answer has been handled by `owner`.
    void answered(int before, QObject* owner)
    {
        QTRY_VERIFY(service().requestCount(kUpdate) > before);
        HttpRequrest* requester = requesterOf(owner);
        QVERIFY(requester);
        QTRY_COMPARE(requester->pendingCount(), 0);
    }

    // Hands `answer` to the dialog by `route`, as the running program does.
    void deliver(Route route, const QJsonObject& answer)
    {
        const int before = service().requestCount(kUpdate);
        switch (route) {
        case LoginAnswer:
            QVERIFY(service().data().updateAccount(kMobile, {{QStringLiteral("versionInfo"), answer}}));
            m_fx.user.versionInfo = LoginVersionInfo(); // a new login's record
            m_fx.logIn(kMobile);
            m_fx.window->switchToHome(false);
            break;
        case LoginScreen:
            serve(answer);
            dialog()->checkApp(false);
            answered(before, dialog());
            break;
        case Notice:
            serve(answer);
            dc()->requestUpdateCheck();
            answered(before, dc());
            break;
        case Listener:
            serve(answer);
            NetworkStatusListener::instance()->setSilent(false);
            NetworkStatusListener::instance()->OnConnectSuccess();
            answered(before, NetworkStatusListener::instance());
            break;
        case AboutPage:
            serve(answer);
            about()->show();
            QVERIFY(QTest::qWaitForWindowExposed(about()));
            // Held off for a moment after the last press, against double clicks.
            QTRY_VERIFY(Find::child<QWidget>(about(), QStringLiteral("pushButton_update"))->isEnabled());
            QVERIFY(Find::click(about(), QStringLiteral("pushButton_update")));
            QVERIFY(!about()->isVisible());
            answered(before, dialog());
            break;
        }
    }

    void ignore(Ignore state)
    {
        ConfigFile::instance()->remove(kIgnoredKey);
        dc()->serverInfo.optionalUpdateIgnored = false;
        if (state == VersionStored)
            ConfigFile::instance()->setValue(kIgnoredKey, QStringLiteral("2.5.0"));
        else if (state == IgnoredThisRun)
            dc()->serverInfo.optionalUpdateIgnored = true;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_fx.start(&error), qPrintable(error));
        m_fx.processEnd = [this] { ++m_ends; };
        ConfigFile::instance()->setValue(QStringLiteral("version"), QStringLiteral("2.4.2")); // no first-run guide
        m_fx.logIn(kMobile);
        service().files().addFile(UpdatePackage::path(), UpdatePackage::bytes(64 * 1024));
    }

    void cleanup()
    {
        if (dialog()->isVisible())
            dialog()->hide();
        about()->hide();
        ShownToUser::clear();
        ignore(NothingIgnored);
        dc()->updateRunning = false;
        dc()->forcedUpdate = false;
        service().clearScripts();
    }

    void cleanupTestCase() { m_fx.stop(); }

    // Each route with each kind of answer and each ignore state: whether the dialog opens, and how.
    void routes_data()
    {
        QTest::addColumn<Route>("route");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<Ignore>("ignore");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("height");
        QTest::addColumn<QStringList>("buttons");

        const QString offered = QStringLiteral("发现新版本 V2.5.0");
        const QString upToDate = QStringLiteral("当前版本 V2.4.2 已是最新版本");
        const QString notes = QStringLiteral("修复了若干问题");
        const QStringList optional{QStringLiteral("忽略该版本"), QStringLiteral("更新")};
        const QStringList forced{QStringLiteral("退出"), QStringLiteral("更新")};
        // The routes that show each answer, by ignore state (nothing, stored, this run), as letters:
        // L login answer, S login screen, N notice (quiet), I IM listener, A about page.
        struct Kind
        {
            const char* name;
            QJsonObject answer;
            const char* shownBy[3];
            QString label;
            int height;
            QStringList buttons;
        };
        const Kind kinds[] = {
            {"optional", answerWith(1, notes), {"LSIA", "A", "A"}, offered, 422, optional},
            {"up to date", answerWith(2, notes), {"A", "A", "A"}, upToDate, 290, {QStringLiteral("确定")}},
            {"forced 0 without notes", answerWith(0, QString()), {"LSNIA", "LSNIA", "LSNIA"}, offered, 290, forced},
            {"forced 3", answerWith(3, notes), {"LSNIA", "LSNIA", "LSNIA"}, offered, 422, forced},
            {"missing code", answerWith(QJsonValue::Undefined, notes), {"", "", ""}, QString(), 0, {}},
            {"text code", answerWith(QStringLiteral("abc"), notes), {"", "", ""}, QString(), 0, {}},
        };
        const struct { Route route; char letter; const char* name; } routes[] = {
            {LoginAnswer, 'L', "login answer"}, {LoginScreen, 'S', "login screen"}, {Notice, 'N', "notice"},
            {Listener, 'I', "IM listener"}, {AboutPage, 'A', "about page"}};
        const char* ignoreNames[] = {"nothing ignored", "version stored", "ignored this run"};
        for (const Kind& kind : kinds) {
            for (int i = 0; i < 3; ++i) {
                for (const auto& r : routes) {
                    const bool shown = QByteArray(kind.shownBy[i]).contains(r.letter);
                    QTest::addRow("%s, %s, %s", r.name, kind.name, ignoreNames[i])
                        << r.route << kind.answer << Ignore(i) << shown << kind.label << kind.height << kind.buttons;
                }
            }
        }
    }

    void routes()
    {
        QFETCH(Route, route);
        QFETCH(QJsonObject, answer);
        QFETCH(Ignore, ignore);
        QFETCH(bool, shown);
        QFETCH(QString, label);
        QFETCH(int, height);
        QFETCH(QStringList, buttons);
        this->ignore(ignore);
        deliver(route, answer);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(dialog()->isVisible(), shown);
        QCOMPARE(dc()->forcedUpdate, shown && buttons.contains(QStringLiteral("退出")));
        if (!shown)
            return;
        QCOMPARE(Find::text(dialog(), QStringLiteral("label_version")), label);
        QTRY_COMPARE(dialog()->height(), height);
        QCOMPARE(dialog()->width(), 400);
        QCOMPARE(shownButtons(), buttons);
        auto* notes = Find::child<QWidget>(dialog(), QStringLiteral("textEdit"));
        QCOMPARE(notes->isVisible(), height == 422);
        if (notes->isVisible())
            QCOMPARE(Find::text(notes), answer.value(QStringLiteral("versionDescription")).toString());
    }

    // The version and the notes are the service's text, shown as written.
    void serviceTextIsPlain()
    {
        QJsonObject answer = answerWith(1, QStringLiteral("<b>粗体</b><img src=x>"));
        answer.insert(QStringLiteral("version"), QStringLiteral("<i>2.5.0</i>"));
        deliver(Notice, answerWith(0, QString())); // any shown dialog first, to be laid out again
        deliver(LoginScreen, answer);
        QVERIFY(dialog()->isVisible());
        auto* label = Find::child<QLabel>(dialog(), QStringLiteral("label_version"));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), QStringLiteral("发现新版本 V<i>2.5.0</i>"));
        QCOMPARE(Find::text(dialog(), QStringLiteral("textEdit")), QStringLiteral("<b>粗体</b><img src=x>"));
    }

    // "忽略该版本" stores the version: later optional offers of it are not shown by the checks, but are
    // by the about page's, which can ignore it again.
    void ignoreStoresTheVersion()
    {
        deliver(LoginScreen, answerWith(1, QStringLiteral("修复了若干问题")));
        QVERIFY(dialog()->isVisible());
        QVERIFY(Find::click(dialog(), QStringLiteral("pushButton_overlook")));
        QVERIFY(!dialog()->isVisible());
        QCOMPARE(ConfigFile::instance()->value(kIgnoredKey), QStringLiteral("2.5.0"));
        QVERIFY(dc()->serverInfo.optionalUpdateIgnored);
        QVERIFY(!dc()->updateRunning);

        dc()->serverInfo.optionalUpdateIgnored = false; // a later run: only the stored version is left
        deliver(Listener, answerWith(1, QString()));
        QVERIFY(!dialog()->isVisible());
        deliver(AboutPage, answerWith(1, QString()));
        QVERIFY(dialog()->isVisible());
        QCOMPARE(shownButtons(), (QStringList{QStringLiteral("忽略该版本"), QStringLiteral("更新")}));
    }

    // Nothing stored ignores nothing, not even an offer without a version text.
    void emptyVersionIsOffered()
    {
        QJsonObject answer = answerWith(1, QString());
        answer.insert(QStringLiteral("version"), QString());
        deliver(LoginScreen, answer);
        QVERIFY(dialog()->isVisible());
        QCOMPARE(Find::text(dialog(), QStringLiteral("label_version")), QStringLiteral("发现新版本 V"));
    }

    // "更新" twice in one run: one download window, one download.
    void updateTwiceDownloadsOnce()
    {
        const int before = service().requestCount(UpdatePackage::path());
        deliver(Notice, answerWith(0, QString()));
        QVERIFY(Find::click(dialog(), QStringLiteral("pushButton_update")));
        QTRY_VERIFY(dc()->downloadWindow);
        QPointer<DownloadNewVersion> window = dc()->downloadWindow;
        QVERIFY(window->isVisible());
        QVERIFY(!dialog()->isVisible());
        QVERIFY(!m_fx.window->isVisible());
        QVERIFY(dc()->updateRunning);
        QTRY_COMPARE(service().requestCount(UpdatePackage::path()), before + 1);
        QTRY_VERIFY(window->currentPage() != DownloadNewVersion::Downloading);

        deliver(Listener, answerWith(0, QString()));
        QVERIFY(dialog()->isVisible());
        QVERIFY(Find::click(dialog(), QStringLiteral("pushButton_update")));
        QCOMPARE(dc()->downloadWindow, window);
        QVERIFY(window->isVisible());
        QCOMPARE(service().requestCount(UpdatePackage::path()), before + 1);
        delete window; // closing it would end the program
        QVERIFY(!dc()->downloadWindow);
        m_fx.window->show();
    }

    // Up to date, "确定" only hides the dialog and ends the check.
    void okWhenUpToDateOnlyHides()
    {
        dc()->updateRunning = true;
        deliver(AboutPage, answerWith(2, QString()));
        QCOMPARE(shownButtons(), QStringList{QStringLiteral("确定")});
        QVERIFY(Find::click(dialog(), QStringLiteral("pushButton_update")));
        QVERIFY(!dialog()->isVisible());
        QVERIFY(!dc()->downloadWindow);
        QVERIFY(!dc()->updateRunning);
        QCOMPARE(m_ends, 0);
    }

    // A forced offer leaves two ways: Escape is not one of them; the window system's close is.
    void escapeDoesNothing()
    {
        deliver(Notice, answerWith(0, QString()));
        QVERIFY(dialog()->isVisible());
        QTest::keyClick(dialog(), Qt::Key_Escape);
        QVERIFY(dialog()->isVisible());
        QVERIFY(dc()->forcedUpdate);
        dialog()->close();
        QVERIFY(!dc()->forcedUpdate);
    }

    // The manual check's error answer: a box titled with the service's "msg" over the main window.
    void manualCheckError()
    {
        service().script(kUpdate, ScriptedAnswer::error(500, 500, QStringLiteral("更新服务维护中")));
        deliver(AboutPage, answerWith(1, QString()));
        QVERIFY(!dialog()->isVisible());
        QTRY_COMPARE(ShownToUser::openBoxTitle(), QStringLiteral("更新服务维护中"));
        QCOMPARE(ShownToUser::openBox()->parentWidget(), static_cast<QWidget*>(m_fx.window.get()));
    }

    // After each way a check can end, whether the next check of the login screen asks the service.
    void nextCheckAsks_data()
    {
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<bool>("asks");
        QTest::newRow("dialog shown") << "shown" << false;
        QTest::newRow("up to date") << "up to date" << true;
        QTest::newRow("version ignored") << "ignored" << true;
        QTest::newRow("quiet optional offer") << "quiet" << true;
        QTest::newRow("error status") << "error" << true;
        QTest::newRow("not found") << "404" << true;
        QTest::newRow("no answer") << "dropped" << true;
        QTest::newRow("malformed") << "malformed" << true;
        QTest::newRow("dialog closed") << "closed" << true;
        QTest::newRow("still unanswered") << "unanswered" << false;
    }

    void nextCheckAsks()
    {
        QFETCH(QString, outcome);
        QFETCH(bool, asks);
        const QJsonObject optional = answerWith(1, QString());
        if (outcome == QLatin1String("quiet")) {
            deliver(Notice, optional);
        } else if (outcome == QLatin1String("unanswered")) {
            service().script(kUpdate, ScriptedAnswer::ok(optional).delayed(3000));
            const int first = service().requestCount(kUpdate);
            dialog()->checkApp(false);
            QVERIFY(service().waitForRequest(kUpdate, TestWaits::kEventMs, first));
        } else {
            QJsonObject answer = optional;
            if (outcome == QLatin1String("up to date"))
                answer = answerWith(2, QString());
            else if (outcome == QLatin1String("malformed"))
                answer = answerWith(QStringLiteral("abc"), QString());
            else if (outcome == QLatin1String("ignored"))
                ignore(VersionStored);
            else if (outcome == QLatin1String("error"))
                service().script(kUpdate, ScriptedAnswer::error(500, 500, QStringLiteral("down")));
            else if (outcome == QLatin1String("404"))
                service().script(kUpdate, ScriptedAnswer::error(404, 404, QStringLiteral("missing")));
            else if (outcome == QLatin1String("dropped"))
                service().script(kUpdate, ScriptedAnswer::dropConnection());
            deliver(LoginScreen, answer);
            if (outcome == QLatin1String("closed"))
                dialog()->close();
        }
        QCOMPARE(dialog()->isVisible(), outcome == QLatin1String("shown"));
        // A refused check sends nothing at once; a check that asks has its request under way.
        HttpRequrest* requester = requesterOf(dialog());
        const int pending = requester->pendingCount();
        const int before = service().requestCount(kUpdate);
        dialog()->checkApp(false);
        QCOMPARE(requester->pendingCount() > pending, asks);
        QTRY_COMPARE(requester->pendingCount(), 0);
        QCOMPARE(service().requestCount(kUpdate), before + (asks ? 1 : 0));
        // The login screen's check tells no failure to the user.
        QVERIFY(ShownToUser::toasts().isEmpty());
    }

    // A forced offer's "退出" quits the program. Last: the main window is gone afterwards.
    void exitQuits()
    {
        deliver(Notice, answerWith(3, QString()));
        QCOMPARE(shownButtons(), (QStringList{QStringLiteral("退出"), QStringLiteral("更新")}));
        QVERIFY(Find::click(dialog(), QStringLiteral("pushButton_exit")));
        QTRY_COMPARE(m_ends, 1);
    }
};

QTEST_MAIN(TstCheckUpdates)
#include "tst_checkupdates.moc"
