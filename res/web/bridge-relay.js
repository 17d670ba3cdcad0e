// The relay of the page bridge, in the client's isolated world of the main frame: takes the calls the
// page's world dispatches, keeps them until the web channel is up, then hands each one on with the origin
// of this document.
(function () {
    if (window.top !== window)
        return;
    var eventName = __CALL_EVENT__;
    var objectName = __CHANNEL_OBJECT__;
    var queue = [];
    var endpoint = null;
    function pass(call) {
        endpoint.invoke(location.origin, window.top === window, call);
    }
    document.addEventListener(eventName, function (event) {
        var call = event.detail;
        if (typeof call !== 'string')
            return;
        if (endpoint)
            pass(call);
        else
            queue.push(call);
    }, true);
    if (typeof qt === 'undefined' || !qt.webChannelTransport)
        return;
    new QWebChannel(qt.webChannelTransport, function (channel) {
        endpoint = channel.objects[objectName];
        var waiting = queue;
        queue = [];
        waiting.forEach(pass);
    });
})();
