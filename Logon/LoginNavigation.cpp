/*
 * Looks up what the login window has to do in one constant table keyed by sending page and code
 * together. A code therefore counts only for the pages that list it: 6 closes the window from
 * pages 0, 2, 3 and 5, but gives nothing from page 4.
 */
#include "Logon/LoginNavigation.h"

#include <QHash>
#include <QPair>

namespace {

using Step = LoginNavigation::Step;

// These helpers fill Step by position (target, reset, mode, startQrLogin, close), so reordering
// its fields means changing all of them.
Step show(int target) { return Step{target, false, 0, false, false}; }
Step resetShow(int target) { return Step{target, true, 0, false, false}; }
Step modeShow(int target, int mode) { return Step{target, false, mode, false, false}; }
Step showStartQr(int target) { return Step{target, false, 0, true, false}; }
Step closeWindow() { return Step{-1, false, 0, false, true}; }

// (sending page, code) -> steps. Page ids: 0 landing, 2 SMS code, 3 SIM, 4 more methods, 5 registration.
const QHash<QPair<int, int>, QVector<Step>>& table()
{
    static const QHash<QPair<int, int>, QVector<Step>> rows{
        {{0, 2}, {resetShow(2)}},
        {{0, 3}, {resetShow(3)}},
        {{0, 5}, {resetShow(5)}},
        {{0, 6}, {closeWindow()}},
        {{2, 0}, {show(0)}},
        {{2, 4}, {modeShow(4, 1)}},
        {{2, 6}, {closeWindow()}},
        {{3, 0}, {show(0)}},
        {{3, 4}, {modeShow(4, 2)}},
        {{3, 6}, {closeWindow()}},
        {{4, 0}, {show(0)}},
        // The landing page is current before the QR-code login starts on it.
        {{4, 1}, {showStartQr(0)}},
        {{4, 2}, {resetShow(2)}},
        {{4, 3}, {resetShow(3)}},
        {{5, 0}, {show(0)}},
        {{5, 6}, {closeWindow()}},
    };
    return rows;
}

} // namespace

QVector<LoginNavigation::Step> LoginNavigation::steps(int senderId, int code)
{
    // value() returns an empty list for an unknown pair: (4, 1) gives one step, (4, 6) none.
    return table().value(qMakePair(senderId, code));
}
