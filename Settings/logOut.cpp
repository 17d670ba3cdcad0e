#include "Settings/logOut.h"
#include "ui_logOut.h"

#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "QsLog/Logger.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "translation/translateText.h"

#include <QIcon>
#include <QJsonObject>

namespace {
const QString kLogOutTag = QStringLiteral("T_LOGOUT");
} // namespace

logOut::logOut(QWidget* parent) : MWidgetBase(parent), ui(std::make_unique<Ui::logOut>())
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Without a parent it is a window of its own in the task bar: the program's icon beside its title.
    setWindowIcon(QIcon(QStringLiteral(":/res/logo/128.png")));
    setCornerRadius(10);

    m_requester = new HttpRequrest(this);
    connect(m_requester, &HttpRequrest::response, this, &logOut::handleHttpResponse);
    connect(m_requester, &HttpRequrest::requestFail, this, &logOut::handleHttpResponse);
    // Whatever the service says, the session ends here.
    m_answers.on(kLogOutTag, this, &logOut::loggedOut).handlesFailures();

    setWindowModality(Qt::ApplicationModal);
    // The English note needs more lines than the Chinese one.
    const bool english = DataCenter::instance()->isEnglish();
    ui->label_3->setWordWrap(english);
    ui->label_3->setMinimumHeight(english ? 53 : 14);
    setMovable(true, 0);

    ui->label_2->setText(translateText(QStringLiteral("确定要退出登录Tessaly客户端？")));
    ui->label_3->setText(translateText(QStringLiteral("退出登录后，您将无法收到该账号的通知")));
    ui->pushButton_cancel->setText(translateText(QStringLiteral("取消")));
    ui->pushButton_ok->setText(translateText(QStringLiteral("确定")));

    connect(DataCenter::instance(), &DataCenter::logoutClosePopWindow, this, &QWidget::close);
    setDpiFixedSize(0, 0);
    trackDpiChanges();
}

logOut::~logOut() = default;

void logOut::on_pushButton_cancel_clicked() { close(); }

void logOut::on_pushButton_ok_clicked()
{
    // One request, one log-out sequence: a second click while the first is out would end the session
    // again when its own answer came.
    if (m_loggingOut)
        return;
    m_loggingOut = true;
    DataCenter* center = DataCenter::instance();
    center->stopHeartbeat();

    // The request layer adds its bearer header only while the status is 1, and the status is 2 from here.
    const LoginInfoBean* user = center->userInfo;
    const QString token = user ? user->accessToken : QString();
    const QString location = user ? user->xlocation : QString();
    auto* headers = new HttpRequrest::Headers{{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token}};
    if (!location.isEmpty())
        headers->insert(QStringLiteral("X-Location"), location);
    const RequestOptions options = RequestOptions().no401Box().failuresToOwner();

    center->setLoginStatus(2);
    APP_LOG(LOG_INFO, QStringLiteral("[logOut] 退出登录请求=====》开始"));
    m_requester->post(ServiceAddress::api(ServicePaths::logout), QJsonObject(), kLogOutTag, false, options.release(), headers);
}

void logOut::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

void logOut::loggedOut(const HttpAnswer& answer)
{
    APP_LOG(LOG_INFO, QStringLiteral("[logOut] 退出登录请求=====》完成 code=%1").arg(answer.code()));
    m_loggingOut = false;
    close();
    DataCenter::instance()->appLogoutCommon([] { DataCenter::instance()->showLoginWindow(); });
}
