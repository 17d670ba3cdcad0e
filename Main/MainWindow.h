#pragma once

#include "MMainWindowBase.h"

// The program's top window. It registers itself with DataCenter when it is built.
class MainWindow : public MMainWindowBase
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // With true, the next close ends the program instead of hiding the window.
    void setQuitFlag(bool quit);
    bool quitFlag() const { return m_quitFlag; }

    // Switches from the home page to the login page.
    void switchToLogin(bool reportUpdateFailures);
    // Opens the service-plan mall page; `renew` opens it on the renewal offer.
    void openIotMall(bool renew);

    // Hides the loading overlay once a meeting runs.
    void stopLoading();
    // Closes the in-meeting invite window and its contact picker.
    void closeInviteWindow();

private:
    bool m_quitFlag = false;
};
