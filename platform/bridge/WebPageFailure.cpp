/*
 * Shows a centred message above a retry button and passes the button's click on as the widget's
 * own retry() signal. The texts are set in retranslate(), which runs at construction and again at
 * each language change.
 */
#include "platform/bridge/WebPageFailure.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

WebPageFailure::WebPageFailure(QWidget* parent)
    : QWidget(parent)
    , m_text(new QLabel(this))
    , m_retry(new QPushButton(this))
{
    setObjectName(QStringLiteral("webPageFailure"));
    // A QWidget subclass does not paint its style sheet background without this attribute; the
    // page below would show through.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "#webPageFailure{background-color:#FFFFFF;}"
        "QLabel{color:#666666;font-size:13px;}"
        "QPushButton{color:#FFFFFF;background-color:#39A9F8;border:none;border-radius:4px;padding:5px 18px;}"
        "QPushButton:hover{background-color:#0784DD;}"));
    m_text->setObjectName(QStringLiteral("failureText"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_retry->setObjectName(QStringLiteral("failureRetry"));
    m_retry->setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    // This stretch and the one after the button share the spare height, which keeps the pair in
    // the middle.
    layout->addStretch();
    layout->addWidget(m_text);
    layout->addWidget(m_retry, 0, Qt::AlignHCenter);
    layout->addStretch();
    connect(m_retry, &QPushButton::clicked, this, &WebPageFailure::retry);
    retranslate();
}

void WebPageFailure::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void WebPageFailure::retranslate()
{
    m_text->setText(tr("页面异常退出，请重试"));
    m_retry->setText(tr("重试"));
}
