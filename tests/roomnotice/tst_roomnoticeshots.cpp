// Pictures of the meeting space (both tabs) and of the notice window in Chinese and English, written into
// the build folder (screenshots/) as artefacts; each is also checked for its language's texts.
#include "Main/MainRoomPage.h"
#include "Main/NoticeWindow.h"
#include "translation/LanguageSetup.h"
#include "translation/translateText.h"

#include "TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

// Renders the meeting space and the notice window to PNG files, one set per language row. shots()
// first sets both language sources, a QTranslator and the global translateLanguage, and only then
// builds the widgets, so their texts come up in the row's language. It checks those texts and
// hands each widget to save(), which grabs it and writes it into the folder outDir() prepares.
// translateLanguage outlives a row, so cleanup() puts it back to Chinese.
class TstRoomNoticeShots : public QObject
{
    Q_OBJECT
private:
    QDir outDir() const
    {
        QDir dir(QStringLiteral(TESSALY_BINARY_DIR));
        // mkpath() also succeeds for a folder that exists, so a rerun overwrites the pictures of
        // the same name.
        dir.mkpath(QStringLiteral("screenshots"));
        dir.cd(QStringLiteral("screenshots"));
        return dir;
    }
    void save(QWidget& widget, const QString& name)
    {
        const QString path = outDir().filePath(name);
        const QImage image = widget.grab().toImage();
        // A failed check leaves only save(): the row is marked as failed, but shots() goes on with
        // its next step.
        QVERIFY(!image.isNull());
        QVERIFY2(image.save(path), qPrintable(path));
        QVERIFY(QFileInfo(path).size() > 0);
    }

private slots:
    void initTestCase() { LanguageSetup::registerCatalogues(); }
    void cleanup() { translateLanguage = QStringLiteral("cn"); }

    void shots_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("history");
        QTest::addColumn<QString>("records");
        QTest::addColumn<QString>("title");
        QTest::newRow("chinese") << ":/Tessaly_zh_CN.qm" << "cn" << "zh" << QStringLiteral("历史会议")
                                 << QStringLiteral("我的录像") << QStringLiteral("公告详情");
        QTest::newRow("english") << ":/Tessaly_en_US.qm" << "en" << "en" << QStringLiteral("Meeting history")
                                 << QStringLiteral("My recordings") << QStringLiteral("Notice");
    }
    void shots()
    {
        QFETCH(QString, catalogue);
        QFETCH(QString, language);
        QFETCH(QString, suffix);
        QFETCH(QString, history);
        QFETCH(QString, records);
        QFETCH(QString, title);

        // Declared before the widgets, so it outlives them. Its destructor also uninstalls it,
        // which covers a row that a failed check ends early.
        QTranslator translator;
        // The Chinese row leaves the translator empty, so tr() yields the source texts. An absent
        // catalogue is passed over as well, while one that exists but does not load fails the row.
        if (QFile::exists(catalogue) && !catalogue.contains(QStringLiteral("zh_CN")))
            QVERIFY(translator.load(catalogue));
        QCoreApplication::installTranslator(&translator);
        translateLanguage = language;

        MainRoomPage room;
        room.resize(896, 640);
        room.show();
        QVERIFY(QTest::qWaitForWindowExposed(&room));
        QCOMPARE(room.findChild<QPushButton*>("btnHistory")->text(), history);
        QCOMPARE(room.findChild<QPushButton*>("btnMyRecord")->text(), records);
        save(room, QStringLiteral("meeting_space_history_%1.png").arg(suffix));
        QTest::mouseClick(room.findChild<QPushButton*>("btnMyRecord"), Qt::LeftButton);
        QTest::qWait(50);
        save(room, QStringLiteral("meeting_space_records_%1.png").arg(suffix));

        NoticeWindow notice;
        QCOMPARE(notice.windowTitle(), title);
        QStringList lines;
        // The bold tags must stand in the picture as typed, since the notice window shows its text
        // literally.
        for (int i = 1; i <= 30; ++i)
            lines << QStringLiteral("%1. 本周六 02:00-06:00 系统升级维护，期间无法入会 <b>请提前安排</b>").arg(i);
        notice.setNoticeText(lines.join('\n'));
        notice.show();
        QVERIFY(QTest::qWaitForWindowExposed(&notice));
        QTest::qWait(50);
        save(notice, QStringLiteral("notice_window_%1.png").arg(suffix));

        QCoreApplication::removeTranslator(&translator);
    }
};

int main(int argc, char** argv)
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    TstRoomNoticeShots test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_roomnoticeshots.moc"
