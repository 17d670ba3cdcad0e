// Pictures of the meeting page in Chinese and English with the service's notice and the pending-meeting
// bar showing, written into the build folder (screenshots/) as artefacts; each is also checked for its
// language's texts.
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Meet/Meet.h"
#include "MeetHomePaths.h"
#include "RequestTestService.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/widgets/ScrollLabel.h"
#include "translation/LanguageSetup.h"

#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

// Renders the meeting page once per language and saves each rendering as a PNG. The session is set
// up once: a local service starts, its user data fills one login record, and the shared DataCenter
// points at that record. Each data row then picks a translation, builds a fresh page, triggers its
// notice and meeting requests, and waits for the answers. Only after the bars and button texts
// match is the picture taken, so a failed check leaves no new image for that row.
class TstMeetHomeShots : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    LoginInfoBean m_user;

    QDir outDir() const
    {
        QDir dir(QStringLiteral(TESSALY_BINARY_DIR));
        dir.mkpath(QStringLiteral("screenshots"));
        // cd() fails on a missing folder and leaves dir unchanged, so mkpath() has to come first.
        dir.cd(QStringLiteral("screenshots"));
        return dir;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.startSession(&error), qPrintable(error));
        LanguageSetup::registerCatalogues();
        m_user.fromJson(m_service.service.data().section(QStringLiteral("user")));
        m_user.parseUserFunction(m_service.service.data().section(QStringLiteral("assist")));
        // Both rights are forced on after parsing, whatever the service's data says, so the
        // pictures include the parts that depend on them.
        m_user.userFunction.canWebinar = true;
        m_user.userFunction.showAiAssistant = true;
        DataCenter::instance()->userInfo = &m_user;
        DataCenter::instance()->setLoginStatus(1);
    }
    // DataCenter outlives this object and holds a plain pointer to its member, so the pointer is
    // cleared here.
    void cleanupTestCase() { DataCenter::instance()->userInfo = nullptr; }
    // Runs after a failed row too, so the English language code cannot leak into a later test.
    void cleanup() { DataCenter::instance()->languageCode = QStringLiteral("zh-CN"); }

    void shots_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QStringList>("texts"); // join, quick meeting, book caption, contacts, pending link
        QTest::newRow("chinese") << "" << "zh-CN" << "zh"
                                 << QStringList{"加入会议", "快速发会", "预约会议", "通讯录会议", "立即加入"};
        QTest::newRow("english") << ":/Tessaly_en_US.qm" << "en-US" << "en"
                                 << QStringList{"Join", "Instant", "Schedule", "Contacts", "Join now"};
    }
    void shots()
    {
        QFETCH(QString, catalogue);
        QFETCH(QString, language);
        QFETCH(QString, suffix);
        QFETCH(QStringList, texts);
        QTranslator translator;
        if (!catalogue.isEmpty())
            QVERIFY(translator.load(catalogue));
        // Installed before the page exists, so texts translated during construction are covered.
        // With no catalogue loaded it translates nothing, and the Chinese source texts remain.
        QCoreApplication::installTranslator(&translator);
        DataCenter::instance()->languageCode = language;

        Meet page;
        page.resize(896, 640);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        emit DataCenter::instance()->onLoginResult(0);
        emit DataCenter::instance()->updateRollNotice();
        page.requestScheduleHint();
        QTRY_COMPARE_WITH_TIMEOUT(page.requester()->pendingCount(), 0, TestWaits::kEventMs);
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("widget_3"))->isVisible());
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("widget_5"))->isVisible());
        QCOMPARE(page.findChild<ScrollLabel*>(QStringLiteral("label_notice"))->text(), MeetHomePaths::defaultNotice());
        // Same order as the row's texts: index 2 pairs "btnPlanLeft" with "Schedule". A sixth text
        // without a sixth name would read past this array.
        const char* names[] = {"join", "fast", "btnPlanLeft", "contact", "pushButton_6"};
        for (int i = 0; i < texts.size(); ++i)
            QCOMPARE(page.findChild<QPushButton*>(QLatin1String(names[i]))->text(), texts.at(i));
        QTest::qWait(100);

        const QString path = outDir().filePath(QStringLiteral("meeting_home_%1.png").arg(suffix));
        const QImage image = page.grab().toImage();
        QVERIFY(!image.isNull());
        QVERIFY2(image.save(path), qPrintable(path));
        QVERIFY(QFileInfo(path).size() > 0);
        QCoreApplication::removeTranslator(&translator);
    }
};

QTEST_MAIN(TstMeetHomeShots)
#include "tst_meethomeshots.moc"
