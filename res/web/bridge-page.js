// The page bridge in the page's own world: window.<name>.invoke(method, params, callback). Each call goes
// out as JSON text in a DOM event to the client's relay; callbacks are never answered, so trailing
// functions (and trailing undefined values) are left out of the arguments.
(function () {
    if (window.top !== window)
        return;
    var name = __BRIDGE_NAME__;
    var eventName = __CALL_EVENT__;
    var doc = document;
    var Custom = window.CustomEvent;
    var stringify = JSON.stringify;
    var slice = Array.prototype.slice;
    function invoke(method) {
        var args = slice.call(arguments, 1);
        while (args.length && (args[args.length - 1] === undefined || typeof args[args.length - 1] === 'function'))
            args.pop();
        var text;
        try {
            text = stringify({ method: String(method), args: args });
        } catch (e) {
            return;
        }
        doc.dispatchEvent(new Custom(eventName, { detail: text }));
    }
    window[name] = { invoke: invoke };
})();
