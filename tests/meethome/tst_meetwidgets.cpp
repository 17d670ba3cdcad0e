// The meeting page's small widgets on their own (offscreen): the AI entry and its hint bubble, the
// booking menu, and the page's language-dependent layout.
#include "DataCenter.h"
#include "Meet/AiFloatWidget.h"
#include "Meet/AiToolTip.h"
#include "Meet/BookMeetMenu.h"
#include "Meet/Meet.h"
#include "TestEnv.h"
#include "Tools/widgets/QBkgPushButton.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class TstMeetWidgets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::prepare(); }
    void cleanup() { DataCenter::instance()->languageCode = QStringLiteral("zh-CN"); }

    // The picture follows the language read at construction; the strip's spacer narrows for English.
    void language_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("image");
        QTest::addColumn<int>("spacer");
        QTest::newRow("en-US") << "en-US" << ":/res/ai/ai_en.gif" << 244;
        QTest::newRow("zh-CN") << "zh-CN" << ":/res/ai/ai.gif" << 334;
        QTest::newRow("zh-TW") << "zh-TW" << ":/res/ai/ai.gif" << 334;
    }
    void language()
    {
        QFETCH(QString, code);
        QFETCH(QString, image);
        QFETCH(int, spacer);
        DataCenter::instance()->languageCode = code;
        QWidget page;
        AiFloatWidget entry(&page);
        QCOMPARE(entry.imagePath(), image);
        QVERIFY(QFile::exists(image));
        DataCenter::instance()->languageCode = QStringLiteral("zh-CN");
        QCOMPARE(entry.imagePath(), image);

        DataCenter::instance()->languageCode = code;
        Meet meet;
        QLayout* strip = meet.findChild<QWidget*>(QStringLiteral("frame_netError"))->layout();
        QCOMPARE(strip->itemAt(0)->spacerItem()->sizeHint(), QSize(spacer, 20));
        QCOMPARE(strip->itemAt(0)->spacerItem()->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    }

    // The bubble shows at its place while the pointer is over the entry; a click hides it before the
    // entry reports the click.
    void hintBubble()
    {
        QWidget page;
        page.resize(896, 640);
        auto* entry = new AiFloatWidget(&page);
        AiToolTip* tip = entry->toolTip();
        QCOMPARE(tip->parentWidget(), &page);
        QCOMPARE(tip->size(), QSize(250, 52));
        QCOMPARE(tip->findChild<QLabel*>(QStringLiteral("label"))->text(), QStringLiteral("试试提问：上周的会议纪要是什么"));
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(!tip->isVisible());
        emit entry->button()->customEnterEvent();
        QVERIFY(tip->isVisible());
        QCOMPARE(tip->pos(), QPoint(896 - 250 - 94, 640 - 52 - 54));
        emit entry->button()->customLeaveEvent();
        QVERIFY(!tip->isVisible());

        emit entry->button()->customEnterEvent();
        QList<bool> tipShownAtClick;
        connect(entry, &AiFloatWidget::aiBtnClicked, this, [&] { tipShownAtClick << tip->isVisible(); });
        QTest::mouseClick(entry->button(), Qt::LeftButton);
        QCOMPARE(tipShownAtClick, QList<bool>{false});
    }

    // The animation runs only while the entry can be seen.
    void animation()
    {
        QWidget page;
        auto* entry = new AiFloatWidget(&page);
        QVERIFY(!entry->button()->isMoviePlaying());
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(entry->button()->isMoviePlaying());
        page.hide();
        QVERIFY(!entry->button()->isMoviePlaying());
        page.show();
        QVERIFY(entry->button()->isMoviePlaying());
        entry->hide();
        QVERIFY(!entry->button()->isMoviePlaying());
    }

    // The menu: a frameless pop-up; its item reports the click, every hide reports hidden() once.
    void menu()
    {
        QWidget page;
        auto* menu = new BookMeetMenu(&page);
        QVERIFY(menu->windowFlags().testFlag(Qt::Popup));
        QVERIFY(menu->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(menu->windowFlags().testFlag(Qt::NoDropShadowWindowHint));
        QSignalSpy item(menu, &BookMeetMenu::clickMenuItem);
        QSignalSpy hidden(menu, &BookMeetMenu::hidden);
        menu->show();
        QTest::mouseClick(menu->findChild<QPushButton*>(QStringLiteral("pushButton")), Qt::LeftButton);
        QCOMPARE(item.size(), 1);
        QCOMPARE(hidden.size(), 0);
        menu->hide();
        QCOMPARE(hidden.size(), 1);
    }

    // One cached pixmap per path.
    void pixmapCache()
    {
        const QString path = QStringLiteral(":/res/main/background.png");
        const QPixmap first = Meet::cachedPixmap(path);
        QVERIFY(!first.isNull());
        QCOMPARE(Meet::cachedPixmap(path).cacheKey(), first.cacheKey());
    }
};

QTEST_MAIN(TstMeetWidgets)
#include "tst_meetwidgets.moc"
