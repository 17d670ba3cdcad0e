// The anti-fraud warning: its countdown tick by tick with the button enabled once, the ways out it
// refuses in both states, its place over the page (also after the window moved) and the drag.
#include "Logon/RegWarning.h"
#include "TestEnv.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
// Counts the times a widget goes from disabled to enabled.
class EnableCounter : public QObject
{
public:
    int enabled = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange && static_cast<QWidget*>(watched)->isEnabled())
            ++enabled;
        return false;
    }
};
}

class TstRegWarning : public QObject
{
    Q_OBJECT
private:
    // A login window with the page laid out inside it at an offset, as the real window does.
    std::unique_ptr<QWidget> m_window;
    QWidget* m_page = nullptr;

    static QPushButton* button(RegWarning* dlg) { return dlg->findChild<QPushButton*>(QStringLiteral("pushButtonOk")); }

    std::unique_ptr<RegWarning> openWarning()
    {
        auto dlg = std::make_unique<RegWarning>(m_page);
        dlg->open();
        return dlg;
    }

    void verifyCentred(RegWarning* dlg)
    {
        const QPoint origin = m_page->mapToGlobal(QPoint(0, 0));
        const QPoint expected(origin.x() + (m_page->width() - dlg->width()) / 2,
                              origin.y() + (m_page->height() - dlg->height()) / 2);
        QCOMPARE(dlg->pos(), expected);
    }

    // Esc, a close request and reject() change nothing.
    static void verifyStaysOpen(RegWarning* dlg)
    {
        QSignalSpy finished(dlg, &QDialog::finished);
        QTest::keyClick(dlg, Qt::Key_Escape);
        QVERIFY(!dlg->close());
        dlg->reject();
        QCloseEvent request;
        QApplication::sendEvent(dlg, &request);
        QVERIFY(!request.isAccepted());
        QCoreApplication::processEvents();
        QVERIFY(dlg->isVisible());
        QCOMPARE(finished.size(), 0);
    }

private slots:
    void initTestCase()
    {
        TestEnv::prepare();
        m_window = std::make_unique<QWidget>();
        m_window->setGeometry(100, 80, 380, 640);
        m_page = new QWidget(m_window.get());
        m_page->setGeometry(0, 40, 380, 600);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanupTestCase() { m_window.reset(); }

    // Texts tick by tick; the button becomes usable once, at five seconds, and only the button leads out.
    void countdownAndTheOnlyWayOut()
    {
        QElapsedTimer clock;
        clock.start();
        auto dlg = openWarning();
        QPushButton* ok = button(dlg.get());
        EnableCounter counter;
        ok->installEventFilter(&counter);
        QVERIFY(dlg->isModal());
        QVERIFY(dlg->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(dlg->findChild<QLabel*>(QStringLiteral("label"))->text(),
                 QStringLiteral("为保障您的财产安全，请警惕要求您发起共享的陌生人，建议您核对对方身份后再继续操作，如遇网络诈骗，请第一时间拨打110报警！"));
        QCOMPARE(ok->text(), QStringLiteral("我知道了(5s)"));
        QVERIFY(!ok->isEnabled());
        verifyStaysOpen(dlg.get());

        QStringList seen{ok->text()};
        qint64 enabledAt = -1;
        while (clock.elapsed() < TestWaits::kEventMs && enabledAt < 0) {
            QTest::qWait(20);
            if (ok->text() != seen.last())
                seen << ok->text();
            if (ok->isEnabled())
                enabledAt = clock.elapsed();
            else
                QVERIFY(ok->text() != QStringLiteral("我知道了"));
        }
        QCOMPARE(seen, (QStringList{QStringLiteral("我知道了(5s)"), QStringLiteral("我知道了(4s)"), QStringLiteral("我知道了(3s)"),
                                    QStringLiteral("我知道了(2s)"), QStringLiteral("我知道了(1s)"), QStringLiteral("我知道了")}));
        // Five one-second ticks (a coarse timer may fire a little early).
        QVERIFY2(enabledAt >= 4500, qPrintable(QString::number(enabledAt)));
        QTest::qWait(1200); // the countdown has stopped: nothing changes any more
        QCOMPARE(ok->text(), QStringLiteral("我知道了"));
        QCOMPARE(counter.enabled, 1);
        QCOMPARE(dlg->remainingSeconds(), 0);

        verifyStaysOpen(dlg.get());
        QSignalSpy finished(dlg.get(), &QDialog::finished);
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
        QVERIFY(!dlg->isVisible());
    }

    void centredOverThePage()
    {
        for (const QPoint& windowPos : {QPoint(100, 80), QPoint(613, 271)}) {
            m_window->move(windowPos);
            QTRY_COMPARE(m_window->pos(), windowPos);
            auto dlg = openWarning();
            QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
            verifyCentred(dlg.get());
        }
    }

    // A press anywhere (here on the text) and a move drag the dialog along.
    void dragsFromAnywhere()
    {
        auto dlg = openWarning();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        QWidget* label = dlg->findChild<QLabel*>(QStringLiteral("label"));
        const QPoint start = dlg->pos();
        const QPoint local(20, 10);
        const QPoint global = label->mapToGlobal(local);
        const QPoint delta(-37, 52);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(label, &press);
        QMouseEvent move(QEvent::MouseMove, local + delta, global + delta, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(label, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, local + delta, global + delta, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &release);
        QTRY_COMPARE(dlg->pos(), start + delta);
    }
};

QTEST_MAIN(TstRegWarning)
#include "tst_regwarning.moc"
