#pragma once

// The pages' side of the session's hooks (Services/SessionHooks): what the meeting page, the settings
// window, the assistant page and the update dialog do when a session starts or ends and when the service
// answers an update check, and the receiver of the meeting engine's signals. The main window installs
// them when it is made.
class PageHooks
{
public:
    // Installs the handlers; the engine's receiver is made once, a child of the session object.
    static void install();
};
