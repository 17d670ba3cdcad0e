/*
 * Creates the shared hub on first use and never deletes it.
 */
#include "HWMSignals.h"

HWMSignals* HWMSignals::instance()
{
    static HWMSignals* hub = new HWMSignals;
    return hub;
}

HWMSignals::HWMSignals() = default;
