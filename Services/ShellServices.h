#pragma once

#include <functional>

class QWidget;

// What services and the pages ask of the program's shell, the main window, without knowing it: closing
// the floating panels, the loading overlay, restarting and quitting, switching between the login and the
// home page, and the windows that boxes of a start or join open over. The main window implements it and
// installs the way to find it when it is made; while there is none, current() is null and every caller
// goes on without a shell.
class ShellServices
{
public:
    virtual ~ShellServices();

    // The shell's window (dialog parent, toasts with no panel to open over).
    virtual QWidget* shellWindow() = 0;
    // The join or the start-at-once panel when it is shown, else the shell's window.
    virtual QWidget* visibleMeetJoinOrSelf() = 0;
    virtual QWidget* visibleMeetFastOrSelf() = 0;

    virtual void hideFloatWidgets() = 0;
    virtual void hideFloatWidgetsAwayFromCursor() = 0;
    // Shows the loading overlay after `ms` unless stopLoading comes first.
    virtual void startLoadingTimer(int ms) = 0;
    virtual void stopLoading() = 0;

    virtual void quitApp() = 0;
    // Starts a new process, then quits; without a new process the program stays.
    virtual void restartApp() = 0;

    virtual void switchToLogin(bool reportUpdateFailures) = 0;
    virtual void switchToHome(bool openJoinPanel) = 0;
    // Brings the shell's window up (shown normally when minimised or hidden) before a meeting opens.
    virtual void bringToFront() = 0;
    // Fills the home page again (its meeting list after an outside start).
    virtual void refreshHome() = 0;
    virtual void openIotMall(bool open) = 0;

    // The shell of the program, or null while it has none.
    static ShellServices* current();
    // How current() finds the shell; the main window installs it.
    static void setFinder(std::function<ShellServices*()> finder);
};
