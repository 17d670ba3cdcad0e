#pragma once

// Registers the images and style sheets of the inputs, buttons, choice widgets and menus
// (res/widgetkit.qrc). They are compiled into a static library, where nothing else would pull them into
// the program, so every widget that uses them calls this first. Safe to call often and from any thread.
void initWidgetKitResources();
