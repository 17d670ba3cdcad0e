#pragma once

// Registers the images of the network check and the log upload window (res/diagnostics.qrc), which sit
// in a static library where nothing else would pull them in. Safe to call often and from any thread.
void initDiagnosticsResources();
