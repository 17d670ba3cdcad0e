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
    // (Types named "class X" below are only declared here, to keep this header light.)
    static QString elideText(const QString& text, int width);
    static QString elideTextUntrimmed(const QString& text, int width);
    static QString elideTextForWidget(const QWidget* widget, const QString& text, int width);
    static QString firstLine(const QString& text);
    static QString wrapText(const QString& text, int width);
    static QString formatMeetingNumber(const QString& number);
    static QString stripSpaces(const QString& text);
    static QString meetingIdFromLink(const QString& link);
    static QString maskText(const QString& text);
    static QString maskEmail(const QString& email);
    static bool isDigitsOnly(const QString& text, int maxLength);
    static bool isMobileNumber(const QString& text, bool strict);
    static QString randomSixDigits();
    static QString randomDigits(int count);
    static QString defaultMeetingSubject(const QString& userName, bool booked);
    static QString weekdayName(const class QDate& date);
    static QString weekdayNameByLanguage(const class QDate& date, bool english);
    static bool isFourPartVersion();
    static QString errorText(int code);
    static QString truncateToUtf8Budget(const QString& text, int byteBudget);
    static QString splitByUtf8Budget(const QString& text, int byteBudget);
    // Invitation text and QR card (UtilsInvitation.cpp).
    static QString meetingInvitationText(const QString& inviterName, bool guest, const class MeetingBean& bean);
    static bool saveInvitationQrImage(const QString& filePath, const QString& link, const QString& subject,
                                      const QString& meetingNumber, const class QDateTime& start, qreal scale);

    // --- browser, screens and files (UtilsDesktop.cpp) ---
    // Opens an http or https page in the user's browser; every other address is refused (false).
    static bool openUrl(const QString& url, QWidget* parent = nullptr);
    static bool openUrlInBrowser(const class QUrl& url, QWidget* parent = nullptr);
    // The desktop's default browser program; the Internet Explorer flag stays false outside Windows.
    static bool defaultBrowserPath(QString& path, bool& isInternetExplorer);
    // The program part of a command line: the quoted first part, or the text up to the first blank.
    static QString executableFromCommand(const QString& commandLine);
};
