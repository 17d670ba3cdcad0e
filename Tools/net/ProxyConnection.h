#pragma once

#include <QString>

// One proxy as the settings file keeps it under "Proxy/connection" and as a probe's "_proxy_" option
// carries it: "protocol://host:port", or "protocol://host:port@user:password" when a user is given.
// Readers split that text at "@" and ":", so the writer keeps both out of every part: an IPv6 host goes
// in brackets, the user is percent-encoded and the password, empty or not, is sealed under this
// machine's key (MachineSecret), never written as typed. A sealed password marks the credentials as
// written so; without one they are read as typed, as older clients wrote them. Utils::parseProxyUrl
// reads the text back.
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
    // The inverse; a "%" not followed by two hex digits stays as it is.
    static QString decodeCredential(const QString& text);
    // User and password from the two parts of the text after "@": decoded and opened when the password
    // is sealed, otherwise as they stand.
    static void readCredentials(const QString& userPart, const QString& passwordPart, QString* user, QString* password);
};
