/*
 * Ties five engine notifications to actions on the pages and windows. The slots keep no pointers
 * between calls: they fetch the page, shell or window anew, so one that has gone shows up as null.
 * Four of them need the home meeting page; the self-state slot needs only the main window.
 */
#include "Main/EngineReactions.h"

#include "DataCenter.h"
#include "Main/MainWindow.h"
#include "Meet/HomeMeetPage.h"
#include "Meet/Meet.h"
#include "MeetSdkAgent.h"
#include "platform/bridge/EngineSignals.h"
#include "Services/JoinMeetingDlgHandler.h"
#include "Services/ShellServices.h"

using namespace meetsdkagent;

EngineReactions::EngineReactions(QObject* parent) : QObject(parent)
{
    EngineSignals* engine = EngineSignals::instance();
    connect(engine, &EngineSignals::meetingEntering, this, &EngineReactions::onMeetingEntering);
    connect(engine, &EngineSignals::meetingEntered, this, &EngineReactions::onMeetingEntered);
    connect(engine, &EngineSignals::conferenceRunning, this, &EngineReactions::onConferenceRunning);
    connect(engine, &EngineSignals::selfStateChanged, this, &EngineReactions::onSelfStateChanged);
    connect(engine, &EngineSignals::shareButtonClicked, this, &EngineReactions::onShareButtonClicked);
}

void EngineReactions::onMeetingEntering()
{
    // The customisation touches windows and reads the user record.
    if (HomeMeetPage::get())
        JoinMeetingDlgHandler::instance()->applyMeetingCustomization();
}

void EngineReactions::onMeetingEntered(const QString& confId)
{
    if (HomeMeetPage::get())
        JoinMeetingDlgHandler::instance()->meetingGo(0, confId, true);
}

void EngineReactions::onConferenceRunning()
{
    Meet* meet = HomeMeetPage::get();
    if (!meet)
        return;
    // The shell is optional: without it the start panels are still hidden.
    if (ShellServices* shell = ShellServices::current())
        shell->stopLoading();
    meet->hideStartPanels();
}

void EngineReactions::onSelfStateChanged(int state)
{
    // States 1 and 3 leave the invite window open; any other value closes it.
    if (state == 1 || state == 3)
        return;
    if (MainWindow* window = DataCenter::instance()->mainWindow)
        window->closeInviteWindow();
}

void EngineReactions::onShareButtonClicked()
{
    // Without the home page the click neither starts nor stops a share.
    if (!HomeMeetPage::get())
        return;
    if (DataCenter::instance()->confirmShareAllowed()) {
        // The braces initialise the whole block, so fields not set here hold no leftover stack
        // values.
        MeetShareParam block{};
        block.shareType = 3;
        StartShare(&block);
    } else {
        // A refusal does more than skip the start: it also calls StopShare().
        StopShare();
    }
}
