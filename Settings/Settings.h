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

private:
    Settings();
};
