#pragma once

#include <QString>

class QObject;
class QValidator;

// What the proxy page's host and port fields let the user type: a port of 1 to 65535 without leading
// zeros; a host that is an IPv4 address, an IPv6 address (full, compressed, or with an IPv4 tail) or a
// domain name. A text on the way to one of these can be typed too.
class ProxyInputRules
{
public:
    static QString portPattern();
    static QString hostPattern();
    static QValidator* portValidator(QObject* parent);
    static QValidator* hostValidator(QObject* parent);
};
