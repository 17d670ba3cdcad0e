// The about window against the local service over TLS: the legal links and the addresses the desktop
// receives, the feedback page, the layout per language, the update check and log upload buttons, and
// the description box that cannot be selected or copied.
#include "AppLog.h"
#include "DataCenter.h"
#include "Find.h"
#include "LoggedInFixture.h"
#include "Main/MainWindow.h"
#include "Main/Tessaly.h"
#include "ProgramCalls.h"
#include "Settings/AboutUs.h"
#include "Settings/CheckUpdates.h"
#include "Settings/NoCopyPlainTextEdit.h"
#include "Settings/UploadLogWidget.h"
#include "ShownToUser.h"
#include "Tools/net/HttpRequrest.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonObject>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

namespace {
const QString kDocument = QStringLiteral("/middle/sys/env/document");
const QString kUpdate = QStringLiteral("/middle/sys/env/client/update");

enum class Login { Located, EmptyLocation, LoggedOut };
} // namespace

Q_DECLARE_METATYPE(Login)

class TstAboutUs : public QObject
{
    Q_OBJECT
private:
    LoggedInFixture m_fx;
    // What the desktop was asked to open; no browser of the fall-back can start.
    ProgramCalls m_programs{{}, {QStringLiteral("xdg-settings"), QStringLiteral("xdg-mime"), QStringLiteral("firefox"),
                                 QStringLiteral("firefox-esr"), QStringLiteral("chromium"), QStringLiteral("google-chrome"),
                                 QStringLiteral("microsoft-edge")}};

    LocalService& service() { return m_fx.service.service; }
    static DataCenter* dc() { return DataCenter::instance(); }
    AboutUs* about() const { return m_fx.window->homePage()->aboutUs(); }

    void showAbout(const QString& language)
    {
        dc()->languageCode = language;
        about()->show();
        QVERIFY(QTest::qWaitForWindowExposed(about()));
        // A button pressed in the case before is still held off against a double click.
        for (const char* name : {"pushButton_update", "pushButton_feedback", "pushButton_log"})
            QTRY_VERIFY(Find::child<QWidget>(about(), QLatin1String(name))->isEnabled());
    }

    void waitAnswered()
    {
        auto* requester = about()->findChild<HttpRequrest*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(requester);
        QTRY_COMPARE(requester->pendingCount(), 0);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_fx.start(&error), qPrintable(error));
        m_fx.logIn();
    }

    void cleanupTestCase()
    {
        m_fx.stop();
    }

    void init()
    {
        m_programs.clear();
        m_programs.setStartable(QStringLiteral("xdg-open"), true);
        m_fx.logIn();
    }

    void cleanup()
    {
        about()->hide();
        CheckUpdates::instance()->hide();
        ShownToUser::clear();
        dc()->languageCode = QStringLiteral("zh-CN");
        service().clearScripts();
    }

    // Each link of both languages, logged in with a location that holds query characters, with an
    // empty one, and logged out: exactly the address the desktop is asked to open; the window stays.
    void legalLinks_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("language");
        QTest::addColumn<Login>("login");
        QTest::addColumn<QString>("tail");
        const struct { const char* button; const char* language; const char* path; } links[] = {
            {"pushButton_service", "zh-CN", "/license"},           {"pushButton_3", "en-US", "/license"},
            {"pushButton_minority", "zh-CN", "/minorsPrivacy"},    {"pushButton_2", "en-US", "/minorsPrivacy"},
            {"pushButton_private", "zh-CN", "/privacy"},           {"pushButton", "zh-TW", "/privacy"},
            {"pushButton_license", "zh-CN", "/pc/license"},        {"pushButton_6", "en-US", "/pc/license"},
            {"pushButton_share", "zh-CN", "/sharedInformation"},   {"pushButton_5", "zh-TW", "/sharedInformation"},
            {"pushButton_collect", "zh-CN", "/personalInformation"}, {"pushButton_4", "en-US", "/personalInformation"},
        };
        const struct { Login login; const char* name; const char* query; } logins[] = {
            {Login::Located, "located", "?xlocation=a%26b%3Dc%23d"},
            {Login::EmptyLocation, "empty location", "?xlocation="},
            {Login::LoggedOut, "logged out", ""},
        };
        for (const auto& link : links) {
            for (const auto& l : logins) {
                QTest::addRow("%s, %s", link.button, l.name) << QString::fromLatin1(link.button) << QString::fromLatin1(link.language)
                                                           << l.login << QString::fromLatin1(link.path) + QLatin1String(l.query);
            }
        }
    }

    void legalLinks()
    {
        QFETCH(QString, button);
        QFETCH(QString, language);
        QFETCH(Login, login);
        QFETCH(QString, tail);
        if (login == Login::LoggedOut) {
            dc()->appLogoutCommon({});
        } else {
            m_fx.user.xlocation = login == Login::Located ? QStringLiteral("a&b=c#d") : QString();
        }
        showAbout(language);
        QVERIFY(Find::child<QWidget>(about(), button)->isVisible());
        QVERIFY(Find::click(about(), button));
        QCOMPARE(m_programs.opened(), QStringList{service().baseUrl() + tail});
        QVERIFY(about()->isVisible());
    }

    // The pages behind the links answer, so that they open something when the program runs.
    void legalPagesServed()
    {
        for (const char* path : {"/license", "/minorsPrivacy", "/privacy", "/pc/license", "/sharedInformation",
                                 "/personalInformation", "/feedback"})
            QCOMPARE(m_fx.service.curlStatus(service().baseUrl() + QLatin1String(path)), QStringLiteral("200"));
    }

    // Feedback: the address the service names is opened and the window hides; when the desktop cannot
    // open it, the window stays.
    void feedback_data()
    {
        QTest::addColumn<bool>("openerWorks");
        QTest::newRow("opened") << true;
        QTest::newRow("no browser") << false;
    }

    void feedback()
    {
        QFETCH(bool, openerWorks);
        // Without a desktop opener that can start, the address reaches no program.
        m_programs.setStartable(QStringLiteral("xdg-open"), openerWorks);
        showAbout(QStringLiteral("zh-CN"));
        const int before = service().requestCount(kDocument);
        QVERIFY(Find::click(about(), QStringLiteral("pushButton_feedback")));
        QTRY_COMPARE(service().requestCount(kDocument), before + 1);
        waitAnswered();
        QCOMPARE(service().requests(kDocument).last().json(), QJsonObject());
        const QString feedback = service().baseUrl() + QStringLiteral("/feedback");
        if (openerWorks)
            QCOMPARE(m_programs.opened(), QStringList{feedback});
        else
            QVERIFY(AppLog::count(QStringLiteral("open web browser failed. url: ") + feedback) > 0);
        QCOMPARE(about()->isVisible(), !openerWorks);
    }

    // An error answer: a box titled with the service's "msg" over the window, which stays.
    void feedbackError()
    {
        service().script(kDocument, ScriptedAnswer::error(500, 500, QStringLiteral("文档服务维护中")));
        showAbout(QStringLiteral("zh-CN"));
        QVERIFY(Find::click(about(), QStringLiteral("pushButton_feedback")));
        QTRY_COMPARE(ShownToUser::openBoxTitle(), QStringLiteral("文档服务维护中"));
        QCOMPARE(ShownToUser::openBox()->parentWidget(), static_cast<QWidget*>(about()));
        QVERIFY(about()->isVisible());
        QVERIFY(m_programs.opened().isEmpty());
    }

    // Height and link rows by language code.
    void layoutByLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("chineseRows");
        QTest::newRow("simplified Chinese") << "zh-CN" << 580 << true;
        QTest::newRow("English") << "en-US" << 650 << false;
        QTest::newRow("traditional Chinese") << "zh-TW" << 650 << false;
    }

    void layoutByLanguage()
    {
        QFETCH(QString, language);
        QFETCH(int, height);
        QFETCH(bool, chineseRows);
        showAbout(language);
        QCOMPARE(about()->size(), QSize(417, height));
        for (const char* row : {"horizontalWidget3", "horizontalWidget4"})
            QCOMPARE(Find::child<QWidget>(about(), QLatin1String(row))->isVisible(), chineseRows);
        for (const char* row : {"horizontalWidget", "horizontalWidget_2"})
            QCOMPARE(Find::child<QWidget>(about(), QLatin1String(row))->isVisible(), !chineseRows);
        QCOMPARE(Find::text(about(), QStringLiteral("version")), QStringLiteral("V2.4.2"));
    }

    // "检查更新" hides the window at once and asks the service; the dialog tells the outcome.
    void updateButton()
    {
        showAbout(QStringLiteral("zh-CN"));
        const int before = service().requestCount(kUpdate);
        QVERIFY(Find::click(about(), QStringLiteral("pushButton_update")));
        QVERIFY(!about()->isVisible());
        QTRY_COMPARE(service().requestCount(kUpdate), before + 1);
        QTRY_VERIFY(CheckUpdates::instance()->isVisible());
        QCOMPARE(Find::text(CheckUpdates::instance(), QStringLiteral("label_version")), QStringLiteral("当前版本 V2.4.2 已是最新版本"));
    }

    // "上传日志": the log-upload window opens centred where the about window was, which hides.
    void uploadLogButton()
    {
        showAbout(QStringLiteral("zh-CN"));
        const QPoint centre = about()->frameGeometry().center();
        QVERIFY(Find::click(about(), QStringLiteral("pushButton_log")));
        QVERIFY(!about()->isVisible());
        QPointer<UploadLogWidget> upload = m_fx.window->homePage()->uploadLogWidget();
        QVERIFY(upload->isVisible());
        QVERIFY((upload->frameGeometry().center() - centre).manhattanLength() <= 2);
        delete upload;
    }

    // A logout closes the window.
    void logoutHides()
    {
        showAbout(QStringLiteral("zh-CN"));
        dc()->appLogoutCommon({});
        QVERIFY(!about()->isVisible());
    }

    // The description cannot be selected, copied or given a menu, by keys or by the mouse.
    void descriptionCannotBeCopied_data()
    {
        QTest::addColumn<QString>("input");
        for (const char* input : {"Ctrl+A", "Shift+Right", "Shift+End", "Ctrl+Shift+End", "Ctrl+C", "Ctrl+Insert",
                                  "mouse drag", "double click", "right click"})
            QTest::newRow(input) << input;
    }

    void descriptionCannotBeCopied()
    {
        QFETCH(QString, input);
        showAbout(QStringLiteral("zh-CN"));
        auto* box = Find::child<NoCopyPlainTextEdit>(about(), QStringLiteral("description"));
        QVERIFY(box);
        QVERIFY(box->toPlainText().startsWith(QStringLiteral("Tessaly是Norvane")));
        QApplication::clipboard()->setText(QStringLiteral("before"));
        box->moveCursor(QTextCursor::Start); // no selection left by the case before
        box->setFocus();
        QWidget* viewport = box->viewport();
        const QPoint start(5, 5);
        const QPoint end(viewport->width() - 5, viewport->height() / 2);
        if (input == QLatin1String("mouse drag")) {
            QTest::mousePress(viewport, Qt::LeftButton, {}, start);
            QMouseEvent move(QEvent::MouseMove, end, viewport->mapToGlobal(end), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
        } else if (input == QLatin1String("double click")) {
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, start);
        } else if (input == QLatin1String("right click")) {
            QContextMenuEvent menu(QContextMenuEvent::Mouse, start, viewport->mapToGlobal(start));
            QApplication::sendEvent(viewport, &menu);
        } else {
            const QKeySequence keys(input);
            QTest::keySequence(box, keys);
        }
        // Then a copy, as the user would try.
        QTest::keySequence(box, QKeySequence::Copy);
        QVERIFY(!box->textCursor().hasSelection());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
        QVERIFY(!QApplication::activePopupWidget());
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!(qobject_cast<QMenu*>(w) && w->isVisible()));
        // Copy copies nothing even over a selection the program made.
        box->selectAll();
        QTest::keySequence(box, QKeySequence::Copy);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    }
};

QTEST_MAIN(TstAboutUs)
#include "tst_aboutus.moc"
