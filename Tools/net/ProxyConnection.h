#pragma once

#include <QString>

// One proxy as the settings file keeps it under "Proxy/connection" and as a probe's "_proxy_" option
// carries it: "protocol://host:port", or "protocol://host:port@user:password" when a user is given.
// Readers split that text at "@" and ":", so the writer keeps both out of every part: an IPv6 host goes
// in brackets, the user is percent-encoded and the password is sealed under this machine's key
// (MachineSecret), never written as typed. Utils::parseProxyUrl reads the text back.
struct ProxyConnection
{
    QString protocol; // "http" or "socks5"
    QString host;     // as typed, without brackets
    quint16 port = 0;
    QString user;
    QString password; // dropped without a user

    QString toText() const;

    // The host as an address text takes it: an IPv6 address in brackets.
    static QString hostForAddress(const QString& host);
    // Percent-encoding that leaves only letters, digits and "-._" as they are.
    static QString encodeCredential(const QString& text);
    // The inverse; a "%" not followed by two hex digits stays as it is, so a text written unencoded by an
    // older client reads as it was typed.
    static QString decodeCredential(const QString& text);
    // A password part of the text: a sealed one opened, any other decoded.
    static QString readPassword(const QString& text);
};
