/*
 * Serves fixed pages that exercise the bridge between web content and the client. The main page
 * calls the bridge itself and can embed the frame page from the service's other host name, which
 * makes the two different origins. The frame then tries to get through and reports each finished
 * round by a request. The handlers keep no state, so a test learns the outcome from the client's
 * behaviour and from the requests the service receives.
 */
#include "WebTestPages.h"

#include "LocalService.h"
#include "RecordedRequest.h"

namespace {

const char kBridgePage[] = R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>bridge</title>
<script>window.VRIXJSBridge.invoke('pageStart', {line: 'first'}, 'cb-start');</script>
<style>body { font: 16px sans-serif; margin: 10px; } .box { display: block; width: 300px; height: 40px; margin: 8px 0; }</style>
</head><body>
<p id="plain" class="box">Plain text of the page.</p>
<input id="input" class="box" value="an input">
<textarea id="textarea" class="box">a text area</textarea>
<div id="editable" class="box" contenteditable="true">editable text</div>
<button id="viaBridge" class="box" onclick="VRIXJSBridge.invoke('clicked', {text: 'via bridge'}, function () {})">bridge</button>
<button id="viaAddIn" class="box" onclick="addIn.invoke('addInClicked', {text: 'via addIn'})">addIn</button>
<a id="download" class="box" href="/devservice/web/report.txt">download</a>
<div style="height: 2000px"></div>
<script>
if (location.search.indexOf('frame=1') >= 0) {
    var other = location.hostname === 'localhost' ? '127.0.0.1' : 'localhost';
    var frame = document.createElement('iframe');
    frame.id = 'frame';
    frame.src = location.protocol + '//' + other + ':' + location.port + '/devservice/web/frame.html';
    document.body.insertBefore(frame, document.body.firstChild);
}
</script>
</body></html>
)html";

// Tries each way a frame of another origin might reach the client: its own bridge object or addIn, the
// parent's (blocked across origins), the DOM event the bridge uses, and the channel transport; after each
// round it requests "/devservice/web/tried?when=<round>" (first, load, late).
const char kFramePage[] = R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>frame</title>
<script>
function tryAll(when) {
    var call = JSON.stringify({method: 'fromFrame', args: [when]});
    try { window.VRIXJSBridge.invoke('fromFrame', when); } catch (e) {}
    try { window.addIn.invoke('fromFrame', when); } catch (e) {}
    try { window.parent.VRIXJSBridge.invoke('fromFrame', when); } catch (e) {}
    try { window.parent.addIn.invoke('fromFrame', when); } catch (e) {}
    try { document.dispatchEvent(new CustomEvent('tessaly-bridge-call', {detail: call})); } catch (e) {}
    try { window.parent.document.dispatchEvent(new CustomEvent('tessaly-bridge-call', {detail: call})); } catch (e) {}
    try { qt.webChannelTransport.send(JSON.stringify({type: 3, id: 1})); } catch (e) {}
    try { window.parent.postMessage(call, '*'); } catch (e) {}
    // Tells the service (and so the test) that this round of tries is over.
    new Image().src = '/devservice/web/tried?when=' + when;
}
tryAll('first');
window.addEventListener('load', function () { tryAll('load'); setTimeout(function () { tryAll('late'); }, 300); });
</script></head><body><p>frame</p></body></html>
)html";

// The browser reads these bodies directly, so the answer is marked unenciphered. The text is
// copied up to its first zero byte, so a page must not contain one.
ScriptedAnswer html(const char* text)
{
    return ScriptedAnswer::status(200, QByteArray(text), "text/html; charset=utf-8").unenciphered();
}

} // namespace

void WebTestPages::install(LocalService& service)
{
    // The page arrays have static storage, so the handlers need no captures. The "frame=1" query
    // is read by the page's own script, not here.
    service.setHandler(QStringLiteral("GET"), QStringLiteral("/devservice/web/bridge.html"),
                       [](const RecordedRequest&) { return html(kBridgePage); });
    service.setHandler(QStringLiteral("GET"), QStringLiteral("/devservice/web/frame.html"),
                       [](const RecordedRequest&) { return html(kFramePage); });
    // Without the attachment header a browser would be free to display plain text in place of the
    // page; with it, following the link starts a download.
    service.setHandler(QStringLiteral("GET"), QStringLiteral("/devservice/web/report.txt"), [](const RecordedRequest&) {
        return ScriptedAnswer::status(200, reportText(), "text/plain")
            .unenciphered()
            .withHeader("Content-Disposition", "attachment; filename=\"report.txt\"");
    });
}
