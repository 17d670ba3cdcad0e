#pragma once

#include <QLatin1String>

// The lines the client and the captcha helper program exchange: one JSON object a line, on the helper's
// standard input (client to helper) and output (helper to client). The helper ends with the captcha, or
// when its input closes (the client ended it or went away).
namespace CaptchaHelperProtocol {
// A key from a string literal, its length taken from the array: QLatin1String(const char *) counts with
// strlen, which only some compilers evaluate in a constant expression.
template <int N>
constexpr QLatin1String key(const char (&text)[N])
{
    return QLatin1String(text, N - 1);
}

// Helper to client: {"event": ..., ...}
constexpr QLatin1String kEvent = key("event");
// The card's native window is made, not shown yet: "id" (the X11 window), "width" and "height".
constexpr QLatin1String kWindow = key("window");
// The card's size changed: "width" and "height".
constexpr QLatin1String kSize = key("size");
// Solved: "token", the service's token.
constexpr QLatin1String kSuccess = key("success");
// Closed by the user.
constexpr QLatin1String kCancel = key("cancel");

// Client to helper: {"command": ...}
constexpr QLatin1String kCommand = key("command");
// The window is in the client's; show the card and load the page.
constexpr QLatin1String kShow = key("show");

constexpr QLatin1String kId = key("id");
constexpr QLatin1String kWidth = key("width");
constexpr QLatin1String kHeight = key("height");
constexpr QLatin1String kToken = key("token");
} // namespace CaptchaHelperProtocol
