#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>

// The stand-in engine's own meeting window: subject, number, watermark and the engine's toasts, with the
// Invite, Share, Info and Leave buttons, which raise the engine's notifications. Lives on the GUI thread;
// the static functions may be called from any thread and post their work there. Like the engine it keeps
// two companion windows, each with its class name in the "windowClass" property: the mask over the
// meeting window ("ConfMaskWnd", hidden, as long as the meeting window lives) and the attendee window
// that stands beside the shared screen ("ParticipantWnd", while a share runs).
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
    // A share started (the attendee window opens) or ended (it closes).
    static void setSharing(bool sharing);
    // The open window, or null (GUI thread).
    static MeetSdkWindow* current();

    ~MeetSdkWindow() override;

    static const char* const kMaskClass;
    static const char* const kParticipantClass;

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showToastNow(const QString& text, int seconds);

    MeetSdkWindow(const QString& subject, const QString& number, const QString& watermark);

    QLabel* m_subject = nullptr;
    QLabel* m_number = nullptr;
    QLabel* m_watermark = nullptr;
    QLabel* m_toast = nullptr;
    QPointer<QWidget> m_mask;        // top-level, deleted with this window
    QPointer<QWidget> m_participants; // top-level, while a share runs
};
