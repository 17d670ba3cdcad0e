#pragma once

#include <QString>

class HttpAnswer;
class QWidget;

// The common steps after a failed answer: the failure box with the service's "msg" as plain text and one
// button ("确认" unless the page names its own), or a toast, skipped where the request layer has told the
// user already (a transfer failure, 401 to 404) or the request was quiet (its failure reaches the owner,
// never the user). Without a parent the box opens over DialogHost's window.
class AnswerFailure
{
public:
    // The failure box with `text` in its title line, whatever answer it comes from.
    static void showMessage(const QString& text, QWidget* parent = nullptr, const QString& button = QString());
    // Shows the box (the message in its title line) unless the request layer told already; whether it
    // was shown.
    static bool showBox(const HttpAnswer& answer, QWidget* parent = nullptr, const QString& button = QString());
    // The box whatever the code, for pages that tell every failure themselves (a transfer failure's
    // answer carries the connection text as its "msg").
    static void showBoxAlways(const HttpAnswer& answer, QWidget* parent = nullptr, const QString& button = QString());
    // The same as showBox with the message in the box's text line, as some pages show it.
    static bool showBoxText(const HttpAnswer& answer, QWidget* parent = nullptr, const QString& button = QString());
    // A toast with the service's "msg" unless the request layer told already; whether it was shown.
    static bool showToast(const HttpAnswer& answer, QWidget* parent = nullptr);
};
