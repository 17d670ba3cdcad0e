#pragma once

class LocalService;

// The two captchas' side of the service.
//   POST "/middle/auth/getTokenX"   a fresh "tokenX" as the whole body (the local puzzle's token)
//   GET  "/slider-view?lang=zh|en"  the slider page of the web captcha, its texts in that language
//   POST "/slider-view/puzzle"      {} -> {"id", "y", "background", "piece"} (PNG data URLs, 264×152 and
//                                   50×50); the answer stays here
//   POST "/slider-view/check"       {"id", "x"} -> {"result": "pass", "token"} within 3 px of the answer,
//                                   {"result": "retry", "left"} after a miss, {"result": "renew"} after the
//                                   third miss or for an unknown or expired puzzle (the page loads a new one)
// On success the page hands the token to the client with
// window.VRIXJSBridge.invoke("onSliderVerifySuccess", {"data": {"token": ...}}).
// Console: "slider-answer [id]" prints a puzzle's answer (the latest puzzle without an id), for tests.
class CaptchaPaths
{
public:
    static void install(LocalService& service);

    static constexpr int kTolerance = 3;   // px either way
    static constexpr int kTries = 3;       // per puzzle
    static constexpr int kWidth = 264;
    static constexpr int kHeight = 152;
    static constexpr int kPiece = 50;
};
