#include "MainAiPage.h"

#include "platform/bridge/QWebWidget.h"

#include <QVBoxLayout>

QString MainAiPage::assistantUrl;

MainAiPage::MainAiPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MainAiPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Only the address is kept for now: the browser view comes with the assistant page's own work.
    m_web = new QWebWidget(this, true, false);
    m_web->setObjectName(QStringLiteral("widgetWeb"));
    layout->addWidget(m_web);
}
