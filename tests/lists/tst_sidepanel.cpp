#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/SidePanel.h"
#include "Tools/widgets/WidgetWideManager.h"

#include <QTest>

#include <memory>

// A side panel's registration with the main window's panel manager and its place at the host's edge.
class TstSidePanel : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QWidget> m_window;
    WidgetWideManager* m_manager = nullptr;
    QWidget* m_host = nullptr;

private slots:
    void init()
    {
        // A stand-in main window: a window with its panel manager, registered as DialogHost does.
        m_window = std::make_unique<QWidget>();
        m_window->resize(1200, 800);
        m_manager = new WidgetWideManager(m_window.get());
        m_host = new QWidget(m_window.get());
        m_host->setGeometry(100, 60, 900, 600);
        m_window->show();
    }

    void cleanup()
    {
        DialogHost::setWindow(nullptr);
        m_window.reset();
    }

    void placeAndRegister_data()
    {
        QTest::addColumn<bool>("mainWindow");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("registered");
        QTest::newRow("main window") << true << 800 << 1;
        QTest::newRow("no main window") << false << 600 << 0;
    }

    void placeAndRegister()
    {
        QFETCH(bool, mainWindow);
        QFETCH(int, height);
        QFETCH(int, registered);
        if (mainWindow)
            DialogHost::setWindow(m_window.get());
        auto* panel = new QWidget(m_host);
        panel->show();
        auto* place = new SidePanel(panel, m_host, 375);
        QCOMPARE(place->parent(), panel);
        QVERIFY(panel->isHidden());
        QCOMPARE(m_manager->count(), registered);
        QCOMPARE(panel->geometry(), QRect(900 - 375, 1, 375, height));

        // The host grows: the next placement follows its edge.
        m_host->resize(1000, 600);
        place->place();
        QCOMPARE(panel->geometry(), QRect(1000 - 375, 1, 375, height));
        panel->show();
        place->hide();
        QVERIFY(panel->isHidden());
    }

    // Registered panels hide on a press left of their strip and on hideAll(); the record goes with the panel.
    void hiddenByTheWindow()
    {
        DialogHost::setWindow(m_window.get());
        auto* panel = new QWidget(m_host);
        new SidePanel(panel, m_host, 375);
        QCOMPARE(SidePanel::manager(), m_manager);

        panel->show();
        m_manager->handlePoint(m_window.get(), m_window->mapToGlobal(QPoint(1200 - 375 + 10, 300)).x(), 0);
        QVERIFY(panel->isVisible());
        m_manager->handlePoint(m_window.get(), m_window->mapToGlobal(QPoint(300, 300)).x(), 0);
        QVERIFY(panel->isHidden());

        panel->show();
        SidePanel::hideAll();
        QVERIFY(panel->isHidden());

        delete panel;
        m_manager->hideAll();
        QCOMPARE(m_manager->count(), 0);
    }
};

QTEST_MAIN(TstSidePanel)
#include "tst_sidepanel.moc"
