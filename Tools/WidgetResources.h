#pragma once

// Registers the widget kit's images and animations (res/widgets.qrc). They are compiled into a static
// library, where nothing else would pull them into the program. Safe to call often and from any thread.
void initWidgetResources();
