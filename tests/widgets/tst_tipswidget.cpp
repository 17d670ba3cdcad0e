// The message box and the keyed box service: buttons and their indexes, blocking answers, one box per
// key, closing at logout, key ownership after a late close, plain-text display.
#include "DataCenter.h"
#include "Tools/widgets/TipsParams.h"
#include "Tools/widgets/TipsWidget.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "Tools/widgets/TipsWidgetWithCheck.h"

#include "TestEnv.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {
// Drives message boxes both built directly and shown through the keyed service TipsWidgetSingle,
// checking what the user sees and what the caller gets back. A test typically shows a box, finds
// it again by its text among the application's top-level widgets, presses a button by object name,
// then looks at the signal, the callback or the key. Clicks act at once, but a closed box is
// destroyed later, so settle() has to run before a test checks that a QPointer went null. The
// service and DataCenter are singletons whose state outlives a test, which is why cleanup() closes
// boxes and resets the language.
QList<TipsWidget*> openBoxes()
{
    QList<TipsWidget*> boxes;
    // Qt also lists hidden windows here, including closed boxes still waiting for deletion, so the
    // visibility check is what makes the result mean "on screen now".
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<TipsWidget*>(w); box && box->isVisible())
            boxes.append(box);
    }
    return boxes;
}

// Returns the first visible box whose label_tips text equals the given text, or null when there is
// none. Tests use the null result to prove that a box was refused or has closed.
TipsWidget* boxWithText(const QString& text)
{
    for (TipsWidget* box : openBoxes()) {
        if (box->findChild<QLabel*>(QStringLiteral("label_tips"))->text() == text)
            return box;
    }
    return nullptr;
}

// The box must not be null. A failing QVERIFY in here leaves only this helper, so the test goes on
// with its next statement after the failure is recorded.
void click(TipsWidget* box, const char* name)
{
    QPushButton* button = box->findChild<QPushButton*>(QLatin1String(name));
    QVERIFY(button);
    QVERIFY(button->isVisible());
    // The press and release are delivered before mouseClick() returns, so callers can check
    // callbacks and keys on the very next line.
    QTest::mouseClick(button, Qt::LeftButton);
}

// Lets deferred deletions run.
void settle()
{
    // processEvents() alone does not deliver deletions posted by deleteLater() at this level, so
    // they are sent by type first. Without this, the checks for a null QPointer would still see
    // the closed box.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}
}

class TstTipsWidget : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, before the first test of the class.
    void initTestCase() { TestEnv::prepare(); }

    // Qt Test calls this after each test function and after each data row, also when the test
    // failed halfway.
    void cleanup()
    {
        // Every box a test leaves open goes, so the next test starts with none.
        emit TipsWidgetSingle::instance()->closeSignal();
        // Boxes the signal did not close, such as ones built directly, are closed one by one.
        // openBoxes() hands back its own list, so closing boxes during the loop does not disturb
        // it.
        for (TipsWidget* box : openBoxes()) {
            // Once hidden, a box no longer counts in openBoxes(), whatever close() then does.
            box->hide();
            box->close();
        }
        settle();
        // The language test changes this shared value, and button widths depend on it. Left set,
        // it would leak into later tests.
        DataCenter::instance()->languageCode.clear();
    }

    // Each row gives the two texts passed in, then what must be seen on the left button, the right
    // button and the row that holds them.
    void buttonLayout_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("leftShown");
        QTest::addColumn<QString>("leftText");
        QTest::addColumn<bool>("rightShown");
        QTest::addColumn<QString>("rightText");
        QTest::addColumn<bool>("rowShown");
        QTest::newRow("two buttons") << "取消" << "确定" << true << "取消" << true << "确定" << true;
        // A lone button sits on the right whichever argument carried its text: first "确认" with an
        // empty second gives a hidden left button and "确认" on the right.
        QTest::newRow("only a first text goes right") << "确认" << "" << false << "" << true << "确认" << true;
        QTest::newRow("only a second text") << "" << "知道了" << false << "" << true << "知道了" << true;
        // With both texts empty the container of the buttons is hidden too, not just the buttons.
        QTest::newRow("no buttons") << "" << "" << false << "" << false << "" << false;
    }
    // The test never calls show(): isVisible() can be true for the buttons only because
    // setContent() puts the box on screen.
    void buttonLayout()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, leftShown);
        QFETCH(QString, leftText);
        QFETCH(bool, rightShown);
        QFETCH(QString, rightText);
        QFETCH(bool, rowShown);
        QPointer<TipsWidget> box = new TipsWidget(nullptr, false);
        box->setContent(QStringLiteral("文本"), QStringLiteral("标题"), first, second, false, false);
        auto* left = box->findChild<QPushButton*>(QStringLiteral("pushButton_left"));
        auto* right = box->findChild<QPushButton*>(QStringLiteral("pushButton_right"));
        QCOMPARE(left->isVisible(), leftShown);
        QCOMPARE(right->isVisible(), rightShown);
        QCOMPARE(box->findChild<QWidget*>(QStringLiteral("widget_3"))->isVisible(), rowShown);
        // The text is compared for shown buttons only; what a hidden button holds is left open.
        if (leftShown)
            QCOMPARE(left->text(), leftText);
        if (rightShown)
            QCOMPARE(right->text(), rightText);
        box->hide();
        box->close();
    }

    // The same long text is used in both rows, so the language code is the one thing that differs.
    void longRightTextWidensOutsideEnglish_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("widened");
        QTest::newRow("Chinese") << "zh-CN" << true;
        QTest::newRow("English") << "en-US" << false;
    }
    void longRightTextWidensOutsideEnglish()
    {
        QFETCH(QString, language);
        QFETCH(bool, widened);
        // Set before the box is built, so it is in force whether the box reads it on construction
        // or in setContent().
        DataCenter::instance()->languageCode = language;
        auto* box = new TipsWidget(nullptr, false);
        const QString text = QStringLiteral("立即升级套餐版本");
        box->setContent(QStringLiteral("x"), QString(), QStringLiteral("取消"), text, false, false);
        auto* right = box->findChild<QPushButton*>(QStringLiteral("pushButton_right"));
        // The width is measured with the button's own font, so the test does not depend on the
        // fonts installed. If the text measured 112 pixels, the widened button would have to be
        // 127 wide; in English it stays at 88 however long the text is.
        const int expected = widened ? right->fontMetrics().boundingRect(text).width() + 15 : 88;
        QCOMPARE(right->width(), expected);
        box->hide();
        box->close();
    }

    // Only the right button answers 1. Left, close and Esc all give 0, so a blocking caller cannot
    // tell a refusal from a dismissal.
    void blockingResults_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("result");
        QTest::newRow("right button") << "pushButton_right" << 1;
        QTest::newRow("left button") << "pushButton_left" << 0;
        QTest::newRow("close button") << "pushButton_close" << 0;
        QTest::newRow("Esc") << "esc" << 0;
    }
    void blockingResults()
    {
        QFETCH(QString, way);
        QFETCH(int, result);
        QPointer<TipsWidget> box = new TipsWidget(nullptr, false);
        // Has to come before setContent(), which shows the box and, when blocking, waits there for
        // the answer.
        box->setBlocking(true);
        // click() insists on a visible button, so the "close button" row needs this.
        box->setCloseButtonVisible(true);
        // setContent() does not return until the box is answered, so the answer is queued
        // beforehand and fires inside the box's own event loop. Using the box as context drops the
        // timer if the box is gone by then.
        QTimer::singleShot(0, box, [box, way] {
            if (way == QLatin1String("esc"))
                QTest::keyClick(box, Qt::Key_Escape);
            else
                click(box, way.toLatin1().constData());
        });
        QCOMPARE(box->setContent(QStringLiteral("文本"), QStringLiteral("标题"), QStringLiteral("取消"),
                                 QStringLiteral("确定"), false, false),
                 result);
        // exec deletes a box that deletes itself on close.
        QVERIFY(!box);
    }

    // Escape ends a box that is not blocking only when it shows its close button.
    void escapeNeedsCloseButton()
    {
        QPointer<TipsWidget> box = new TipsWidget(nullptr, false);
        QSignalSpy spy(box, &TipsWidget::pushButtonClicked);
        box->setContent(QStringLiteral("文本"), QString(), QStringLiteral("确认"), QString(), false, false);
        QTest::keyClick(box, Qt::Key_Escape);
        // Calling reject() directly must be ignored as well, so Escape is not merely filtered at
        // the key event.
        box->reject();
        // Had Escape or reject() closed the box, its deletion would happen here and the next check
        // would see it.
        settle();
        QVERIFY(box && box->isVisible());
        QCOMPARE(spy.count(), 0);

        box->setCloseButtonVisible(true);
        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(spy.count(), 1);
        // A box that is not blocking reports dismissal as -1, apart from 0 for left and 1 for
        // right. Blocking mode returns 0 for the same key.
        QCOMPARE(spy.at(0).at(0).toInt(), -1);
        settle();
        QVERIFY(!box);
    }

    // Text from the service is shown as it is, never as markup.
    void serviceTextIsPlain()
    {
        auto* box = new TipsWidget(nullptr, false);
        const QString msg = QStringLiteral("<img src=\"http://127.0.0.1/x.png\"><b>失败</b>");
        box->setContent(msg, msg, QStringLiteral("确认"), QString(), false, false);
        for (const char* name : {"label_tips", "title"}) {
            auto* label = box->findChild<QLabel*>(QLatin1String(name));
            // Both checks are needed: QLabel::text() returns the raw string in rich-text mode too,
            // so comparing the text alone would not show that the markup stays inert.
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QCOMPARE(label->text(), msg);
        }
        box->hide();
        box->close();
    }

    // The expected value is the full list of indexes received, so a callback that ran twice would
    // fail as surely as one with the wrong index. An empty list means it must not run.
    void callbackGetsButtonIndex_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QList<int>>("calls");
        QTest::newRow("left") << "pushButton_left" << QList<int>{0};
        QTest::newRow("right") << "pushButton_right" << QList<int>{1};
        QTest::newRow("close button calls nothing") << "pushButton_close" << QList<int>{};
    }
    void callbackGetsButtonIndex()
    {
        QFETCH(QString, button);
        QFETCH(QList<int>, calls);
        QList<int> got;
        TipsWidgetSingle::instance()->showTipsWithCallback(
            QStringLiteral("是否继续？"), QStringLiteral("提示"), QStringLiteral("取消"), QStringLiteral("确定"),
            [&got](int index) { got.append(index); }, nullptr, true, true);
        QPointer<TipsWidget> box = boxWithText(QStringLiteral("是否继续？"));
        QVERIFY(box);
        // No key was passed, so the text itself serves as the key.
        QVERIFY(TipsWidgetSingle::instance()->isShowing(QStringLiteral("是否继续？")));
        click(box, button.toLatin1().constData());
        QCOMPARE(got, calls);
        // The key is free as soon as the click returns, before settle() has destroyed the box. The
        // text can be shown again without waiting for the deletion.
        QVERIFY(!TipsWidgetSingle::instance()->isShowing(QStringLiteral("是否继续？")));
        // Every way out closes the box: nothing stays allocated.
        settle();
        QVERIFY(!box);
    }

    // While a key is taken, a further request for it is dropped whole: no second box, and its
    // callback is never attached to the first one.
    void oneBoxPerKey()
    {
        auto* single = TipsWidgetSingle::instance();
        int secondCalls = 0;
        single->showTips(QStringLiteral("网络异常"), QString(), QStringLiteral("确认"));
        single->showTipsWithCallback(QStringLiteral("网络异常"), QString(), QStringLiteral("确认"), QString(),
                                     [&secondCalls](int) { ++secondCalls; });
        QCOMPARE(openBoxes().size(), 1);
        click(openBoxes().first(), "pushButton_right");
        // The click answered the first box, which was shown without a callback. The dropped
        // request must not receive that answer.
        QCOMPARE(secondCalls, 0);

        // Boxes without text share the key "_null_".
        single->showTips(QString(), QStringLiteral("标题一"), QStringLiteral("确认"));
        single->showTips(QString(), QStringLiteral("标题二"), QStringLiteral("确认"));
        // The titles differ, but the title plays no part in the key. The earlier box has gone with
        // its click, so 1 means that the second of these two was dropped.
        QCOMPARE(openBoxes().size(), 1);
        QVERIFY(single->isShowing(QStringLiteral("_null_")));

        // An explicit key is used as it is.
        single->showKeyedTips(QStringLiteral("expire"), QStringLiteral("登录已过期"), QString(), QStringLiteral("确定"),
                              QString(), nullptr);
        single->showKeyedTips(QStringLiteral("expire"), QStringLiteral("请重新登录"), QString(), QStringLiteral("确定"),
                              QString(), nullptr);
        // One box holds "_null_" and one holds "expire". The second "expire" request was dropped
        // although its text differs, since the explicit key decides.
        QCOMPARE(openBoxes().size(), 2);
        QVERIFY(boxWithText(QStringLiteral("登录已过期")));
        QVERIFY(!boxWithText(QStringLiteral("请重新登录")));
    }

    // A callback may show the next box, even one with the same key.
    void callbackMayShowAnotherBox()
    {
        auto* single = TipsWidgetSingle::instance();
        single->showKeyedTips(QStringLiteral("k"), QStringLiteral("第一个"), QString(), QStringLiteral("确定"), QString(),
                              [single](int) {
                                  // This works only if the first box has given up "k" before its
                                  // callback runs. Otherwise the request would be dropped as a
                                  // duplicate and the follow-up box would never appear.
                                  single->showKeyedTips(QStringLiteral("k"), QStringLiteral("第二个"), QString(),
                                                        QStringLiteral("确定"), QString(), nullptr);
                              });
        click(boxWithText(QStringLiteral("第一个")), "pushButton_right");
        QVERIFY(boxWithText(QStringLiteral("第二个")));
        QVERIFY(single->isShowing(QStringLiteral("k")));
    }

    // After removeKey a second box may take the key; the first box closing later must not free it.
    void lateCloseKeepsNewerOwnersKey()
    {
        auto* single = TipsWidgetSingle::instance();
        single->showKeyedTips(QStringLiteral("expire"), QStringLiteral("旧的"), QString(), QStringLiteral("确定"),
                              QString(), nullptr);
        // Frees the key but leaves the box open, hence two boxes below.
        single->removeKey(QStringLiteral("expire"));
        QVERIFY(!single->isShowing(QStringLiteral("expire")));
        single->showKeyedTips(QStringLiteral("expire"), QStringLiteral("新的"), QString(), QStringLiteral("确定"),
                              QString(), nullptr);
        QCOMPARE(openBoxes().size(), 2);

        click(boxWithText(QStringLiteral("旧的")), "pushButton_right");
        settle();
        // The old box closes under a key that now belongs to the newer one, so closing must check
        // who owns the key before freeing it.
        QVERIFY(single->isShowing(QStringLiteral("expire")));
        // Tries the key for real: a third box must still be refused while the newer one is open.
        single->showKeyedTips(QStringLiteral("expire"), QStringLiteral("第三个"), QString(), QStringLiteral("确定"),
                              QString(), nullptr);
        QVERIFY(!boxWithText(QStringLiteral("第三个")));

        // The current owner closing does free the key.
        click(boxWithText(QStringLiteral("新的")), "pushButton_right");
        QVERIFY(!single->isShowing(QStringLiteral("expire")));
    }

    // A box whose parent goes away frees its key.
    void parentDeletionFreesKey()
    {
        auto* parent = new QWidget;
        TipsWidgetSingle::instance()->showTips(QStringLiteral("父窗口"), QString(), QStringLiteral("确认"), parent);
        QVERIFY(TipsWidgetSingle::instance()->isShowing(QStringLiteral("父窗口")));
        // The box dies as a child of the parent, with no button pressed, so the key has to be
        // released on destruction too. If it were not, this text could not be shown again.
        delete parent;
        QVERIFY(!TipsWidgetSingle::instance()->isShowing(QStringLiteral("父窗口")));
    }

    // Logout: boxes asked to close on the signal close and free their keys; others stay; no callback runs.
    void logoutClosesBoxes()
    {
        auto* single = TipsWidgetSingle::instance();
        int calls = 0;
        // All three boxes count into the same variable, so a single callback run at logout would
        // show up.
        auto count = [&calls](int) { ++calls; };
        single->showTipsWithCallback(QStringLiteral("甲"), QString(), QStringLiteral("确认"), QString(), count, nullptr, true);
        single->showTipsWithCallback(QStringLiteral("乙"), QString(), QStringLiteral("确认"), QString(), count, nullptr, true);
        // The last argument decides who leaves at logout: true for the first two boxes, false for
        // this one.
        single->showTipsWithCallback(QStringLiteral("丙"), QString(), QStringLiteral("确认"), QString(), count, nullptr, false);
        QCOMPARE(openBoxes().size(), 3);

        emit DataCenter::instance()->logoutClosePopWindow();
        settle();
        QCOMPARE(openBoxes().size(), 1);
        QVERIFY(boxWithText(QStringLiteral("丙")));
        QVERIFY(!single->isShowing(QStringLiteral("甲")));
        QVERIFY(!single->isShowing(QStringLiteral("乙")));
        QVERIFY(single->isShowing(QStringLiteral("丙")));
        // Closing at logout is not an answer, so callers must not expect their callback to run
        // then.
        QCOMPARE(calls, 0);
    }

    // A box built directly with close-on-logout closes at logout too.
    void directBoxClosesAtLogout()
    {
        // The second constructor argument turns on closing at logout; no key or service is
        // involved here.
        QPointer<TipsWidget> box = new TipsWidget(nullptr, true);
        box->setContent(QStringLiteral("直接"), QString(), QStringLiteral("确认"), QString(), false, false);
        emit DataCenter::instance()->logoutClosePopWindow();
        settle();
        QVERIFY(!box);
    }

    // -1 stands for "not set", for the minimum as well as the fixed width.
    void widths_data()
    {
        QTest::addColumn<int>("minimumWidth");
        QTest::addColumn<int>("fixedWidth");
        QTest::addColumn<int>("expectedMinimum");
        QTest::newRow("default minimum") << -1 << -1 << 400;
        // A fixed width replaces the default minimum of 400, so minimum and actual width are both
        // 520.
        QTest::newRow("fixed") << -1 << 520 << 520;
    }
    void widths()
    {
        QFETCH(int, minimumWidth);
        QFETCH(int, fixedWidth);
        QFETCH(int, expectedMinimum);
        TipsParams params;
        params.text = QStringLiteral("宽度");
        params.firstButtonText = QStringLiteral("确认");
        params.minimumWidth = minimumWidth;
        params.fixedWidth = fixedWidth;
        TipsWidgetSingle::instance()->showFromParams(params);
        TipsWidget* box = boxWithText(QStringLiteral("宽度"));
        QVERIFY(box);
        QCOMPARE(box->minimumWidth(), expectedMinimum);
        // Without a fixed width the content may make the box wider than 400, so only the lower
        // bound is checked.
        if (fixedWidth != -1)
            QCOMPARE(box->width(), fixedWidth);
        else
            QVERIFY(box->width() >= 400);
    }

    // A greyed-out button shows the grey and cannot be pressed; the other button still works.
    void greyedOutButtons()
    {
        auto* box = new TipsWidget(nullptr, false);
        QSignalSpy clicks(box, &TipsWidget::pushButtonClicked);
        box->setContent(QStringLiteral("grey"), QString(), QStringLiteral("取消"), QStringLiteral("确定"), false, false);
        auto* left = box->findChild<QPushButton*>(QStringLiteral("pushButton_left"));
        auto* right = box->findChild<QPushButton*>(QStringLiteral("pushButton_right"));
        box->greyOutLeftButton();
        QVERIFY(!left->isEnabled());
        QVERIFY(left->styleSheet().contains(QLatin1String("#D3D3D3")));
        QVERIFY(right->isEnabled());
        QTest::mouseClick(left, Qt::LeftButton);
        // Nothing was emitted, so the press on the grey button did not count as an answer.
        QCOMPARE(clicks.count(), 0);
        // Greying the second button leaves both dead, and the box must still be open at the end.
        box->greyOutRightButton();
        QVERIFY(!right->isEnabled());
        QVERIFY(right->styleSheet().contains(QLatin1String("#D3D3D3")));
        QTest::mouseClick(right, Qt::LeftButton);
        QCOMPARE(clicks.count(), 0);
        QVERIFY(box->isVisible());
    }

    void nativeWindowLook()
    {
        auto* box = new TipsWidget(nullptr, false);
        QVERIFY(box->hasShadow());
        // Called before setContent() shows the box. Changing window flags on a visible widget
        // makes Qt hide it, so the order matters to callers.
        box->useNativeWindowLook();
        QCOMPARE(box->windowTitle(), QStringLiteral("Tessaly"));
        QVERIFY(!box->windowIcon().isNull());
        // A native frame (Qt adds the title hint itself), no longer frameless or stay-on-top.
        QVERIFY(box->windowFlags().testFlag(Qt::Window));
        QVERIFY(box->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!box->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(!box->testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(!box->hasShadow());
        QCOMPARE(box->size(), QSize(400, 162));
        box->setContent(QStringLiteral("native"), QString(), QString(), QStringLiteral("确定"), false, false);
        QVERIFY(box->isVisible());
        // The white look covers the whole window.
        const QImage shot = box->grab().toImage();
        // A pixel near the corner is taken because a white panel set in from the edge, as a shadow
        // needs, would leave it uncovered.
        QCOMPARE(QColor(shot.pixel(2, 2)), QColor(Qt::white));
    }

    // Unlike TipsWidget, this box is shown by an explicit show() after its content and check box
    // are set.
    void checkBoxVariant()
    {
        QPointer<TipsWidgetWithCheck> box = new TipsWidgetWithCheck;
        QSignalSpy spy(box, &TipsWidgetWithCheck::pushButtonClicked);
        box->setContent(QStringLiteral("<b>静音</b>"), QStringLiteral("取消"), QStringLiteral("确定"));
        box->setCheckBox(QStringLiteral("允许成员自我解除静音"), true);
        box->show();
        QCOMPARE(box->findChild<QLabel*>(QStringLiteral("label_tips"))->textFormat(), Qt::PlainText);
        QVERIFY(box->findChild<QCheckBox*>(QStringLiteral("checkBox"))->isVisible());
        QVERIFY(box->isChecked());
        QCOMPARE(box->minimumHeight(), 200);
        bool checkedAtAnswer = false;
        // Reads the check box while the signal is being delivered. Callers get only the button
        // index, so the box must still be alive and hold its state at that moment.
        connect(box, &TipsWidgetWithCheck::pushButtonClicked, this,
                [&checkedAtAnswer, box] { checkedAtAnswer = box->isChecked(); });
        QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("pushButton_right")), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 1);
        QVERIFY(checkedAtAnswer);
        settle();
        QVERIFY(!box);
    }
};

// Supplies main() with a QApplication. The moc include below is needed because the Q_OBJECT class
// lives in a .cpp file.
QTEST_MAIN(TstTipsWidget)
#include "tst_tipswidget.moc"
