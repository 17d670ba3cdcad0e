#include "Main/MainAiPage.h"
#include "ui_MainAiPage.h"

#include "ConfigFile.h"
#include "DataCenter.h"
#include "InstallationSettings.h"
#include "Model/LoginInfoBean.h"
#include "platform/bridge/QWebWidget.h"
#include "QsLog/Logger.h"
#include "Tools/crypto/AesHelper.h"
#include "Tools/net/ServiceAddress.h"

#include <QRegularExpression>

namespace {
// The development installation's values; a real installation names its own.
const char* const kDefaultUserKey = "3d09e7b1a4f62c58";
const char* const kDefaultUserIv = "f1b7094ad2c6e35a";
const int kCipherBytes = 16;

// The base address: scheme and host; a bare host (or host:port) is taken as https.
QString assistantBase()
{
    QString base = InstallationSettings::instance()->value(QStringLiteral("service/ai_host")).trimmed();
    if (base.isEmpty())
        return QString();
    if (!base.contains(QStringLiteral("://")))
        base.prepend(QStringLiteral("https://"));
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}
} // namespace

QString MainAiPage::assistantUrl;

MainAiPage::MainAiPage(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::MainAiPage>())
{
    ui->setupUi(this);
    connect(ui->widgetWeb, &QWebWidget::invokeMethod, this, &MainAiPage::onInvokeMethod);
    // The loaded page and the view's remembered address hold the signed-out user's token.
    connect(DataCenter::instance(), &DataCenter::logoutClosePopWindow, this, &MainAiPage::blankView);
}

MainAiPage::~MainAiPage() = default;

QWebWidget* MainAiPage::webWidget() const { return ui->widgetWeb; }

void MainAiPage::onInvokeMethod(int browserId, QString frameId, QString method, QVariantList arguments)
{
    Q_UNUSED(browserId);
    Q_UNUSED(frameId);
    Q_UNUSED(arguments);
    if (method == QLatin1String("close"))
        emit closeRequested();
}

void MainAiPage::blankView()
{
    ui->widgetWeb->setUrl(QString());
    ui->widgetWeb->clear();
}

void MainAiPage::loadAssistant()
{
    const LoginInfoBean* user = DataCenter::instance()->userInfo;
    // A logout empties the record but keeps it: no user id is no user.
    if (!user || user->userId.isEmpty())
        return;

    InstallationSettings* settings = InstallationSettings::instance();
    const QString key = settings->value(QStringLiteral("ai/user_key"), QString::fromLatin1(kDefaultUserKey));
    const QString iv = settings->value(QStringLiteral("ai/user_iv"), QString::fromLatin1(kDefaultUserIv));
    // The cipher helper would silently fit a key of another length; the service would not decipher it.
    if (key.toUtf8().size() != kCipherBytes || iv.toUtf8().size() != kCipherBytes) {
        assistantUrl.clear();
        APP_LOG(LOG_WARN, QStringLiteral("AI assistant: ai/user_key and ai/user_iv must be 16 bytes; no address"));
        return;
    }

    QString url = ConfigFile::instance()->value(QStringLiteral("Other/test_url"));
    if (url.isEmpty()) {
        const QString base = assistantBase();
        if (base.isEmpty()) {
            assistantUrl.clear();
            APP_LOG(LOG_WARN, QStringLiteral("AI assistant: no service/ai_host; no address"));
            return;
        }
        const QString cipher = aesCbcEncryptBase64(user->userId, key, iv, kCipherBytes);
        // The token rides in the query: only to an https host.
        url = ServiceAddress(base)
                  .path(QStringLiteral("/ai-assistant"))
                  .query(QStringLiteral("oem"), QStringLiteral("Tessaly"))
                  .query(QStringLiteral("source"), QStringLiteral("app"))
                  .query(QStringLiteral("userId"), cipher)
                  .query(QStringLiteral("authorization"), user->accessToken)
                  .query(QStringLiteral("xlocation"), user->xlocation)
                  .toSecureString();
        if (url.isEmpty()) {
            assistantUrl.clear();
            APP_LOG(LOG_WARN, QStringLiteral("AI assistant: service/ai_host is not an https address; no address"));
            return;
        }
    }
    APP_LOG(LOG_INFO, QStringLiteral("open AI:") + loggableUrl(url));
    assistantUrl = url;
}

void MainAiPage::forgetAssistant() { assistantUrl.clear(); }

QString MainAiPage::loggableUrl(const QString& url)
{
    static const QRegularExpression token(QStringLiteral("([?&]authorization=)[^&#]*"), QRegularExpression::CaseInsensitiveOption);
    QString text = url;
    return text.replace(token, QStringLiteral("\\1"));
}
