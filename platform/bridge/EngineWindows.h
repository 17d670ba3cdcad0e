#pragma once

#include <QString>

class QWidget;

// The meeting engine's own windows, found by their window-class name (the "windowClass" property the
// engine's top-level widgets carry), and what the client does to them: owner, enabled state, place.
class EngineWindows
{
public:
    static constexpr const char* FrameWork = "FrameWorkWnd";
    static constexpr const char* ConfMask = "ConfMaskWnd";
    static constexpr const char* Participant = "ParticipantWnd";

    // The first top-level widget of that class, or null.
    static QWidget* find(const QString& windowClass);
};
