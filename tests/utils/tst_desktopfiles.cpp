#include "AppDataLocation.h"
#include "TestEnv.h"
#include "Tools/util/FileUtils.h"
#include "Tools/util/ScreensManager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTest>
#include <QWidget>

// Temp copies of files, and fitting widgets to a screen. Runs under Xvfb with a 1920 x 1080 screen; the
// logical density comes from QT_FONT_DPI (registered at 96 and 144 dpi).
class TestDesktopFiles : public QObject
{
    Q_OBJECT
private slots:
    void copyToTempOnce()
    {
        const QString folder = appDataLocation() + QStringLiteral("/temp");
        QVERIFY(!QDir(folder).exists());
        const QString source = TestEnv::root() + QStringLiteral("/source.png");
        {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("first");
        }
        const QString copy = FileUtils::copyToTemp(source, QStringLiteral("codeverifybg.png"));
        QCOMPARE(copy, folder + QStringLiteral("/codeverifybg.png"));
        QFile c(copy);
        QVERIFY(c.open(QIODevice::ReadOnly));
        QCOMPARE(c.readAll(), QByteArray("first"));
        c.close();

        // A copy made once stays, even when the source changes.
        {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("second");
        }
        QCOMPARE(FileUtils::copyToTemp(source, QStringLiteral("codeverifybg.png")), copy);
        QVERIFY(c.open(QIODevice::ReadOnly));
        QCOMPARE(c.readAll(), QByteArray("first"));

        // A missing source still gives the path, with an empty file.
        const QString missing = FileUtils::copyToTemp(TestEnv::root() + QStringLiteral("/none"), QStringLiteral("x.bin"));
        QCOMPARE(QFileInfo(missing).size(), qint64(0));
    }

    void fitToScreen()
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        QCOMPARE(screen->geometry().size(), QSize(1920, 1080));
        QWidget widget;
        widget.resize(800, 600);
        const int dpi = widget.logicalDpiX();
        QCOMPARE(dpi, qEnvironmentVariableIntValue("QT_FONT_DPI"));

        ScreensManager::instance()->fitToScreen(&widget, 0);
        const QSize first(800 * dpi / 96, 600 * dpi / 96);
        QCOMPARE(widget.size(), first);
        QCOMPARE(widget.minimumSize(), first);
        QCOMPARE(widget.maximumSize(), first);

        // The second fit is relative to the recorded screen: same screen and density, same size.
        ScreensManager::instance()->fitToScreen(&widget, 0);
        QCOMPARE(widget.size(), first);

        ScreensManager::instance()->fitToScreen(&widget, 0, 400, 300);
        QCOMPARE(widget.size(), QSize(400, 300));
    }
};

int main(int argc, char** argv)
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    TestDesktopFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktopfiles.moc"
