// Under an X server: the scrolling notice and the AI entry's animation rest while another window covers
// their window wholly, and run again when it is uncovered.
#include "CoveringWindow.h"
#include "Meet/AiFloatWidget.h"
#include "platform/os/WindowOcclusion.h"
#include "Tools/widgets/QBkgPushButton.h"
#include "Tools/widgets/ScrollLabel.h"

#include <QSignalSpy>
#include <QTest>

// A label and an entry share one page, whose WindowOcclusion tells when it is covered; both have
// to stop and restart with that one state.
class TstCoveredAnimation : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips all the tests of the class.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs the X platform (run under xvfb-run)");
    }

    void restsWhileCovered()
    {
        QWidget page;
        page.setGeometry(200, 200, 400, 300);
        auto* label = new ScrollLabel(&page);
        label->setGeometry(10, 10, 200, 20);
        auto* entry = new AiFloatWidget(&page);
        entry->move(250, 150);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        label->setText(QStringLiteral("通知：系统维护"));
        label->setspeed(1, 20);
        // A timer id of -1 means that the label is not scrolling.
        QVERIFY(label->timerId() != -1);
        QVERIFY(entry->button()->isMoviePlaying());
        WindowOcclusion* occlusion = WindowOcclusion::of(page.windowHandle());
        QVERIFY(occlusion);

        {
            // The spy has to exist before the covering window, or the signal could be missed. The
            // window is destroyed at the end of this block, which uncovers the page.
            QSignalSpy covered(occlusion, &WindowOcclusion::coveredChanged);
            CoveringWindow whole(QRect(0, 0, 1920, 1080));
            QVERIFY(covered.wait(10000));
            QVERIFY(occlusion->isCovered());
            QCOMPARE(label->timerId(), -1);
            QVERIFY(!entry->button()->isMoviePlaying());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!occlusion->isCovered(), 10000);
        QVERIFY(label->timerId() != -1);
        QVERIFY(entry->button()->isMoviePlaying());
        // A timer id alone does not prove movement, so this waits until the text has really
        // shifted.
        QTRY_VERIFY_WITH_TIMEOUT(label->offset() > 0, 10000);
    }
};

QTEST_MAIN(TstCoveredAnimation)
#include "tst_coveredanimation.moc"
