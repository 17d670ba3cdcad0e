#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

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
    // Moves the widget to the reference's screen (the primary one without reference) and centres it on
    // the reference's frame, or on that screen's available area with useScreen or without reference,
    // kept inside that screen (WindowPlacement). The two integers have no effect.
    static void centerWidget(QWidget* reference, QWidget* widget, int unused1 = 0, int unused2 = 0,
                             bool useScreen = false);
    static bool centerOnPrimaryScreen(QWidget* widget);
    // Resizes keeping the frame's centre; an empty resize function sets the fixed size.
    static void resizeAroundCenter(QWidget* widget, const class QSize& size,
                                   const std::function<void(const class QSize&)>& resize = {});
    static void moveWidget(QWidget* widget, int x, int y);
    static void moveWidgetTo(QWidget* widget, const class QPoint& point);
    static void restoreWindow(QWidget* window);
    static void hideTopLevelWindows();
    static void setFramelessShadow(QWidget* widget, int blurRadius, int xOffset, int yOffset, const QColor& colour);
    static void setDropShadow(QWidget* widget, int blurRadius, int xOffset, int yOffset, const QColor& colour);
    static void setStandardShadow(QWidget* widget, int blurRadius = 16);
    static void applyDefaultShadow(QWidget* widget);
    // Translucent frameless window whose children move onto an inner shadowed panel "widgetShadow";
    // the window grows by 20 pixels each way.
    static void wrapInShadowFrame(QWidget* widget, int blurRadius, int xOffset, int yOffset, const QColor& colour);
    // Fades out in 400 ms, then closes the widget.
    static void fadeOut(QWidget* widget);
    static void preventDoubleClick(QObject* context, QWidget* widget);
    // Disables the widget for `milliseconds`; it stays disabled when the context goes first.
    static void disableFor(QObject* context, QWidget* widget, int milliseconds);
    static void showToast(const QString& text, QWidget* widget);
    static class WebCover* showWebCover(QWidget* parent, int width, int height, bool stopped);
    static void setNetworkLoadingVisible(bool visible);
    // Start-up hook, called once by the program's entry: registers the widget kit's resources.
    static void initialize();
    static class QRect outerFrameRect(const QWidget* window);
    static bool hasTitleBar(const QWidget* widget);
    static int scaleToScreenWidth(int length);

    // --- text helpers and validators (UtilsText.cpp) ---
    // (Types named "class X" below are only declared here, to keep this header light.)
    static QString elideText(const QString& text, int width);
    static QString elideTextUntrimmed(const QString& text, int width);
    static QString elideTextForWidget(const QWidget* widget, const QString& text, int width);
    // As elideTextForWidget, the text's own blanks kept.
    static QString elideTextUntrimmedForWidget(const QWidget* widget, const QString& text, int width);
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
    // The program's version: the session's once set at start-up, else the build's.
    static QString clientVersion();
    static bool isFourPartVersion();
    static QString errorText(int code);
    static QString truncateToUtf8Budget(const QString& text, int byteBudget);
    static QString splitByUtf8Budget(const QString& text, int byteBudget);
    // A tool tip that shows `text` as it is, even when it looks like markup (UtilsKit.cpp).
    static QString plainToolTip(const QString& text);
    // Invitation text and QR card (UtilsInvitation.cpp).
    // The meeting's values come from MeetingBean::invitationContent.
    static QString meetingInvitationText(const QString& inviterName, bool guest, const struct InvitationContent& meeting);
    static bool saveInvitationQrImage(const QString& filePath, const QString& link, const QString& subject,
                                      const QString& meetingNumber, const class QDateTime& start, qreal scale);

    // --- browser, screens and files (UtilsDesktop.cpp) ---
    // Opens an http or https page in the user's browser; every other address is refused (false). The
    // desktop's opener runs with its output captured; when it fails, the browsers found are tried, and
    // when none starts the user is told in a box over `parent` (the main window once `parent` is gone).
    static bool openUrl(const QString& url, QWidget* parent = nullptr);
    static bool openUrlInBrowser(const class QUrl& url, QWidget* parent = nullptr);
    // What an opener printed about `target`, fit for the log: the address and any name=value secret masked.
    static QString openerOutputForLog(const QString& output, const class QUrl& target);
    // The desktop's default browser program; the Internet Explorer flag stays false outside Windows.
    static bool defaultBrowserPath(QString& path, bool& isInternetExplorer);
    // The program part of a command line: the quoted first part, or the text up to the first blank.
    static QString executableFromCommand(const QString& commandLine);

    // --- system probes (UtilsProbe.cpp) ---
    // True only on Windows older than 10 (major version 9 or lower).
    static bool isPreWindows10();
    // Whether the WebView2 runtime is installed; never on systems without its loader.
    static bool isWebView2Available();
    // Product type followed by product version, as "windows10", "windows11", "debian12" (read once).
    static QString windowsVersionText();
    // The kernel's version text (read once).
    static QString kernelVersionText();
    // The same from given values: on Windows a version 10 with kernel build 22000 or later reads "11".
    static QString windowsVersionText(const QString& productType, const QString& productVersion,
                                      const QString& kernelVersion);
};
