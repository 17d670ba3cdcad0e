#pragma once

#include <QString>
#include <QWidget>

class QWebWidget;

// The AI assistant page of the home page: the assistant's web page in a web view.
class MainAiPage : public QWidget
{
    Q_OBJECT
public:
    explicit MainAiPage(QWidget* parent = nullptr);

    QWebWidget* webView() const { return m_web; }

    // The assistant's address for the logged-in user; empty until it is composed.
    static QString assistantUrl;

private:
    QWebWidget* m_web = nullptr;
};
