/*
 * Runs Utils::openUrl, Utils::defaultBrowserPath and Utils::executableFromCommand against a
 * made-up desktop under TestEnv::root(). initTestCase lays out what stays for the whole run: the
 * folder put first on PATH, the desktop entries and the recorder of started programs. init then
 * brings back the working state before each data row: an opener and a default browser that start,
 * and xdg-settings naming that browser. A test changes part of this where it needs to, makes the
 * call, and compares the outcome with what it expects.
 */
#include "AppDataLocation.h"
#include "platform/os/DefaultBrowser.h"
#include "ProgramCalls.h"
#include "TestEnv.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "translation/translateText.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

// Page opening through the desktop's handler and the fall-back browsers, all stand-ins that record how
// they were started. The desktop's default browser comes from stand-in xdg-settings / xdg-mime programs
// on PATH; the browsers a system may have installed are found but cannot start.
class TestBrowser : public QObject
{
    Q_OBJECT
private:
    QString m_bin;
    QString m_browser;
    std::unique_ptr<ProgramCalls> m_programs;

    // The calls of programs other than the desktop's opener.
    QList<QStringList> starts() const
    {
        QList<QStringList> result;
        for (const QStringList& call : m_programs->calls()) {
            if (call.first() != QLatin1String("xdg-open"))
                result << call;
        }
        return result;
    }

    // The browser named by the desktop entry: a recording stand-in, or one that cannot start.
    void browserStarts(bool starts)
    {
        // The old file must go first. QFile::link does not replace an existing one, and opening a
        // leftover link for writing would overwrite the shared stand_in_program.sh it points to.
        QFile::remove(m_browser);
        if (starts) {
            QVERIFY(QFile::link(TestEnv::supportDir() + QStringLiteral("/stand_in_program.sh"), m_browser));
            return;
        }
        QFile exe(m_browser);
        QVERIFY(exe.open(QIODevice::WriteOnly));
        // The file exists and is executable, so a check for either passes, but the system cannot
        // run it because its interpreter is missing. The failure thus comes from the start itself.
        exe.write("#!/nonexistent/interpreter\n");
        exe.close();
        QVERIFY(exe.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

    void writeScript(const QString& name, const QByteArray& body)
    {
        const QString path = m_bin + QLatin1Char('/') + name;
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("#!/bin/sh\n" + body);
        f.close();
        QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

    // xdg-settings answers `settings` (exit 0) or fails; xdg-mime answers `mime`.
    void desktopAnswers(const QByteArray& settings, const QByteArray& mime)
    {
        // The arguments are logged before the answer, so a failing query leaves its line as well.
        // Null and empty differ here: a null `settings` makes the script exit 1, an empty one
        // would print a blank line and succeed.
        writeScript(QStringLiteral("xdg-settings"),
                    "echo \"$@\" >> \"" + m_bin.toUtf8() + "/settings-args\"\n"
                        + (settings.isNull() ? QByteArray("exit 1\n") : "echo '" + settings + "'\n"));
        writeScript(QStringLiteral("xdg-mime"), mime.isNull() ? QByteArray("exit 1\n") : "echo '" + mime + "'\n");
    }

private slots:
    void initTestCase()
    {
        m_bin = TestEnv::root() + QStringLiteral("/bin");
        QDir().mkpath(m_bin);
        qputenv("PATH", m_bin.toLocal8Bit() + ":/usr/bin:/bin");

        // A browser installed in a folder with a blank in its name, named by its desktop entry.
        const QString appDir = TestEnv::root() + QStringLiteral("/opt/My Browser");
        QDir().mkpath(appDir);
        m_browser = appDir + QStringLiteral("/browser");
        const QString applications = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
        QDir().mkpath(applications);
        QFile entry(applications + QStringLiteral("/testbrowser.desktop"));
        QVERIFY(entry.open(QIODevice::WriteOnly));
        // Exec stands only in the action's group. A reader that ignored group headers would return
        // /bin/false, which the row "entry without main Exec" rules out.
        entry.write("[Desktop Entry]\nType=Application\nName=Test\n[Desktop Action new]\nExec=/bin/false\n");
        entry.close();
        QFile entry2(applications + QStringLiteral("/quoted.desktop"));
        QVERIFY(entry2.open(QIODevice::WriteOnly));
        // The quotes keep the blank in the path from ending it; --new-window and %u must not end
        // up in the result.
        entry2.write("[Desktop Entry]\nType=Application\nExec=\"" + m_browser.toUtf8() + "\" --new-window %u\n");
        entry2.close();

        m_programs = std::make_unique<ProgramCalls>(
            QStringList{}, QStringList{QStringLiteral("firefox"), QStringLiteral("firefox-esr"), QStringLiteral("chromium"),
                                       QStringLiteral("google-chrome"), QStringLiteral("microsoft-edge")});
    }

    void cleanupTestCase() { m_programs.reset(); }

    // QTest calls this before each data row, so call counts start at zero and an opener or browser
    // disabled by one test works again in the next.
    void init()
    {
        m_programs->clear();
        m_programs->setStartable(QStringLiteral("xdg-open"), true);
        browserStarts(true);
        desktopAnswers("quoted.desktop", QByteArray());
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("opened"); // what reaches the opener; empty when refused
        QTest::newRow("https") << "https://127.0.0.1:8443/help" << "https://127.0.0.1:8443/help";
        QTest::newRow("http with query") << "http://localhost/a?x=1&y=2|3" << "http://localhost/a?x=1&y=2%7C3";
        QTest::newRow("upper-case scheme") << "HTTPS://localhost/p" << "https://localhost/p";
        QTest::newRow("file") << "file:///etc/passwd" << "";
        QTest::newRow("local path") << "/etc/passwd" << "";
        QTest::newRow("javascript") << "javascript:alert(1)" << "";
        QTest::newRow("custom scheme") << "qvm://com.brevik.qvm/app/callup?num=1" << "";
        QTest::newRow("ftp") << "ftp://localhost/x" << "";
        QTest::newRow("no host") << "http:relative/path" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("option-like") << "--remote-debugging-port=1" << "";
    }
    void addresses()
    {
        QFETCH(QString, address);
        QFETCH(QString, opened);
        const bool result = Utils::openUrl(address);
        QCOMPARE(result, !opened.isEmpty());
        if (opened.isEmpty()) {
            QVERIFY(m_programs->opened().isEmpty());
        } else {
            QCOMPARE(m_programs->opened().size(), 1);
            QCOMPARE(m_programs->opened().first(), opened);
        }
        // Holds for both outcomes: neither a refused address nor one the opener took may reach a
        // browser.
        QVERIFY(starts().isEmpty());
    }

    // The handler failed: the desktop's default browser is started with the address as its one argument.
    void fallsBackToDefaultBrowser()
    {
        m_programs->setStartable(QStringLiteral("xdg-open"), false);
        // Blanks, quotes, a semicolon and a bar would split this into several words or commands in
        // a shell. The size of 2 below, program plus address, shows that it stayed one argument.
        const QString address = QStringLiteral("https://127.0.0.1/a?x=1&y=\"2\"; rm -rf ~ |cat");
        QVERIFY(Utils::openUrl(address));
        // The browser has started when the call returns; its stand-in records once it runs.
        QTRY_COMPARE(starts().size(), 1);
        const QStringList start = starts().first();
        QCOMPARE(start.at(0), m_browser);
        QCOMPARE(start.size(), 2);
        // Compared as URLs because characters such as the blank may arrive percent-encoded. Two
        // empty URLs would also be equal, so the next line checks the raw text.
        QCOMPARE(QUrl(start.at(1)), QUrl(address, QUrl::TolerantMode));
        QVERIFY(start.at(1).startsWith(QLatin1String("https://127.0.0.1/a?")));
    }

    // Neither the opener, the default browser nor the browsers listed in initTestCase can start
    // here, so openUrl must return false and show the tip.
    void failureTellsTheUser()
    {
        m_programs->setStartable(QStringLiteral("xdg-open"), false);
        browserStarts(false);
        QVERIFY(!Utils::openUrl(QStringLiteral("https://127.0.0.1/help")));
        QVERIFY(starts().isEmpty());
        QVERIFY(TipsWidgetSingle::instance()->isShowing(
            translateText(QStringLiteral("由于您的系统未设置默认浏览器，无法自动打开页面，请您手动设置默认浏览器。"))));
    }

    void defaultBrowser_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QByteArray>("mime");
        QTest::addColumn<bool>("found");
        QTest::newRow("xdg-settings") << QByteArray("quoted.desktop") << QByteArray() << true;
        QTest::newRow("xdg-mime after failed settings") << QByteArray() << QByteArray("quoted.desktop") << true;
        QTest::newRow("entry without main Exec") << QByteArray("testbrowser.desktop") << QByteArray() << false;
        QTest::newRow("unknown entry") << QByteArray("nothing.desktop") << QByteArray() << false;
        // Joined to the applications folder unchecked, this would lead back to the existing
        // quoted.desktop, so the id itself has to be refused.
        QTest::newRow("path instead of id") << QByteArray("../applications/quoted.desktop") << QByteArray() << false;
        QTest::newRow("neither answers") << QByteArray() << QByteArray() << false;
    }
    void defaultBrowser()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QByteArray, mime);
        QFETCH(bool, found);
        // The script appends, so without this the comparison at the end would also see queries
        // from earlier rows.
        QFile::remove(m_bin + QStringLiteral("/settings-args"));
        desktopAnswers(settings, mime);
        // Both start with wrong values, so the checks prove that the call sets them even when it
        // finds nothing.
        QString path = QStringLiteral("stale");
        bool ie = true;
        QCOMPARE(Utils::defaultBrowserPath(path, ie), found);
        QCOMPARE(path, found ? m_browser : QString());
        QVERIFY(!ie);
        QFile args(m_bin + QStringLiteral("/settings-args"));
        QVERIFY(args.open(QIODevice::ReadOnly));
        // One line exactly: xdg-settings is asked once per lookup, also in the rows where it
        // fails.
        QCOMPARE(args.readAll(), QByteArray("get default-web-browser\n"));
    }

    void executableFromCommand_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("program");
        // A leading quote makes the program end at the closing quote, not at the blank in Program
        // Files.
        QTest::newRow("quoted with options") << "\"C:/Program Files/B/b.exe\" --single-argument \"%1\"" << "C:/Program Files/B/b.exe";
        QTest::newRow("unquoted") << "/usr/bin/firefox %u" << "/usr/bin/firefox";
        QTest::newRow("surrounding blanks") << "  /usr/bin/firefox  " << "/usr/bin/firefox";
        QTest::newRow("unclosed quote") << "\"/usr/bin/firefox %u" << "";
        QTest::newRow("empty quotes") << "\"\" x" << "";
        QTest::newRow("empty") << "" << "";
    }
    void executableFromCommand()
    {
        QFETCH(QString, command);
        QFETCH(QString, program);
        QCOMPARE(Utils::executableFromCommand(command), program);
    }
};

int main(int argc, char** argv)
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    TestBrowser test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_browser.moc"
