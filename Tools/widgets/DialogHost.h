#pragma once

class QWidget;

// The window that boxes and toasts open over when their caller names none: the main window, which
// registers itself when it is made. Shared code takes its dialog parent from here, so it needs no page
// header to find one.
class DialogHost
{
public:
    // The registered window, or nullptr (none made yet, or it is gone).
    static QWidget* window();
    static void setWindow(QWidget* window);
};
