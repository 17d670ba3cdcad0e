#pragma once

// What a window tells about its pixel density.
class DpiBuddy
{
public:
    virtual ~DpiBuddy() = default;
    // The window's device-pixel ratio.
    virtual double scaleFactor() = 0;
};
