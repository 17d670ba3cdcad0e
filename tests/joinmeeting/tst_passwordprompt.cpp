// The meeting-password prompt's life inside the controller: it runs modally inside the entry, sits on
// the join panel that started the join, and must survive that panel going away and a logout closing it.
// Run under memcheck too (see CMakeLists.txt). What the prompt's end does to the next join is in
// tst_joinroad, where joins reach the engine.
#include "AppLog.h"
#include "DataCenter.h"
#include "Services/JoinMeetingDlgHandler.h"
#include "TestWaits.h"
#include "TestEnv.h"
#include "Tools/widgets/ButtonInput.h"
#include "Tools/widgets/NumberLineEdit.h"

#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

const QString kNumber = QStringLiteral("92345678");

// Runs `act` once the controller's prompt shows; meetingGo does not return before the prompt is gone.
// Returns whether the prompt showed, with `parent` as its parent at that moment.
bool enterWithPrompt(std::function<void(ButtonInput*)> act, QWidget** parentSeen)
{
    JoinMeetingDlgHandler* h = JoinMeetingDlgHandler::instance();
    bool shown = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        ButtonInput* prompt = h->passwordPrompt();
        if (!prompt || !prompt->isVisible())
            return;
        poll.stop();
        shown = true;
        *parentSeen = prompt->parentWidget();
        act(prompt);
    });
    poll.start();
    // Safety net: a prompt nobody closes would hang the test.
    QTimer::singleShot(TestWaits::kEventMs, [h] {
        if (ButtonInput* prompt = h->passwordPrompt())
            prompt->close();
    });
    h->meetingGo(20001, kNumber, true);
    return shown;
}

} // namespace

class TstPasswordPrompt : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TestEnv::prepare();
        AppLog::open();
        DataCenter::instance()->init();
    }

    void init()
    {
        DataCenter::instance()->joinPanel = nullptr;
    }

    void panelDeletedWhilePromptOpen_data()
    {
        QTest::addColumn<bool>("deleteAtOnce");
        QTest::newRow("deleted outright") << true;
        QTest::newRow("closed, deleting itself") << false;
    }

    // The join panel goes while the prompt sits on it inside its modal loop: the prompt goes with it,
    // the entry ends cleanly and nothing of either is touched afterwards.
    void panelDeletedWhilePromptOpen()
    {
        QFETCH(bool, deleteAtOnce);
        auto* panel = new QWidget;
        panel->setAttribute(Qt::WA_DeleteOnClose);
        panel->show();
        QPointer<QWidget> panelAlive(panel);
        DataCenter::instance()->joinPanel = panel;
        QWidget* parentSeen = nullptr;
        QPointer<ButtonInput> promptSeen;
        const bool shown = enterWithPrompt(
            [&](ButtonInput* prompt) {
                promptSeen = prompt;
                if (deleteAtOnce)
                    delete panelAlive.data();
                else
                    panelAlive->close();
            },
            &parentSeen);
        QVERIFY(shown);
        QCOMPARE(parentSeen, panel); // compared as addresses only: the panel may be gone
        QTRY_VERIFY(panelAlive.isNull());
        QTRY_VERIFY(promptSeen.isNull());
        QVERIFY(!JoinMeetingDlgHandler::instance()->passwordPrompt());
        QVERIFY(DataCenter::instance()->joinPanel.isNull());
    }

    void logoutClosesPrompt_data()
    {
        QTest::addColumn<bool>("withPanel");
        QTest::newRow("on the join panel") << true;
        QTest::newRow("without a panel") << false;
    }

    // A logout closes the prompt like every other pop-up, and it is deleted; the panel stays.
    void logoutClosesPrompt()
    {
        QFETCH(bool, withPanel);
        std::unique_ptr<QWidget> panel(withPanel ? new QWidget : nullptr);
        if (panel)
            panel->show();
        DataCenter::instance()->joinPanel = panel.get();
        QWidget* parentSeen = nullptr;
        QPointer<ButtonInput> promptSeen;
        const bool shown = enterWithPrompt(
            [&](ButtonInput* prompt) {
                promptSeen = prompt;
                emit DataCenter::instance()->logoutClosePopWindow();
            },
            &parentSeen);
        QVERIFY(shown);
        QCOMPARE(parentSeen, panel.get());
        QTRY_VERIFY(promptSeen.isNull());
        QVERIFY(!JoinMeetingDlgHandler::instance()->passwordPrompt());
        if (panel)
            QVERIFY(panel->isEnabled());
    }
};

QTEST_MAIN(TstPasswordPrompt)
#include "tst_passwordprompt.moc"
