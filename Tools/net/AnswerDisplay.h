#pragma once

#include <QString>

#include <functional>

class QWidget;

// What the request layer shows the user or asks of them: failure boxes, toasts, the box that ends a
// session, and the save dialog of a download. The widget kit installs the display when the application
// starts (WidgetAnswerDisplay), so the request layer itself holds no widget; while none is installed
// nothing is shown and a download has no place to go.
class AnswerDisplay
{
public:
    virtual ~AnswerDisplay();

    // The window boxes and toasts open over when their caller names none (the main window), or null.
    virtual QWidget* hostWindow() = 0;
    // The shared one-button box: `text` in its text line, `title` in its title line; it closes with the
    // other pop-ups on logout.
    virtual void showBox(const QString& text, const QString& title, const QString& button, QWidget* parent) = 0;
    // The box keyed `key` with `text` in its title line and one button; a second one with the same key
    // is dropped while it is open. `done` runs when it closes.
    virtual void showKeyedBox(const QString& key, const QString& text, const QString& button,
                              std::function<void(int)> done) = 0;
    // A toast over `parent` (on its own without one); it fades out and goes by itself.
    virtual void showToast(const QString& text, QWidget* parent) = 0;
    // Where a download is saved: the user's choice, empty when cancelled.
    virtual QString chooseSavePath(const QString& caption, const QString& suggestedPath) = 0;

    // The installed display, or null.
    static AnswerDisplay* current();
    static void install(AnswerDisplay* display);
};
