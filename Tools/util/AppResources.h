#pragma once

// Registers the program's images, style sheets and tables (res/*.qrc). They are compiled into a static
// library, where nothing else would pull them into the program. Safe to call often and from any thread.
void initAppResources();
