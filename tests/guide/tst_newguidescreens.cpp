// The feature guide on a real window system, in each language: the card is modal over the main window,
// shows the language's texts, and every page is kept as a PNG in the build folder for a look by eye.
#include "Main/NewGuideRollingBlock.h"
#include "Main/NewGuideWidget.h"
#include "TestEnv.h"
#include "Tools/widgets/CoveredPopup.h"
#include "translation/LanguageSetup.h"
#include "translation/translateText.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

// The one test runs once per language. Each row goes from a new main window to the closed card, so
// nothing is shared between rows but the application and the global translateLanguage, which each
// row sets again.
class tst_newguidescreens : public QObject
{
    Q_OBJECT

private slots:
    void screenshots_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("firstTitle");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("last");
        QTest::newRow("simplified Chinese") << QStringLiteral("CN") << QStringLiteral("zh_CN")
                                            << QStringLiteral("付费升级") << QStringLiteral("下一步") << QStringLiteral("立即体验");
        // The first title and the Next text are the same in both Chinese rows; only the last
        // button (立即体验 against 立即體驗) shows which of the two catalogues was loaded.
        QTest::newRow("traditional Chinese") << QStringLiteral("TC") << QStringLiteral("zh_TC")
                                             << QStringLiteral("付费升级") << QStringLiteral("下一步") << QStringLiteral("立即體驗");
        QTest::newRow("English") << QStringLiteral("US") << QStringLiteral("en_US")
                                 << QStringLiteral("Upgrade") << QStringLiteral("Next") << QStringLiteral("Try it now");
    }
    void screenshots()
    {
        QFETCH(QString, setting);
        QFETCH(QString, tag);
        QFETCH(QString, firstTitle);
        QFETCH(QString, next);
        QFETCH(QString, last);
        const LanguageSetup language(setting);
        LanguageSetup::registerCatalogues();
        // Set, like the translator below, before the guide is created, so that texts looked up
        // while it is being built are already in this row's language.
        translateLanguage = language.translateLanguage();
        QTranslator translator;
        QVERIFY(translator.load(language.catalogPath(), QString(), QString(), QString()));
        QCoreApplication::installTranslator(&translator);

        QWidget owner;
        owner.setWindowTitle(QStringLiteral("owner"));
        owner.resize(1000, 700);
        auto* start = new QPushButton(QStringLiteral("start"), &owner);
        start->setGeometry(20, 20, 120, 40);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QSignalSpy clicks(start, &QPushButton::clicked);

        NewGuideWidget* created = nullptr;
        createCoveredPopup(&created, &owner, QStringLiteral("background: white;"), false);
        // QPointer turns null if the widget is destroyed, so the checks further down don't go
        // through a dangling pointer.
        QPointer<NewGuideWidget> guide = created;
        QVERIFY(guide->buildPages(true, false));
        guide->preparePages();
        guide->show();
        QVERIFY(QTest::qWaitForWindowExposed(guide));
        QTRY_COMPARE(guide->minimumSize(), guide->maximumSize());

        // The main window takes no click through the window system while the card is up.
        QTest::mouseClick(owner.windowHandle(), Qt::LeftButton, {}, start->geometry().center());
        // Gives a click that got through time to reach the button before the count is read; an
        // immediate check could pass too early.
        QTest::qWait(50);
        QCOMPARE(clicks.count(), 0);

        auto* nextButton = guide->findChild<QPushButton*>(QStringLiteral("pushButton_next_200"));
        QCOMPARE(nextButton->text(), next);
        QCOMPARE(guide->titles().at(4), firstTitle);

        const QString folder = QStringLiteral(TESSALY_BINARY_DIR "/tests/guide/screenshots");
        QVERIFY(QDir().mkpath(folder));
        // Pages count from 1. The loop clicks Next on each page but the last: with three pages it
        // clicks twice, checks the last button's text on page 3 and leaves the closing click to
        // the code below.
        for (int page = 1; page <= guide->pageCount(); ++page) {
            QCOMPARE(guide->currentPage(), page);
            QTest::qWait(30);
            const QImage shot = guide->grab().toImage();
            QVERIFY(!shot.isNull());
            // The picture has been drawn: its centre is not the card's plain white.
            const QWidget* picture = guide->findChild<QWidget*>(QStringLiteral("verticalWidget_2"));
            // mapTo() gives logical coordinates while the grabbed image is in device pixels. At a
            // ratio of 2 the logical point (200, 150) is pixel (400, 300).
            const QPoint centre = picture->mapTo(guide.data(), picture->rect().center()) * shot.devicePixelRatio();
            QVERIFY(shot.pixelColor(centre) != QColor(Qt::white));
            const QString path = QStringLiteral("%1/guide_%2_page%3.png").arg(folder, tag).arg(page);
            QVERIFY(shot.save(path, "PNG"));
            if (page == guide->pageCount())
                QCOMPARE(nextButton->text(), last);
            if (page < guide->pageCount())
                QTest::mouseClick(nextButton, Qt::LeftButton);
        }
        QTest::mouseClick(nextButton, Qt::LeftButton);
        // The click on the last page hides the card. The main window then has to take the same
        // click it refused before, which shows that the card was what held it back.
        QVERIFY(!guide->isVisible());
        QTest::mouseClick(owner.windowHandle(), Qt::LeftButton, {}, start->geometry().center());
        QTRY_COMPARE(clicks.count(), 1);

        QCoreApplication::removeTranslator(&translator);
        // The guide was only hidden and still exists here to hand out its cover, which the test
        // deletes itself.
        delete guide->cover();
    }
};

int main(int argc, char** argv)
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    tst_newguidescreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_newguidescreens.moc"
