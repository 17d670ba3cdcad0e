// The recording page against the engine stand-in and the local service over TLS (offscreen): the
// engine's folder, the default folder, the folder chooser, opening the folder, and the smart-recording
// box with its settings key.
#include "ConfigFile.h"
#include "DataCenter.h"
#include "LoggedInFixture.h"
#include "Main/MainWindow.h"
#include "MeetEngineStandIn.h"
#include "ProgramCalls.h"
#include "Settings/Settings.h"
#include "Settings/SettingsRecord.h"
#include "ShownToUser.h"
#include "Tools/net/HttpRequrest.h"
#include "UserSettingPaths.h"

#include <QCheckBox>
#include <QDir>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {
const QString kPath = QStringLiteral("/middle/auth/user/setting");
const QString kKey = QStringLiteral("Meeting/smart_record");
} // namespace

class TstSettingsRecording : public QObject
{
    Q_OBJECT
private:
    LoggedInFixture m_fixture;
    ProgramCalls m_programs;
    QString m_engineFolder;

    static SettingsRecord* page() { return Settings::instance()->recordingPage(); }
    static QLineEdit* field() { return page()->findChild<QLineEdit*>(QStringLiteral("lineEditLeft")); }
    static QCheckBox* smartBox() { return page()->findChild<QCheckBox*>(QStringLiteral("checkBox_smartrecord")); }
    static QPushButton* button(const char* name) { return page()->findChild<QPushButton*>(QLatin1String(name)); }
    static void click(QCheckBox* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, b->height() / 2)); }
    LocalService& service() { return m_fixture.service.service; }

    static QStringList foldersHandedToEngine()
    {
        QStringList folders;
        for (const meetsdkcontrol::RecordedCall& call : meetsdkcontrol::calls("SetUserSavePath"))
            folders << QString::fromStdString(call.text);
        return folders;
    }

    // The tab chosen; with `settle`, once the user's settings it asks for have come back.
    void chooseTab(bool settle = true)
    {
        Settings::instance()->hide();
        Settings::instance()->showPage(1);
        if (!settle)
            return;
        auto pending = [this] {
            int n = 0;
            for (HttpRequrest* r : m_fixture.window->findChildren<HttpRequrest*>())
                n += r->pendingCount();
            return n + page()->findChild<HttpRequrest*>()->pendingCount();
        };
        QTRY_COMPARE(pending(), 0);
    }

    // The service holds the seeded settings again (smart recording off).
    void resetService()
    {
        service().data().setSection(QStringLiteral("userSettings"), QJsonObject());
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_fixture.start(&error), qPrintable(error));
        m_fixture.logIn();
        m_engineFolder = TestEnv::root() + QStringLiteral("/engine folder/recordings");
        meetsdkcontrol::setSavePath(m_engineFolder.toStdString());
    }

    void cleanupTestCase()
    {
        SettingsRecord::setFolderChooser({});
    }

    void init()
    {
        ShownToUser::clear();
        meetsdkcontrol::clearCalls();
        m_programs.clear();
    }

    // The page shows the engine's folder (made when missing), from its beginning, and cannot be typed in.
    void enginesFolder()
    {
        chooseTab();
        QCOMPARE(field()->text(), m_engineFolder);
        QCOMPARE(field()->cursorPosition(), 0);
        QVERIFY(field()->isReadOnly());
        QVERIFY(QDir(m_engineFolder).exists());
        QVERIFY(page()->findChild<QWidget*>(QStringLiteral("widget_record"))->isVisible());
    }

    void defaultFolder()
    {
        chooseTab();
        QTest::mouseClick(button("pushButton_defaultaddr"), Qt::LeftButton);
        const QString shown = field()->text();
        QVERIFY2(shown.endsWith(QStringLiteral("/localRecordFiles/")), qPrintable(shown));
        QVERIFY(QDir(shown).exists());
        QCOMPARE(foldersHandedToEngine(), QStringList{shown});
        QCOMPARE(page()->findChild<QWidget*>(QStringLiteral("lineEdit"))->toolTip(), shown);
    }

    void folderChooser_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::newRow("cancelled") << "";
        QTest::newRow("a folder") << "/tmp/tessaly chosen/录制";
    }

    void folderChooser()
    {
        QFETCH(QString, chosen);
        chooseTab();
        const QString before = field()->text();
        QString startedAt;
        SettingsRecord::setFolderChooser([&](QWidget*, const QString&, const QString& start) {
            startedAt = start;
            return chosen;
        });
        QTest::mouseClick(page()->findChild<QPushButton*>(QStringLiteral("pushButtonAction")), Qt::LeftButton);
        QVERIFY(!startedAt.isEmpty());
        if (chosen.isEmpty()) {
            QCOMPARE(field()->text(), before);
            QVERIFY(foldersHandedToEngine().isEmpty());
        } else {
            QCOMPARE(field()->text(), chosen);
            QCOMPARE(foldersHandedToEngine(), QStringList{chosen});
        }
        meetsdkcontrol::setSavePath(m_engineFolder.toStdString());
    }

    // A folder longer than the field shows its beginning and its end with "…" between them, drawn whole
    // in the field; the field's value and its tool tip stay the whole path.
    void longFolderElidedInTheMiddle()
    {
        chooseTab();
        const QString chosen = QStringLiteral("/home/user/Documents/Tessaly recordings/2026 quarterly reviews/录制文件");
        SettingsRecord::setFolderChooser([&](QWidget*, const QString&, const QString&) { return chosen; });
        QTest::mouseClick(page()->findChild<QPushButton*>(QStringLiteral("pushButtonAction")), Qt::LeftButton);
        meetsdkcontrol::setSavePath(m_engineFolder.toStdString()); // the engine's folder for the next tests
        QCOMPARE(field()->text(), chosen);
        QCOMPARE(page()->findChild<QWidget*>(QStringLiteral("lineEdit"))->toolTip(), chosen);
        QVERIFY(field()->fontMetrics().horizontalAdvance(chosen) > field()->width());
        const QString shown = field()->property("shownText").toString();
        const int cut = shown.indexOf(QChar(0x2026));
        QVERIFY2(cut > 0 && cut < shown.size() - 1, qPrintable(shown));
        QVERIFY(chosen.startsWith(shown.left(cut)));
        QVERIFY(chosen.endsWith(shown.mid(cut + 1)));
        QVERIFY(field()->fontMetrics().horizontalAdvance(shown) < field()->width());
    }

    // The folder goes to the desktop's handler as a file URL, nowhere else.
    void openFolder()
    {
        chooseTab();
        QTest::mouseClick(button("pushButton_opendir"), Qt::LeftButton);
        QCOMPARE(m_programs.openedUrls(), QList<QUrl>{QUrl::fromLocalFile(m_engineFolder)});
    }

    void smartBoxFollowsTheKey_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("checked");
        QTest::newRow("true") << "true" << true;
        QTest::newRow("True") << "True" << false;
        QTest::newRow("TRUE") << "TRUE" << false;
        QTest::newRow("1") << "1" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("false") << "false" << false;
    }

    void smartBoxFollowsTheKey()
    {
        QFETCH(QString, stored);
        QFETCH(bool, checked);
        // The service's answer to the tab's settings request must not write the key meanwhile.
        service().scriptPersistent(QStringLiteral("/middle/auth/user/setting/info"), ScriptedAnswer::error(500, 500, QStringLiteral("busy")));
        ConfigFile::instance()->setValue(kKey, stored);
        smartBox()->setChecked(!checked);
        chooseTab();
        QCOMPARE(smartBox()->isChecked(), checked);
        QVERIFY(service().waitForRequest(QStringLiteral("/middle/auth/user/setting/info")));
        QCOMPARE(ConfigFile::instance()->value(kKey), stored);
        service().clearScripts();
        service().clearRequests();
    }

    // The tab asks for the user's settings; their answer shows in the box.
    void settingsAnswerShows()
    {
        ConfigFile::instance()->setValue(kKey, QStringLiteral("false"));
        QJsonObject seed = service().data().section(QStringLiteral("userSetting"));
        seed.insert(QStringLiteral("isAutoRecord"), true);
        service().data().setSection(QStringLiteral("userSetting"), seed);
        QSignalSpy ready(m_fixture.window.get(), &MainWindow::settingsReady);
        chooseTab(false);
        QVERIFY(!smartBox()->isChecked());
        QVERIFY(ready.wait());
        QVERIFY(smartBox()->isChecked());
        QCOMPARE(ConfigFile::instance()->value(kKey), QStringLiteral("true"));
        seed.insert(QStringLiteral("isAutoRecord"), false);
        service().data().setSection(QStringLiteral("userSetting"), seed);
    }

    void smartRecording_data()
    {
        QTest::addColumn<QString>("outcome");
        QTest::newRow("ok") << "ok";
        QTest::newRow("refused") << "refused";
        QTest::newRow("403") << "403";
        QTest::newRow("dropped") << "dropped";
    }

    void smartRecording()
    {
        QFETCH(QString, outcome);
        resetService();
        ConfigFile::instance()->setValue(kKey, QStringLiteral("true"));
        chooseTab();
        QVERIFY(!smartBox()->isChecked());
        service().clearRequests();
        if (outcome == QLatin1String("refused"))
            service().script(kPath, ScriptedAnswer::error(400, 400, QStringLiteral("暂不支持智能录制")));
        else if (outcome == QLatin1String("403"))
            service().script(kPath, ScriptedAnswer::error(403, 403, QStringLiteral("forbidden")));
        else if (outcome == QLatin1String("dropped"))
            service().script(kPath, ScriptedAnswer::dropConnection());
        // Past the pause of an earlier click.
        QTRY_VERIFY(!page()->busy());
        click(smartBox());
        QVERIFY(smartBox()->isChecked());
        const auto request = service().waitForRequest(kPath);
        QVERIFY(request);
        QCOMPARE(request->json(), (QJsonObject{{QStringLiteral("isAutoRecord"), true}}));
        QTRY_COMPARE(page()->findChild<HttpRequrest*>()->pendingCount(), 0);
        const bool ok = outcome == QLatin1String("ok");
        QCOMPARE(smartBox()->isChecked(), ok);
        QCOMPARE(ConfigFile::instance()->value(kKey), ok ? QStringLiteral("true") : QStringLiteral("false"));
        if (outcome == QLatin1String("refused"))
            QTRY_COMPARE(ShownToUser::openBoxTitle(), QStringLiteral("暂不支持智能录制"));
        else
            QVERIFY(ShownToUser::openBoxes().isEmpty());
        service().clearScripts(kPath);
    }

    // A second click within the pause is undone and sends nothing.
    void secondClickUndone()
    {
        resetService();
        chooseTab();
        QVERIFY(!smartBox()->isChecked());
        QTRY_VERIFY(!page()->busy());
        service().clearRequests();
        click(smartBox());
        click(smartBox());
        QVERIFY(smartBox()->isChecked());
        QVERIFY(service().waitForRequest(kPath));
        QTRY_COMPARE(page()->findChild<HttpRequrest*>()->pendingCount(), 0);
        QCOMPARE(service().requestCount(kPath), 1);
        QCOMPARE(ConfigFile::instance()->value(kKey), QStringLiteral("true"));
    }
};

QTEST_MAIN(TstSettingsRecording)
#include "tst_settingsrecording.moc"
