#pragma once

#include <QtGlobal>

// Which native window messages a window base answers itself. Kept apart from the windowing system so
// that the rule can be checked with made-up messages.
class NativeMessageRule
{
public:
    enum Action {
        PassOn,      // hand the message to Qt
        ArrowCursor, // show the arrow cursor and report the message handled (result 1)
        Swallow      // report the message handled; Qt never sees it
    };

    // Message numbers and codes of the Windows messages the rule looks at.
    enum : quint32 {
        SetCursor = 0x0020,
        NcRightButtonDown = 0x00A4,
        NcRightButtonUp = 0x00A5,
        SysCommand = 0x0112
    };

    // `designWidth` is the window's design width: a window with one keeps the arrow over its borders.
    static Action decide(quint32 message, quintptr wParam, qintptr lParam, int designWidth);
};
