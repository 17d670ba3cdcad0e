/*
 * Registers the compiled-in Qt resources once per process; a thread that calls during the first
 * registration waits until it is complete.
 */
#include "Tools/util/AppResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must be used outside any namespace; one call per res/*.qrc file.
static void registerAppResources()
{
    // Each name must match the one its .qrc file was compiled under. A new .qrc file needs its own
    // line here, and a wrong name fails at link time.
    Q_INIT_RESOURCE(bridge);
    Q_INIT_RESOURCE(captcha);
    Q_INIT_RESOURCE(diagnostics);
    Q_INIT_RESOURCE(guide);
    Q_INIT_RESOURCE(home);
    Q_INIT_RESOURCE(invitepanel);
    Q_INIT_RESOURCE(login_main);
    Q_INIT_RESOURCE(meethome);
    Q_INIT_RESOURCE(login_more);
    Q_INIT_RESOURCE(smslogin);
    Q_INIT_RESOURCE(login_qr);
    Q_INIT_RESOURCE(meetcollect);
    Q_INIT_RESOURCE(meetpanels);
    Q_INIT_RESOURCE(pictures);
    Q_INIT_RESOURCE(splash);
    Q_INIT_RESOURCE(update);
    Q_INIT_RESOURCE(utils);
    Q_INIT_RESOURCE(web);
    Q_INIT_RESOURCE(widgetkit);
    Q_INIT_RESOURCE(widgetkit2);
    Q_INIT_RESOURCE(widgets);
}

void initAppResources()
{
    static std::once_flag once;
    std::call_once(once, registerAppResources);
}
