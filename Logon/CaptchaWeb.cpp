/*
 * Shows the service's slider page in a frameless card and turns its success call into a signal.
 * startCaptcha() lays a cover over the view, loads the page and shows the window; the cover fades
 * once the page has loaded. The page's call arrives in onInvokeMethod(), which checks the method,
 * the visibility and the page's origin before tokenOf() extracts the token and finishVerify()
 * emits it. Closing the window hides it, and hideEvent() then releases the view.
 */
#include "Logon/CaptchaWeb.h"
#include "ui_CaptchaWeb.h"

#include "DataCenter.h"
#include "QsLog/Logger.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/Utils.h"

#include "platform/bridge/WebOrigins.h"

#include <QHideEvent>
#include <QPushButton>
#include <QUrl>

CaptchaWeb::CaptchaWeb(QWidget* parent) : CaptchaImpl(parent), ui(std::make_unique<Ui::CaptchaWeb>())
{
    ui->setupUi(this);
    closeButton = new QPushButton(this);
    closeButton->setText(QString());
    closeButton->setStyleSheet(QStringLiteral("image: url(:/res/login/verifycode/close.png);border:0px;"));
    closeButton->setFixedSize(16, 16);
    closeButton->setCursor(Qt::PointingHandCursor);
    connect(closeButton, &QPushButton::clicked, this, [this] {
        emit captcha_cancel();
        close();
    });

    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_TranslucentBackground);
    setDarkShadow();
    trackDpiChanges();

    ui->widgetMid->setFixedSize(291, 324);
    ui->gridLayout->setContentsMargins(12, 12, 12, 12);
    ui->verticalLayout_2->setContentsMargins(6, 6, 6, 6);
    // The button is a child of the window, not of the card, so its place includes the 12-pixel
    // margin: x = 12 + 265 and y = 12 + 11. Its right edge is at 293 and the card's at 303, which
    // leaves 10 pixels between them.
    closeButton->move(277, 23);
    adjustSize();
    setDpiFixedSize(0, 0);

    ui->widget->setHideScrollBars(true);
    connect(ui->widget, &QWebWidget::invokeMethod, this, &CaptchaWeb::onInvokeMethod);
    // One connection for every attempt: it fades whichever cover the current attempt laid.
    connect(ui->widget, &QWebWidget::loadOkay, this, [this] {
        if (m_cover)
            Utils::fadeOut(m_cover);
    });
    closeButton->show();
    closeButton->raise();
}

// Defined here, where Ui::CaptchaWeb is complete; the unique_ptr needs the full type to delete it.
CaptchaWeb::~CaptchaWeb() = default;

void CaptchaWeb::startCaptcha()
{
    DataCenter* center = DataCenter::instance();
    // Any language other than en-US gets the Chinese page.
    const QString lang = center->languageCode == QLatin1String("en-US") ? QStringLiteral("en") : QStringLiteral("zh");
    // The previous attempt's cover goes: one cover per attempt.
    delete m_cover.data();
    m_cover = Utils::showWebCover(ui->widget, 291, 324, true);
    ui->widget->navigate(
        ServiceAddress::current().path(ServicePaths::sliderPage).query(QStringLiteral("lang"), lang).toString());
    show();
    closeButton->raise();
}

void CaptchaWeb::prepareForEmbedding()
{
    // The window stays translucent (its native window was made so): the rounded corners show the host's card.
    removeShadow();
    // Read before they are zeroed, because the button moves by the old values: with margins of 12,
    // (277, 23) becomes (265, 11), the same spot on the card.
    const QMargins margins = ui->gridLayout->contentsMargins();
    ui->gridLayout->setContentsMargins(0, 0, 0, 0);
    closeButton->move(closeButton->pos() - QPoint(margins.left(), margins.top()));
    setFixedSize(ui->widgetMid->size());
    setDpiFixedSize(width(), height());
}

void CaptchaWeb::hideEvent(QHideEvent* event)
{
    CaptchaImpl::hideEvent(event);
    // A minimised window comes back with its page.
    if (!event->spontaneous())
        ui->widget->releaseView();
}

// For example, [{"data": {"token": "abc"}}] gives "abc". A QVariantMap is sorted by key, so {"a":
// 1, "b": "x"} as the inner object gives an empty string: its first value is a number, and "b" is
// not tried.
QString CaptchaWeb::tokenOf(const QVariantList& arguments)
{
    if (arguments.isEmpty() || arguments.first().userType() != QMetaType::QVariantMap)
        return QString();
    const QVariantMap outer = arguments.first().toMap();
    if (outer.isEmpty() || outer.first().userType() != QMetaType::QVariantMap)
        return QString();
    const QVariantMap inner = outer.first().toMap();
    if (inner.isEmpty() || inner.first().userType() != QMetaType::QString)
        return QString();
    return inner.first().toString();
}

bool CaptchaWeb::showsServicePage() const
{
    const QWidget* view = ui->widget->cefView();
    if (!view)
        return false;
    const QString pageOrigin = WebOrigins::originOf(view->property("url").toUrl());
    const QString serviceOrigin = WebOrigins::originOf(DataCenter::instance()->serverInfo.serverBaseUrl);
    // Two empty origins would compare equal, hence the separate test for an empty one.
    return !pageOrigin.isEmpty() && pageOrigin == serviceOrigin;
}

// A refused call just returns: the window stays open, and a later valid call can still end the
// attempt.
void CaptchaWeb::onInvokeMethod(int browserId, QString frameId, QString method, QVariantList arguments)
{
    Q_UNUSED(browserId);
    Q_UNUSED(frameId);
    if (method != QLatin1String("onSliderVerifySuccess") || arguments.isEmpty())
        return;
    // The bridge passes only main-frame calls of allowed origins; the token counts only from the
    // service's own slider page, and only while an attempt is on screen.
    if (!isVisible() || !showsServicePage()) {
        APP_LOG(LOG_WARN, QStringLiteral("slider success call ignored: not the service's page"));
        return;
    }
    const QString token = tokenOf(arguments);
    if (token.isEmpty()) {
        APP_LOG(LOG_WARN, QStringLiteral("slider success call without a token ignored"));
        return;
    }
    finishVerify(true, token);
}

// The token is emitted before the window closes; with `ok` false the window closes without a
// signal.
void CaptchaWeb::finishVerify(bool ok, const QString& token)
{
    if (ok)
        emit captcha_match_success(token);
    close();
}
