#pragma once

#include <QString>
#include <QVariantList>
#include <QWidget>

#include <memory>

class QWebWidget;

namespace Ui {
class MainAiPage;
}

// The home page's AI assistant page: the service's assistant in a web view. The page's bridge call
// "close" asks for the home page's first page (closeRequested). The address is composed separately, by
// loadAssistant, and kept in assistantUrl for the home page to load on every selection of this page.
class MainAiPage : public QWidget
{
    Q_OBJECT
public:
    explicit MainAiPage(QWidget* parent = nullptr);
    ~MainAiPage() override;

    QWebWidget* webWidget() const;

    // Rebuilds assistantUrl for the logged-in user: the "service/ai_host" base, "/ai-assistant" with the
    // user id enciphered (AES-128-CBC under "ai/user_key" and "ai/user_iv"), the token and the location,
    // every value percent-encoded; "Other/test_url" replaces it when set. Without a user nothing changes.
    // A key or IV that is not 16 bytes, or no base address, leaves it empty with one warning.
    static void loadAssistant();
    // Forgets the address; it carries the signed-out user's token (logout).
    static void forgetAssistant();
    // The address with the value of its "authorization" item left out, as it may be logged.
    static QString loggableUrl(const QString& url);

    // The program-wide assistant address; empty at start and after a logout.
    static QString assistantUrl;

signals:
    // The page asked to be closed: the home page returns to its first page.
    void closeRequested();

public slots:
    void onInvokeMethod(int browserId, QString frameId, QString method, QVariantList arguments);

private:
    // Blanks the view and forgets its address (logout).
    void blankView();

    std::unique_ptr<Ui::MainAiPage> ui;
};
