#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

// Small helpers used across the program, all static. The bodies live in one file per area.
class Utils
{
public:
    // --- identity and encoding (UtilsSystem.cpp) ---
    // Processor model and feature flags from CPUID leaf 1 (EDX then EAX, lower-case hex): machine-bound key
    // material for the stored login, not a serial number. The format is part of the stored-login format.
    static QString processorId();
    // Standard Base64 without "=" padding, as byte values are kept in the settings file.
    static QByteArray toUnpaddedBase64(const QByteArray& data);
    static QByteArray fromUnpaddedBase64(const QByteArray& text);
    // The client's own signed token (HS256; claims client_id, iat, jti) for application-level calls.
    // Empty when the installation lacks its signing key or client id.
    static QString createJwtToken();
    // Proxy address text "scheme://host:port[@user:password]" of the settings file and request options.
    static class QNetworkProxy parseProxyUrl(const QString& text);

    // --- window helpers (UtilsWindow.cpp) ---

    // --- text helpers and validators (UtilsText.cpp) ---

    // --- browser, screens and files (UtilsDesktop.cpp) ---
};
