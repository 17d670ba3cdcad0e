#pragma once

// Registers the images of the labels, panels, tabs, lists and date pickers (res/widgetkit2.qrc). They are
// compiled into a static library, where nothing else would pull them into the program, so every widget
// that uses them calls this first. Safe to call often and from any thread.
void initWidgetKit2Resources();
