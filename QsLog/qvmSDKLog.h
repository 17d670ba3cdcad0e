#pragma once

#include <QString>
#include <QThread>

// The business-trace log channel (channel 1, "qvm_sdk").
class qvmSDKLog : public QThread
{
    Q_OBJECT
public:
    // Appends one line to channel 1; callable from any thread, never fails towards the caller.
    static void write(const QString& text);
};
