#pragma once

#include <QString>

// The WebView2 loader's runtime query. WebView2 exists only on Windows, so here the runtime is never
// present: the query fails like the loader does when no runtime is installed.
class WebView2Loader
{
public:
    // HRESULT-style result (negative on failure); `version` receives the runtime version on success.
    static long availableBrowserVersion(QString* version);
};
