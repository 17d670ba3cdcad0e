/*
 * Holds the current meeting page in one guarded pointer, which turns null when the page is
 * destroyed.
 */
#include "Meet/HomeMeetPage.h"

#include "Meet/Meet.h"

#include <QPointer>

namespace {
QPointer<Meet>& held()
{
    static QPointer<Meet> page;
    return page;
}
} // namespace

Meet* HomeMeetPage::get() { return held().data(); }

void HomeMeetPage::set(Meet* page) { held() = page; }
