#pragma once

// Registers the resources of res/utils.qrc (zone table, engine error texts). They are compiled into a
// static library, where nothing else would pull them into the program; safe to call from any thread.
void initUtilsResources();
