#include "platform/os/WebView2Loader.h"

long WebView2Loader::availableBrowserVersion(QString* version)
{
    if (version)
        version->clear();
    // HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), the loader's answer when no runtime is installed.
    return long(qint32(0x80070002u));
}
