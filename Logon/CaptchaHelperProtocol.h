#pragma once

#include <QLatin1String>

// The lines the client and the captcha helper program exchange: one JSON object a line, on the helper's
// standard input (client to helper) and output (helper to client). The helper ends with the captcha, or
// when its input closes (the client ended it or went away).
namespace CaptchaHelperProtocol {
// Helper to client: {"event": ..., ...}
constexpr QLatin1String kEvent("event");
// The card's native window is made, not shown yet: "id" (the X11 window), "width" and "height".
constexpr QLatin1String kWindow("window");
// The card's size changed: "width" and "height".
constexpr QLatin1String kSize("size");
// Solved: "token", the service's token.
constexpr QLatin1String kSuccess("success");
// Closed by the user.
constexpr QLatin1String kCancel("cancel");

// Client to helper: {"command": ...}
constexpr QLatin1String kCommand("command");
// The window is in the client's; show the card and load the page.
constexpr QLatin1String kShow("show");

constexpr QLatin1String kId("id");
constexpr QLatin1String kWidth("width");
constexpr QLatin1String kHeight("height");
constexpr QLatin1String kToken("token");
} // namespace CaptchaHelperProtocol
