#pragma once

#include <QString>

class HttpAnswer;
class QWidget;

// The common steps after a failed answer: the failure box with the service's "msg" as plain text and one
// button "确认", or a toast, skipped where the request layer has told the user already (a transfer
// failure, 401 to 404). Without a parent the box opens over DialogHost's window.
class AnswerFailure
{
public:
    // Shows the box (the message in its title line) unless the request layer told already; whether it
    // was shown.
    static bool showBox(const HttpAnswer& answer, QWidget* parent = nullptr);
    // The box whatever the status, for a request without the transfer-failure and 403/404 callbacks:
    // what reaches its owner then (a refusal, a 402 before login, a 401 asked for with
    // RequestOption::No401Box) the request layer has not told.
    static void showBoxAlways(const HttpAnswer& answer, QWidget* parent = nullptr);
    // The same with the message in the box's text line, as some pages show it.
    static bool showBoxText(const HttpAnswer& answer, QWidget* parent = nullptr);
    // A toast with the service's "msg" unless the request layer told already; whether it was shown.
    static bool showToast(const HttpAnswer& answer, QWidget* parent = nullptr);
};
