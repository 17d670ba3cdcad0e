// Under an X server: the scrolling notice and the AI entry's animation rest while another window covers
// their window wholly, and run again when it is uncovered.
#include "Meet/AiFloatWidget.h"
#include "platform/os/WindowOcclusion.h"
#include "Tools/widgets/QBkgPushButton.h"
#include "Tools/widgets/ScrollLabel.h"

#include <QSignalSpy>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// Another application's window over `area` of the screen.
class CoveringWindow
{
public:
    explicit CoveringWindow(const QRect& area)
    {
        m_connection = xcb_connect(nullptr, nullptr);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        const uint32_t values[] = {screen->black_pixel, 1};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, int16_t(area.x()), int16_t(area.y()),
                          uint16_t(area.width()), uint16_t(area.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(m_connection, m_window);
        xcb_flush(m_connection);
    }
    ~CoveringWindow()
    {
        xcb_destroy_window(m_connection, m_window);
        xcb_flush(m_connection);
        xcb_disconnect(m_connection);
    }

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_window = 0;
};

} // namespace

class TstCoveredAnimation : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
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
        QVERIFY(label->timerId() != -1);
        QVERIFY(entry->button()->isMoviePlaying());
        WindowOcclusion* occlusion = WindowOcclusion::of(page.windowHandle());
        QVERIFY(occlusion);

        {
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
        QTRY_VERIFY_WITH_TIMEOUT(label->offset() > 0, 10000);
    }
};

QTEST_MAIN(TstCoveredAnimation)
#include "tst_coveredanimation.moc"
