#pragma once

#include <QObject>
#include <QString>

// Blocking front of the meeting engine.
class HWMInvoker : public QObject
{
    Q_OBJECT
public:
    static HWMInvoker* instance();

    // The engine's user state: 1 while in a meeting; 0 when the query fails.
    int getUserState();
    // A toast inside the meeting window.
    void showToast(const QString& text, int seconds);
    // The engine's local recording folder, created when missing.
    QString getUserSavePath();

private:
    HWMInvoker();
};
