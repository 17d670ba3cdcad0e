#pragma once

#include <QVector>

// What the login window does when a page emits a navigation code: a list of steps, run in order. Each
// sending page understands its own codes only; any other code gives no step and changes nothing.
class LoginNavigation
{
public:
    struct Step
    {
        int target = -1;          // the page made current; -1 when the step closes the window
        bool reset = false;       // resetPage on the target before it becomes current
        int mode = 0;             // setMode with this value before it becomes current (0: none)
        bool startQrLogin = false; // startQrLogin on the target once it is current
        bool close = false;       // hide the login window (the current page stays)

        bool operator==(const Step& o) const
        {
            return target == o.target && reset == o.reset && mode == o.mode && startQrLogin == o.startQrLogin
                   && close == o.close;
        }
    };

    static QVector<Step> steps(int senderId, int code);
};
