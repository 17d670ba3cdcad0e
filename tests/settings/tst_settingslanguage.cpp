// The general page's language box (offscreen): what the stored choice becomes and whether the program
// restarts, for each stored language, choice, meeting state and way the box is left.
#include "ConfigFile.h"
#include "DataCenter.h"
#include "LoggedInFixture.h"
#include "Main/MainWindow.h"
#include "MeetSdkAgentControl.h"
#include "ProgramCalls.h"
#include "Settings/Settings.h"
#include "Settings/SettingsNormal.h"
#include "ShownToUser.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

class TstSettingsLanguage : public QObject
{
    Q_OBJECT
private:
    LoggedInFixture m_fixture;
    // The program a restart starts: a stand-in that records how it was called.
    ProgramCalls m_programs{{QStringLiteral("Tessaly")}};

    static QComboBox* language() { return Settings::instance()->generalPage()->findChild<QComboBox*>(QStringLiteral("language")); }

    static bool press(TipsWidget* box, const QString& text)
    {
        for (QPushButton* button : box->findChildren<QPushButton*>()) {
            if (button->isVisible() && button->text() == text) {
                button->click();
                return true;
            }
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_fixture.start(&error), qPrintable(error));
        m_fixture.logIn();
        DataCenter::instance()->programFile = m_programs.path(QStringLiteral("Tessaly"));
    }

    void choice_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("choice"); // 0 简体中文, 1 English
        QTest::addColumn<bool>("inMeeting");
        QTest::addColumn<QString>("answer"); // the button pressed, "closed" by the logout, "" when no box opens
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("restart");
        QTest::addColumn<int>("shown");
        // In a meeting the change is refused; the box goes back to the stored language.
        QTest::newRow("CN, English in a meeting") << "CN" << 1 << true << "确定" << "CN" << false << 0;
        QTest::newRow("US, 简体中文 in a meeting") << "US" << 0 << true << "确定" << "US" << false << 1;
        QTest::newRow("TC, English in a meeting") << "TC" << 1 << true << "确定" << "TC" << false << 0;
        // The same language as shown: nothing asked.
        QTest::newRow("CN, 简体中文") << "CN" << 0 << false << "" << "CN" << false << 0;
        QTest::newRow("TC shows 简体中文") << "TC" << 0 << false << "" << "TC" << false << 0;
        // Cancelled or closed: nothing written.
        QTest::newRow("CN, English, 取消") << "CN" << 1 << false << "取消" << "CN" << false << 0;
        QTest::newRow("TC, English, 取消") << "TC" << 1 << false << "取消" << "TC" << false << 0;
        QTest::newRow("US, 简体中文, 取消") << "US" << 0 << false << "取消" << "US" << false << 1;
        QTest::newRow("CN, English, closed by logout") << "CN" << 1 << false << "closed" << "CN" << false << 0;
        // Confirmed: stored, then the restart.
        QTest::newRow("CN, English, 确定") << "CN" << 1 << false << "确定" << "US" << true << 1;
        QTest::newRow("TC, English, 确定") << "TC" << 1 << false << "确定" << "US" << true << 1;
        QTest::newRow("US, 简体中文, 确定") << "US" << 0 << false << "确定" << "CN" << true << 0;
        QTest::newRow("empty, English, 确定") << "" << 1 << false << "确定" << "US" << true << 1;
    }

    void choice()
    {
        QFETCH(QString, stored);
        QFETCH(int, choice);
        QFETCH(bool, inMeeting);
        QFETCH(QString, answer);
        QFETCH(QString, after);
        QFETCH(bool, restart);
        QFETCH(int, shown);
        ShownToUser::clear();
        m_programs.clear();
        m_fixture.logIn();
        meetsdkcontrol::setUserState(inMeeting ? 1 : 0);
        ConfigFile::instance()->setValue(QStringLiteral("CN"), stored);
        Settings::instance()->hide();
        Settings::instance()->showPage(0);
        language()->setCurrentIndex(choice);
        if (answer.isEmpty()) {
            QVERIFY(ShownToUser::openBoxes().isEmpty());
        } else {
            QTRY_VERIFY(ShownToUser::openBox());
            QCOMPARE(ShownToUser::openBoxTitle(), inMeeting ? QStringLiteral("当前正在会议中，无法切换语言。") : QStringLiteral("修改语言设置"));
            if (answer == QLatin1String("closed"))
                emit DataCenter::instance()->logoutClosePopWindow();
            else
                QVERIFY(press(ShownToUser::openBox(), answer));
            QTRY_VERIFY(ShownToUser::openBoxes().isEmpty());
        }
        QCOMPARE(ConfigFile::instance()->value(QStringLiteral("CN")), after.isEmpty() ? QStringLiteral("CN") : after);
        const QString marker = QStringLiteral("--restarted=%1").arg(QCoreApplication::applicationPid());
        if (restart) {
            QTRY_COMPARE(m_programs.calls().size(), 1);
            QCOMPARE(m_programs.calls().first(), (QStringList{QStringLiteral("Tessaly"), marker}));
        } else {
            QCOMPARE(m_programs.calls().size(), 0);
        }
        if (answer != QLatin1String("closed"))
            QCOMPARE(language()->currentIndex(), shown);
        meetsdkcontrol::setUserState(0);
    }
};

QTEST_MAIN(TstSettingsLanguage)
#include "tst_settingslanguage.moc"
