#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>

// The stand-in engine's own meeting window: subject, number, watermark and the engine's toasts, with the
// Invite, Share, Info and Leave buttons, which raise the engine's notifications. Lives on the GUI thread;
// the static functions may be called from any thread and post their work there.
class MeetSdkWindow : public QWidget
{
    Q_OBJECT
public:
    // The engine's window-class name, kept as the "windowClass" property.
    static const char* const kWindowClass;

    static void open(const QString& subject, const QString& number, const QString& watermark);
    static void showToast(const QString& text, int seconds);
    static void setWaterMark(const QString& text);
    static void close();
    // The open window, or null (GUI thread).
    static MeetSdkWindow* current();

private:
    MeetSdkWindow(const QString& subject, const QString& number, const QString& watermark);

    QLabel* m_subject = nullptr;
    QLabel* m_number = nullptr;
    QLabel* m_watermark = nullptr;
    QLabel* m_toast = nullptr;
};
