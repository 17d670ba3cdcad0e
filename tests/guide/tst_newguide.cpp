// The feature guide: the page sets and their order, the dots' styles and sizes, navigation by the buttons
// and by the dots, the close button keeping the page, modality over the main window, the size that is
// fixed a moment after preparation, and dragging the card by any point.
#include "Main/NewGuideRollingBlock.h"
#include "Main/NewGuideWidget.h"
#include "TestEnv.h"
#include "Tools/widgets/CoveredPopup.h"
#include "translation/translateText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

namespace {

const QStringList kEarlierTitles = {QStringLiteral("个人注册"), QStringLiteral("企业群组通讯录"),
    QStringLiteral("会议提醒邮件"), QStringLiteral("虚拟背景图片焕新")};
const QStringList kNewTitles = {QStringLiteral("付费升级"), QStringLiteral("智能升级")};

QString pictureStyle(const QString& set, int i)
{
    return QStringLiteral("QWidget#verticalWidget_2{image: url(:/res/guide/func_%1_%2.png);}").arg(set).arg(i);
}

// What the card shows: the page's picture, title and text, the buttons and the marked dot.
struct Shown
{
    QString picture, title, text, next;
    bool prevVisible;
    int activeDot; // -1: none
};

Shown shown(NewGuideWidget* guide)
{
    Shown s;
    s.picture = guide->findChild<QWidget*>(QStringLiteral("verticalWidget_2"))->styleSheet();
    s.title = guide->findChild<QLabel*>(QStringLiteral("label_text_top_200"))->text();
    s.text = guide->findChild<QLabel*>(QStringLiteral("label_text_bottom_200"))->text();
    s.next = guide->findChild<QPushButton*>(QStringLiteral("pushButton_next_200"))->text();
    s.prevVisible = guide->findChild<QPushButton*>(QStringLiteral("pushButton_prev_200"))->isVisible();
    s.activeDot = -1;
    const QList<QPushButton*>& dots = guide->dots()->dotButtons();
    for (int i = 0; i < dots.size(); ++i) {
        if (dots[i]->styleSheet() == NewGuideRollingBlock::dotStyle(true))
            s.activeDot = i;
    }
    return s;
}

QPushButton* button(NewGuideWidget* guide, const char* name)
{
    return guide->findChild<QPushButton*>(QLatin1String(name));
}

} // namespace

class tst_newguide : public QObject
{
    Q_OBJECT

    // A card prepared and shown like the main window does, on a white cover over `owner`.
    NewGuideWidget* showGuide(QWidget* owner, bool withEarlier = false, bool earlierOnly = false)
    {
        NewGuideWidget* guide = nullptr;
        createCoveredPopup(&guide, owner, QStringLiteral("background: white;"), false);
        if (!guide->buildPages(withEarlier, earlierOnly))
            return guide;
        guide->preparePages();
        guide->show();
        return guide;
    }

    void verifyPage(NewGuideWidget* guide, int page, const QString& set, int inSet, const QString& next, bool prev)
    {
        const Shown s = shown(guide);
        QCOMPARE(guide->currentPage(), page);
        QCOMPARE(s.picture, pictureStyle(set, inSet));
        QCOMPARE(s.title, guide->titles().at(page - 1));
        QCOMPARE(s.text, guide->texts().at(page - 1));
        QCOMPARE(s.next, next);
        QCOMPARE(s.prevVisible, prev);
        QCOMPARE(s.activeDot, page - 1);
    }

private slots:
    void initTestCase() { translateLanguage = QStringLiteral("cn"); }

    // Which sets the flags choose, in which order, with which pictures and texts.
    void buildPages_data()
    {
        QTest::addColumn<bool>("withEarlier");
        QTest::addColumn<bool>("earlierOnly");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("pictures");
        QTest::newRow("new only") << false << false << kNewTitles
                                  << QStringList{pictureStyle("new", 0), pictureStyle("new", 1)};
        QTest::newRow("new only, second flag ignored") << false << true << kNewTitles
                                                       << QStringList{pictureStyle("new", 0), pictureStyle("new", 1)};
        QTest::newRow("earlier only") << true << true << kEarlierTitles
                                      << QStringList{pictureStyle("old", 0), pictureStyle("old", 1),
                                             pictureStyle("old", 2), pictureStyle("old", 3)};
        QTest::newRow("earlier then new") << true << false << kEarlierTitles + kNewTitles
                                          << QStringList{pictureStyle("old", 0), pictureStyle("old", 1),
                                                 pictureStyle("old", 2), pictureStyle("old", 3),
                                                 pictureStyle("new", 0), pictureStyle("new", 1)};
    }
    void buildPages()
    {
        QFETCH(bool, withEarlier);
        QFETCH(bool, earlierOnly);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, pictures);
        NewGuideWidget guide;
        QCOMPARE(guide.pageCount(), 0);
        QCOMPARE(guide.currentPage(), 1);
        QVERIFY(!guide.dots());
        QVERIFY(guide.buildPages(withEarlier, earlierOnly));
        QCOMPARE(guide.pageCount(), titles.size());
        QCOMPARE(guide.titles(), titles);
        QCOMPARE(guide.imageStyles(), pictures);
        QCOMPARE(guide.texts().size(), titles.size());
        QVERIFY(!guide.texts().contains(QString()));
        QCOMPARE(guide.dots()->dotButtons().size(), titles.size());
        QVERIFY(!guide.dots()->parent());
        // Every picture the styles name is compiled in at the picture area's double size.
        for (int i = 0; i < pictures.size(); ++i) {
            const QString path = pictures[i].section(QStringLiteral("url("), 1).section(QLatin1Char(')'), 0, 0);
            QCOMPARE(QImage(path).size(), QSize(1112, 720));
        }
        // A second build replaces the pages and the dots instead of adding to them.
        QPointer<NewGuideRollingBlock> first = guide.dots();
        QVERIFY(guide.buildPages(withEarlier, earlierOnly));
        QCOMPARE(guide.titles(), titles);
        QVERIFY(!first);
    }

    // The texts go through the program's translation table when the pages are built.
    void buildPagesTranslates()
    {
        translateLanguage = QStringLiteral("en");
        NewGuideWidget guide;
        guide.buildPages(true, false);
        QStringList expected;
        for (const QString& title : kEarlierTitles + kNewTitles)
            expected << translateText(title);
        translateLanguage = QStringLiteral("cn");
        QCOMPARE(guide.titles(), expected);
        QCOMPARE(guide.titles().at(4), QStringLiteral("Upgrade"));
        QCOMPARE(guide.titles().at(0), QStringLiteral("Personal sign-up"));
    }

    // The dots: object names, styles and sizes, the active dot, and out-of-range pages.
    void rollingBlock_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("active"); // -1: none
        QTest::newRow("none marked") << 3 << 0 << -1;
        QTest::newRow("first") << 3 << 1 << 0;
        QTest::newRow("last") << 3 << 3 << 2;
        QTest::newRow("beyond") << 3 << 4 << -1;
        QTest::newRow("negative") << 3 << -1 << -1;
        QTest::newRow("single") << 1 << 1 << 0;
        QTest::newRow("empty") << 0 << 1 << -1;
    }
    void rollingBlock()
    {
        QFETCH(int, count);
        QFETCH(int, page);
        QFETCH(int, active);
        NewGuideRollingBlock block(count);
        QCOMPARE(block.dotButtons().size(), count);
        if (count > 0) {
            QCOMPARE(block.minimumHeight(), 6);
            QCOMPARE(block.maximumHeight(), 6);
        }
        auto* layout = qobject_cast<QHBoxLayout*>(block.layout());
        QVERIFY(layout);
        QCOMPARE(layout->spacing(), 16);
        QCOMPARE(layout->count(), count + 2); // a spacer on each side
        QVERIFY(layout->itemAt(0)->spacerItem());
        QVERIFY(layout->itemAt(count + 1)->spacerItem());
        const QString normal = QStringLiteral("QPushButton{background: rgba(8,148,247,0.3);            border-radius: 3px;}");
        const QString wide = QStringLiteral("QPushButton{background: rgba(8,148,247,1);            border-radius: 3px;}");
        for (int i = 0; i < count; ++i) {
            QPushButton* dot = block.dotButtons()[i];
            QCOMPARE(dot->objectName(), QStringLiteral("block_btn_%1").arg(i));
            QCOMPARE(dot->styleSheet(), normal);
            QCOMPARE(dot->minimumSize(), QSize(20, 6));
            QCOMPARE(dot->maximumSize(), QSize(20, 6));
            QCOMPARE(dot->cursor().shape(), Qt::PointingHandCursor);
        }
        block.setActive(page);
        for (int i = 0; i < count; ++i) {
            QPushButton* dot = block.dotButtons()[i];
            const bool on = i == active;
            QCOMPARE(dot->styleSheet(), on ? wide : normal);
            QCOMPARE(dot->minimumSize(), QSize(on ? 36 : 20, 6));
            QCOMPARE(dot->maximumSize(), QSize(on ? 36 : 20, 6));
        }
    }

    // A dot acts on the press; releasing elsewhere does not undo the jump.
    void dotReactsOnPress()
    {
        NewGuideRollingBlock block(3);
        block.resize(200, 6);
        block.show();
        QSignalSpy clicked(&block, &NewGuideRollingBlock::clickBlock);
        QPushButton* dot = block.dotButtons()[2];
        QTest::mousePress(dot, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.first().first().toInt(), 2);
        QCOMPARE(dot->styleSheet(), NewGuideRollingBlock::dotStyle(true));
        QTest::mouseRelease(dot, Qt::LeftButton, {}, QPoint(-50, 40));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(dot->styleSheet(), NewGuideRollingBlock::dotStyle(true));
        // A sender that is not one of its dots changes nothing.
        QPushButton stranger;
        stranger.setObjectName(QStringLiteral("block_btn_7"));
        connect(&stranger, &QPushButton::pressed, &block, &NewGuideRollingBlock::btnClickSlot);
        emit stranger.pressed();
        QCOMPARE(clicked.count(), 1);
    }

    // The form as built and as prepared.
    void preparedCard()
    {
        QWidget owner;
        owner.resize(900, 700);
        owner.show();
        QPointer<NewGuideWidget> guide = showGuide(&owner);
        QCOMPARE(guide->objectName(), QStringLiteral("NewGuideWidget"));
        QCOMPARE(guide->windowModality(), Qt::ApplicationModal);
        QVERIFY(guide->windowFlags().testFlag(Qt::Window));
        QVERIFY(guide->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(guide->testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(guide->layout()->contentsMargins(), QMargins(12, 12, 12, 12));
        QVERIFY(guide->hasShadow());
        auto* stack = guide->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("page_5"));
        QCOMPARE(guide->dots()->parentWidget(), guide->findChild<QWidget*>(QStringLiteral("verticalWidget_2")));
        QCOMPARE(guide->findChild<QWidget*>(QStringLiteral("verticalWidget"))->size(), QSize(576, 524));
        QCOMPARE(guide->findChild<QWidget*>(QStringLiteral("verticalWidget_2"))->size(), QSize(556, 360));
        // The dots sit at the bottom of the picture.
        QWidget* picture = guide->findChild<QWidget*>(QStringLiteral("verticalWidget_2"));
        QCOMPARE(guide->dots()->geometry().bottom(), picture->height() - 1 - 10);
        delete guide->cover();
    }

    // The size is free right after preparation and fixed at the laid-out size 120 ms later; then the
    // card cannot be resized.
    void sizeFixedAfterPreparation()
    {
        QWidget owner;
        owner.resize(900, 700);
        owner.show();
        // The fixing timer starts inside showGuide, so the clock starts before it.
        QElapsedTimer clock;
        clock.start();
        QPointer<NewGuideWidget> guide = showGuide(&owner);
        QCOMPARE(guide->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        const QSize laidOut = guide->size();
        QCOMPARE(laidOut, QSize(576 + 24, 524 + 24));
        QTRY_COMPARE_WITH_TIMEOUT(guide->maximumSize(), laidOut, TestWaits::kEventMs);
        QVERIFY(clock.elapsed() >= 100);
        QCOMPARE(guide->minimumSize(), laidOut);
        QCOMPARE(guide->designSize(), laidOut);
        guide->resize(800, 800);
        QCOMPARE(guide->size(), laidOut);
        delete guide->cover();
    }

    // Navigation with the new features' two pages, by the buttons and by the dots.
    void twoPages()
    {
        QWidget owner;
        owner.resize(900, 700);
        owner.show();
        QPointer<NewGuideWidget> guide = showGuide(&owner);
        QVERIFY(QTest::qWaitForWindowExposed(guide));
        QSignalSpy hidden(guide.data(), &NewGuideWidget::hideCall);
        verifyPage(guide, 1, "new", 0, QStringLiteral("下一步"), false);

        QTest::mouseClick(button(guide, "pushButton_next_200"), Qt::LeftButton);
        verifyPage(guide, 2, "new", 1, QStringLiteral("立即体验"), true);
        QCOMPARE(button(guide, "pushButton_prev_200")->text(), QStringLiteral("上一步"));

        QTest::mouseClick(button(guide, "pushButton_prev_200"), Qt::LeftButton);
        verifyPage(guide, 1, "new", 0, QStringLiteral("下一步"), false);

        // The second dot on page 1 gives the state "下一步" gives; the first dot goes back.
        QTest::mousePress(guide->dots()->dotButtons()[1], Qt::LeftButton);
        QTest::mouseRelease(guide->dots()->dotButtons()[1], Qt::LeftButton);
        verifyPage(guide, 2, "new", 1, QStringLiteral("立即体验"), true);
        QTest::mousePress(guide->dots()->dotButtons()[0], Qt::LeftButton);
        QTest::mouseRelease(guide->dots()->dotButtons()[0], Qt::LeftButton);
        verifyPage(guide, 1, "new", 0, QStringLiteral("下一步"), false);

        // "立即体验" on the last page hides the card and starts it over.
        QTest::mouseClick(button(guide, "pushButton_next_200"), Qt::LeftButton);
        QCOMPARE(hidden.count(), 0);
        QTest::mouseClick(button(guide, "pushButton_next_200"), Qt::LeftButton);
        QVERIFY(!guide->isVisible());
        QCOMPARE(hidden.count(), 1);
        QCOMPARE(guide->currentPage(), 1);
        QVERIFY(!guide->cover()->isVisible());
        delete guide->cover();
    }

    // With six pages: the middle pages keep "下一步", a dot jump to the middle shows both buttons.
    void sixPages()
    {
        QWidget owner;
        owner.resize(900, 700);
        owner.show();
        QPointer<NewGuideWidget> guide = showGuide(&owner, true, false);
        QVERIFY(QTest::qWaitForWindowExposed(guide));
        verifyPage(guide, 1, "old", 0, QStringLiteral("下一步"), false);
        QTest::mouseClick(button(guide, "pushButton_next_200"), Qt::LeftButton);
        verifyPage(guide, 2, "old", 1, QStringLiteral("下一步"), true);
        QTest::mousePress(guide->dots()->dotButtons()[4], Qt::LeftButton);
        verifyPage(guide, 5, "new", 0, QStringLiteral("下一步"), true);
        QTest::mousePress(guide->dots()->dotButtons()[5], Qt::LeftButton);
        verifyPage(guide, 6, "new", 1, QStringLiteral("立即体验"), true);
        QTest::mouseClick(button(guide, "pushButton_prev_200"), Qt::LeftButton);
        verifyPage(guide, 5, "new", 0, QStringLiteral("下一步"), true);
        QTest::mousePress(guide->dots()->dotButtons()[3], Qt::LeftButton);
        verifyPage(guide, 4, "old", 3, QStringLiteral("下一步"), true);
        delete guide->cover();
    }

    // A rebuild with fewer pages than the page kept starts over on page 1; with enough pages the page stays.
    void rebuildKeepsPageInRange()
    {
        NewGuideWidget guide;
        guide.buildPages(true, false);
        guide.preparePages();
        guide.clickBlock(4);
        QCOMPARE(guide.currentPage(), 5);
        QVERIFY(guide.buildPages(true, true));
        QCOMPARE(guide.currentPage(), 1);
        guide.clickBlock(1);
        QVERIFY(guide.buildPages(false, false));
        QCOMPARE(guide.currentPage(), 2);
        guide.preparePages();
        QCOMPARE(shown(&guide).title, guide.titles().at(1));
        QCOMPARE(shown(&guide).activeDot, 1);
        // A dot index the card does not have changes nothing.
        guide.clickBlock(7);
        guide.clickBlock(-1);
        QCOMPARE(guide.currentPage(), 2);
    }

    // A card without pages (never built) can be prepared and navigated without harm.
    void unbuiltCard()
    {
        NewGuideWidget guide;
        guide.preparePages();
        guide.show();
        QVERIFY(!guide.dots());
        QTest::mouseClick(button(&guide, "pushButton_next_200"), Qt::LeftButton);
        QVERIFY(!guide.isVisible());
        QCOMPARE(guide.currentPage(), 1);
        guide.clickBlock(3);
        guide.on_pushButton_prev_200_clicked();
        QCOMPARE(guide.currentPage(), 1);
        QCOMPARE(button(&guide, "pushButton_next_200")->text(), QStringLiteral("下一步"));
    }

    // The close button hides the card; shown again it continues on the same page.
    void closeKeepsPage()
    {
        QWidget owner;
        owner.resize(900, 700);
        owner.show();
        QPointer<NewGuideWidget> guide = showGuide(&owner, true, true);
        QVERIFY(QTest::qWaitForWindowExposed(guide));
        QTest::mouseClick(button(guide, "pushButton_next_200"), Qt::LeftButton);
        QTest::mouseClick(button(guide, "pushButton_next_200"), Qt::LeftButton);
        QCOMPARE(guide->currentPage(), 3);
        QCOMPARE(button(guide, "pushButton_close_200")->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(button(guide, "pushButton_close_200"), Qt::LeftButton);
        QVERIFY(!guide->isVisible());
        guide->show();
        verifyPage(guide, 3, "old", 2, QStringLiteral("下一步"), true);
        delete guide->cover();
    }

    // While the card is shown the main window takes no click; afterwards it does again.
    void modalOverMainWindow()
    {
        QWidget owner;
        owner.resize(900, 700);
        QPushButton* start = new QPushButton(QStringLiteral("start"), &owner);
        start->setGeometry(20, 20, 120, 40);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QSignalSpy clicks(start, &QPushButton::clicked);
        QTest::mouseClick(owner.windowHandle(), Qt::LeftButton, {}, start->geometry().center());
        QCOMPARE(clicks.count(), 1);

        QPointer<NewGuideWidget> guide = showGuide(&owner);
        QVERIFY(QTest::qWaitForWindowExposed(guide));
        QCOMPARE(QApplication::activeModalWidget(), guide.data());
        QTest::mouseClick(owner.windowHandle(), Qt::LeftButton, {}, start->geometry().center());
        QCOMPARE(clicks.count(), 1);

        QTest::mouseClick(button(guide, "pushButton_close_200"), Qt::LeftButton);
        QTest::mouseClick(owner.windowHandle(), Qt::LeftButton, {}, start->geometry().center());
        QCOMPARE(clicks.count(), 2);
        delete guide->cover();
    }

    // The card follows the mouse from a press anywhere on it, over the picture, the texts or the margin.
    void dragByAnyPoint_data()
    {
        QTest::addColumn<QString>("childName"); // empty: the card's own margin
        QTest::newRow("picture") << QStringLiteral("verticalWidget_2");
        QTest::newRow("title") << QStringLiteral("label_text_top_200");
        QTest::newRow("text") << QStringLiteral("label_text_bottom_200");
        QTest::newRow("margin") << QString();
    }
    void dragByAnyPoint()
    {
        QFETCH(QString, childName);
        QWidget owner;
        owner.resize(900, 700);
        owner.show();
        QPointer<NewGuideWidget> guide = showGuide(&owner);
        QVERIFY(QTest::qWaitForWindowExposed(guide));
        QPoint at(4, 4);
        if (!childName.isEmpty()) {
            QWidget* child = guide->findChild<QWidget*>(childName);
            at = child->mapTo(guide.data(), QPoint(child->width() / 2, child->height() / 2 + 3));
        }
        const QPoint before = guide->pos();
        QWindow* window = guide->windowHandle();
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        QTest::mouseMove(window, at + QPoint(40, 25));
        QTRY_COMPARE(guide->pos(), before + QPoint(40, 25));
        QTest::mouseRelease(window, Qt::LeftButton, {}, at + QPoint(40, 25));
        delete guide->cover();
    }
};

int main(int argc, char** argv)
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    tst_newguide test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_newguide.moc"
