#pragma once

#include <QByteArray>
#include <QString>

class LocalService;

// Web pages for the client's embedded browser, below "/devservice/web/", plain HTML over the service's
// TLS on both of its names (https://127.0.0.1:port and https://localhost:port):
//   bridge.html      calls the page bridge from its first script line, and from two buttons (one through
//                    window.VRIXJSBridge, one through window.addIn); has an input, a text area, a
//                    content-editable block and plain text for the context menu, a download link, and with
//                    "?frame=1" a sub-frame loaded from the service's other name
//   frame.html       a sub-frame that tries every way it has to reach the bridge, then requests
//                    "tried?when=first|load|late" (answered 404) so a test can tell it has finished
//   report.txt       a download ("attachment", file name "report.txt")
class WebTestPages
{
public:
    static void install(LocalService& service);
    static QByteArray reportText() { return QByteArrayLiteral("plan report\n1,2,3\n"); }
};
