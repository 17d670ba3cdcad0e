#include "Tools/widgets/NativeMessageRule.h"

NativeMessageRule::Action NativeMessageRule::decide(quint32 message, quintptr wParam, qintptr lParam, int designWidth)
{
    switch (message) {
    case SetCursor: {
        // Hit-test codes of the sizing borders: left, right, top, top-left, top-right, bottom,
        // bottom-left, bottom-right. A fixed-size window offers no resizing.
        const int hit = static_cast<int>(lParam & 0xFFFF);
        if (designWidth != 0 && hit >= 10 && hit <= 17)
            return ArrowCursor;
        return PassOn;
    }
    case NcRightButtonDown:
    case NcRightButtonUp:
        // No system menu from a right click on the title bar.
        return Swallow;
    case SysCommand:
        // The menu and close commands raised from the window icon.
        if (wParam == 0xF093 || wParam == 0xF063)
            return Swallow;
        return PassOn;
    default:
        return PassOn;
    }
}
