// An idle home page wakes the program only for what moves: while the notice scrolls, the timer events
// its windows receive are the ticks of the one clock the notice and the AI entry's frames step on; every
// other timer (a poll, a tick that runs for nothing, an animation's own timer) fires at most once in a
// window of many notice steps. Counts, not seconds:
// the window is a number of the notice's own steps (offscreen, real home page, local service over TLS).
#include "ConfigFile.h"
#include "DataCenter.h"
#include "Find.h"
#include "Model/LoginInfoBean.h"
#include "Main/MainWindow.h"
#include "Main/Tessaly.h"
#include "Meet/AiFloatWidget.h"
#include "MeetEngineStandIn.h"
#include "RequestTestService.h"
#include "Services/JoinMeetingDlgHandler.h"
#include "TestWaits.h"
#include "Tools/widgets/QBkgPushButton.h"
#include "Tools/widgets/ScrollLabel.h"

#include <QApplication>
#include <QHash>
#include <QJsonObject>
#include <QStringList>
#include <QTest>

#include <memory>

namespace {

// Timer events delivered on the GUI thread, by receiver.
class TimerEvents : public QObject
{
public:
    QHash<QObject*, int> counts;
    QHash<QObject*, QString> names;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer) {
            ++counts[watched];
            if (!names.contains(watched))
                names.insert(watched, describe(watched));
        }
        return false;
    }

    static QString describe(const QObject* object)
    {
        QString text;
        for (const QObject* o = object; o; o = o->parent()) {
            text += QString::fromLatin1(o->metaObject()->className());
            if (!o->objectName().isEmpty())
                text += QLatin1Char('"') + o->objectName() + QLatin1Char('"');
            if (o->parent())
                text += QStringLiteral(" < ");
        }
        return text;
    }
};

} // namespace

class TstIdleHome : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    LoginInfoBean m_user;
    std::unique_ptr<MainWindow> m_main;

    DataCenter* dc() { return DataCenter::instance(); }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.startSession(&error, true), qPrintable(error));
        QVERIFY(MeetEngineStandIn::start());
        m_user.fromJson(m_service.service.data().section(QStringLiteral("user")));
        m_user.parseUserFunction(m_service.service.data().section(QStringLiteral("assist")));
        dc()->userInfo = &m_user;
        dc()->setLoginStatus(1);
        ConfigFile::instance()->setValue(QStringLiteral("version"), QStringLiteral("2.4.2"));
        QObject::disconnect(dc(), &DataCenter::outsideMeetingStart, JoinMeetingDlgHandler::instance(), nullptr);
        m_main = std::make_unique<MainWindow>(nullptr, nullptr, [] {});
        m_main->switchToHome(false);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    }

    void cleanupTestCase()
    {
        m_main.reset();
        dc()->userInfo = nullptr;
    }

    void onlyWhatMovesWakes()
    {
        const int steps = 24;
        m_service.service.data().setSection(QStringLiteral("rollNotice"), {{"content", "通知：系统维护，今晚十点至十一点"}});
        emit dc()->updateRollNotice();
        auto* label = Find::child<ScrollLabel>(m_main->homePage(), QStringLiteral("label_notice"));
        QTRY_VERIFY_WITH_TIMEOUT(label->isVisible() && label->timerId() != -1, TestWaits::kEventMs);
        // The clipboard prompt's one look after the login falls in the window: one tick, then it rests.
        QVERIFY(m_main->homePage()->meetInfoTips());

        TimerEvents events;
        qApp->installEventFilter(&events);
        const bool counted = QTest::qWaitFor([&] { return events.counts.value(label) >= steps; }, 60000);
        qApp->removeEventFilter(&events);
        QVERIFY(counted);

        // What moves steps on the program's one clock (FrameClock): its ticks are the notice's steps, and
        // the AI entry's frames change in the same wake-ups, with no timer of their own. Every other
        // receiver is named by its chain of parents.
        QStringList busy;
        int clockTicks = 0;
        for (auto it = events.counts.cbegin(); it != events.counts.cend(); ++it) {
            if (it.key() == label)
                continue;
            const QString name = events.names.value(it.key());
            if (name.startsWith(QLatin1String("FrameClock"))) {
                clockTicks += it.value();
                continue;
            }
            if (it.value() > 1)
                busy << QStringLiteral("%1: %2").arg(name).arg(it.value());
        }
        QVERIFY2(busy.isEmpty(), qPrintable(QStringLiteral("timers that fired more than once in %1 notice steps: %2")
                                                .arg(steps)
                                                .arg(busy.join(QStringLiteral("; ")))));
        QVERIFY2(qAbs(clockTicks - events.counts.value(label)) <= 1,
                 qPrintable(QStringLiteral("clock ticks %1, notice steps %2").arg(clockTicks).arg(events.counts.value(label))));
        auto* ai = m_main->homePage()->findChild<AiFloatWidget*>();
        if (ai && ai->isVisible())
            QVERIFY(ai->button()->isMoviePlaying());
    }
};

QTEST_MAIN(TstIdleHome)
#include "tst_idlehome.moc"
