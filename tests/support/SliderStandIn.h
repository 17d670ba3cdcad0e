#pragma once

#include "LocalService.h"
#include "OneTimeTokens.h"
#include "ScriptedAnswer.h"

#include <QByteArray>
#include <QJsonObject>

// A slider page that solves itself, for runs that need the captcha passed without a drag in the page
// (the page may run in another process, the captcha helper's): the next "/slider-view" loads a puzzle
// from the service as the service's page does, shows it, has it checked, and the next check answers
// "pass" with a token the service issued; the page hands it to the client through the page bridge.
struct SliderStandIn
{
    static void scriptSolved(LocalService& service)
    {
        service.script(QStringLiteral("/slider-view"), ScriptedAnswer::status(200, page(), "text/html; charset=utf-8").unenciphered());
        service.script(QStringLiteral("/slider-view/check"),
                       ScriptedAnswer::json(QJsonObject{{QStringLiteral("result"), QStringLiteral("pass")},
                                                        {QStringLiteral("token"), service.captchaTokens().issue()}})
                           .unenciphered());
    }

    static QByteArray page()
    {
        return QByteArrayLiteral(R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>slider</title></head><body data-state="loading">
<div id="board"><img id="bg" alt=""><img id="piece" alt=""></div>
<script>
function post(path, body, done) {
    var r = new XMLHttpRequest();
    r.open('POST', path);
    r.setRequestHeader('Content-Type', 'application/json');
    r.onload = function () { var a = {}; try { a = JSON.parse(r.responseText); } catch (e) {} done(a); };
    r.send(JSON.stringify(body));
}
post('/slider-view/puzzle', {}, function (puzzle) {
    var bg = document.getElementById('bg');
    bg.onload = function () {
        document.body.setAttribute('data-state', 'ready');
        post('/slider-view/check', {id: puzzle.id, x: 0}, function (a) {
            if (a.result === 'pass' && window.VRIXJSBridge)
                window.VRIXJSBridge.invoke('onSliderVerifySuccess', {data: {token: a.token}});
        });
    };
    bg.src = puzzle.background || '';
    document.getElementById('piece').src = puzzle.piece || '';
});
</script></body></html>
)html");
    }
};
