/*
 * Ties session events to the pages: install() makes the engine signals' receiver, then hands
 * SessionHooks a set of callbacks.
 */
#include "Main/PageHooks.h"

#include "DataCenter.h"
#include "Main/EngineReactions.h"
#include "Main/MainAiPage.h"
#include "Meet/HomeMeetPage.h"
#include "Meet/Meet.h"
#include "Services/SessionHooks.h"
#include "Settings/CheckUpdates.h"
#include "Settings/Settings.h"

#include <QJsonObject>
#include <QPointer>

void PageHooks::install()
{
    // Turns null when DataCenter deletes its child, so a later install() makes a new receiver.
    static QPointer<EngineReactions> reactions;
    if (!reactions)
        reactions = new EngineReactions(DataCenter::instance()); // child: lives as long as the session

    SessionHooks::Handlers handlers;
    // The handlers capture nothing and look pages up when called; without a meeting page only the
    // settings tabs update.
    handlers.sessionStarted = [] {
        if (Meet* meet = HomeMeetPage::get())
            meet->requestScheduleHint();
        Settings::updateTabsIfMade();
    };
    // The assistant address carries the signed-out user's token.
    handlers.loggingOut = [] { MainAiPage::forgetAssistant(); };
    handlers.loggedOut = [] { Settings::updateTabsIfMade(); };
    handlers.updateAnswered = [](const QJsonObject& answer, bool quiet) { CheckUpdates::check(answer, quiet); };
    SessionHooks::install(std::move(handlers));
}
