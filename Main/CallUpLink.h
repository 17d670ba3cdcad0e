#pragma once

#include <QString>

// The link that calls a meeting up from outside: "qvm://com.brevik.qvm/app/callup?num=<number>&random=<value>".
// Pure text handling, any thread.
class CallUpLink
{
public:
    // The prefix of every call-up, compared case-sensitively and as a plain prefix.
    static QString prefix();
    // True when `text` is a call-up; `num` and `random` then get its query items in Qt's pretty-decoded
    // form, empty when absent.
    static bool parse(const QString& text, QString* num, QString* random);
};
