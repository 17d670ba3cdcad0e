// Bridge helper that a service page may include itself. Inside the client, window.VRIXJSBridge is already
// there; in a WebView2 host that only posts messages, this defines it over window.chrome.webview with the
// "jsBridgeCall" message the client reads. window.addIn.invoke(method, params) forwards to it.
(function () {
    if (!window.VRIXJSBridge && window.chrome && window.chrome.webview && window.chrome.webview.postMessage) {
        window.VRIXJSBridge = {
            invoke: function (funcName, arg, callId) {
                window.chrome.webview.postMessage(JSON.stringify({
                    type: 'jsBridgeCall',
                    func: funcName,
                    data: arg,
                    callbackId: callId
                }));
            }
        };
    }
    if (!window.addIn) {
        window.addIn = {
            invoke: function (method, params) {
                if (window.VRIXJSBridge)
                    return window.VRIXJSBridge.invoke(method, params);
            }
        };
    }
})();
