/*
 * Fills the window once when it is made and adapts it to the language whenever it is shown. The
 * link buttons end in two helpers, one building a legal page address and one asking DataCenter for
 * the privacy page, and both hand the result to Utils::openUrl. Feedback takes a detour over the
 * network: the click posts a tagged request, the answer comes back through handleHttpResponse, and
 * m_answers picks openFeedback by that tag.
 */
#include "Settings/AboutUs.h"
#include "ui_AboutUs.h"

#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Main/MainWindow.h"
#include "Main/Tessaly.h"
#include "QsLog/Logger.h"
#include "Settings/CheckUpdates.h"
#include "Settings/NoCopyPlainTextEdit.h"
#include "Settings/UploadLogWidget.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/AppResources.h"
#include "Tools/util/Utils.h"
#include "translation/translateText.h"

#include <QIcon>

namespace {
const QString kFeedbackTag = QStringLiteral("MORE_MENU_BROWSER_FEEDBACK");
constexpr int kAboutUsWidth = 417;
constexpr int kChineseHeight = 580;
constexpr int kOtherHeight = 650;
} // namespace

AboutUs::AboutUs(QWidget* parent)
    : MWidgetBase(parent)
    , ui(new Ui::AboutUsClass)
{
    initAppResources();
    // setupUi also connects the on_<object>_clicked slots by object name, so renaming a button in
    // the form or a slot here breaks the link without a compile error.
    ui->setupUi(this);
    setObjectName(QStringLiteral("AboutUs"));
    setWindowTitle(translateText(QStringLiteral("关于我们")));
    setWindowIcon(QIcon(QStringLiteral(":/res/logo/128.png")));
    setWindowKind(2);
    setWindowModality(Qt::ApplicationModal);

    DataCenter* center = DataCenter::instance();
    ui->version->setText(QStringLiteral("V") + center->serverInfo.clientVersion);

    // Made here rather than in the form, then added to the form's layout. The text is set once, so
    // a language change does not reach it in a window that already exists.
    m_description = new NoCopyPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_description->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_description->setStyleSheet(QStringLiteral("font-size: 14px;font-weight: 400;color: #1D2341;border:none;"));
    m_description->setPlainText(translateText(QStringLiteral(
        "Tessaly是Norvane面向政府、企业、个人提供的云会议产品，具备高清会议、智能协作、体验畅快的特点，实现客户端/会议终端/"
        "智慧屏/web/小程序多终端融合互通，可应用于移动办公、远程视频等多种场景，重新定义高效、安全、智能的云端协作新标准。")));
    ui->verticalLayout_3->addWidget(m_description, 0);

    ui->label_2->setText(translateText(QStringLiteral("版本信息")));
    ui->pushButton_feedback->setText(translateText(QStringLiteral("意见反馈")));
    ui->pushButton_update->setText(translateText(QStringLiteral("检查更新")));
    ui->label_6->setText(translateText(QStringLiteral("Copyright © Norvane. All Rights Reserved.")));
    ui->label_app_contacts->setText(translateText(QStringLiteral("服务热线 400-7300-512/40731-8")));
    ui->pushButton_log->setText(translateText(QStringLiteral("上传日志")));

    connect(center, &DataCenter::logoutClosePopWindow, this, &QWidget::hide);

    m_request = new HttpRequrest(this);
    connect(m_request, &HttpRequrest::response, this, &AboutUs::handleHttpResponse);
    // Failures go to the same slot as answers, so that the route below can log and show them;
    // without this connection a failed request would pass in silence.
    connect(m_request, &HttpRequrest::requestFail, this, &AboutUs::handleHttpResponse);
    m_answers.on(kFeedbackTag, this, &AboutUs::openFeedback).logsFailure().shows(AnswerRoutes::Box, this);
}

// Frees only the struct of pointers; the widgets themselves are children of this window and go
// with it.
AboutUs::~AboutUs() { delete ui; }

// The record is read only after hasUserRecord() has confirmed it. Without one, "/license" gives
// the service address with that path and no query; with one whose xlocation is "abc", the same
// address ends in "?xlocation=abc".
QString AboutUs::legalPageUrl(const QString& path)
{
    DataCenter* center = DataCenter::instance();
    const ServiceAddress page = ServiceAddress::current().path(path);
    if (!center->hasUserRecord())
        return page.toString();
    return page.query(QStringLiteral("xlocation"), center->userInfo->xlocation).toString();
}

void AboutUs::showEvent(QShowEvent* event)
{
    // The Chinese link rows for simplified Chinese only; every other language reads the English ones.
    const bool chinese = DataCenter::instance()->languageCode == QLatin1String("zh-CN");
    // Both sizes share the width 417: "zh-CN" gets a height of 580, while any other code, "zh-TW"
    // included, gets 650 and the other pair of rows. The language is read on every show, and the
    // size is set before the base class handles the event.
    resize(kAboutUsWidth, chinese ? kChineseHeight : kOtherHeight);
    ui->horizontalWidget->setVisible(!chinese);
    ui->horizontalWidget_2->setVisible(!chinese);
    ui->horizontalWidget3->setVisible(chinese);
    ui->horizontalWidget4->setVisible(chinese);
    MWidgetBase::showEvent(event);
}

void AboutUs::openLegalPage(const QString& path) { Utils::openUrl(legalPageUrl(path), this); }

void AboutUs::openPrivacyPage() { Utils::openUrl(DataCenter::instance()->privacyPageUrl(false), this); }

void AboutUs::on_pushButton_service_clicked() { openLegalPage(QStringLiteral("/license")); }

void AboutUs::on_pushButton_private_clicked() { openPrivacyPage(); }

void AboutUs::on_pushButton_minority_clicked() { openLegalPage(QStringLiteral("/minorsPrivacy")); }

void AboutUs::on_pushButton_collect_clicked() { openLegalPage(QStringLiteral("/personalInformation")); }

void AboutUs::on_pushButton_share_clicked() { openLegalPage(QStringLiteral("/sharedInformation")); }

void AboutUs::on_pushButton_license_clicked() { openLegalPage(QStringLiteral("/pc/license")); }

// The numbered buttons lead to the same pages as the named ones above: _3 as service, _2 as
// minority, the plain one as private, _6 as license, _5 as share and _4 as collect. A path that
// changes must change in both places.
void AboutUs::on_pushButton_3_clicked() { openLegalPage(QStringLiteral("/license")); }

void AboutUs::on_pushButton_2_clicked() { openLegalPage(QStringLiteral("/minorsPrivacy")); }

void AboutUs::on_pushButton_clicked() { openPrivacyPage(); }

void AboutUs::on_pushButton_6_clicked() { openLegalPage(QStringLiteral("/pc/license")); }

void AboutUs::on_pushButton_5_clicked() { openLegalPage(QStringLiteral("/sharedInformation")); }

void AboutUs::on_pushButton_4_clicked() { openLegalPage(QStringLiteral("/personalInformation")); }

void AboutUs::on_pushButton_update_clicked()
{
    Utils::preventDoubleClick(this, ui->pushButton_update);
    CheckUpdates::checkNow(true);
    hide();
}

void AboutUs::on_pushButton_feedback_clicked()
{
    Utils::preventDoubleClick(this, ui->pushButton_feedback);
    // The body is empty; the tag is what leads the answer to openFeedback, so it must be the one
    // registered in the constructor.
    m_request->post(ServiceAddress::api(ServicePaths::document), QByteArray(), kFeedbackTag, true);
}

void AboutUs::on_pushButton_log_clicked()
{
    Utils::preventDoubleClick(this, ui->pushButton_log);
    MainWindow* main = DataCenter::instance()->mainWindow;
    // Each step depends on the one before, so upload is null when the main window or its home page
    // is missing, and then no upload window is shown.
    Tessaly* home = main ? main->homePage() : nullptr;
    UploadLogWidget* upload = home ? home->uploadLogWidget() : nullptr;
    Utils::centerWidget(this, upload, 0, 0, false);
    if (upload) {
        upload->show();
        upload->raise();
    }
    hide();
}

void AboutUs::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

void AboutUs::openFeedback(const HttpAnswer& answer)
{
    // The window hides only when openUrl reports success; otherwise it stays, so that the user can
    // try again.
    if (Utils::openUrl(answer.json().value(QStringLiteral("feedback")).toString(), this))
        hide();
}
