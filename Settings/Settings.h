#pragma once

#include <QObject>

// The settings window.
class Settings : public QObject
{
    Q_OBJECT
public:
    static Settings* instance();

    // Shows the account entries only while a user with an account is logged in.
    void updateUI();
    // Opens the window on a page (0 general, 1 recording, 2 network proxy, 3 account management). Until the
    // window's pages exist the page asked for is only remembered.
    void showPage(int page);
    int requestedPage() const { return m_requestedPage; }

private:
    Settings();

    int m_requestedPage = -1;
};
