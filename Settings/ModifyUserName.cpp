/*
 * Lets the user replace the display name through a confirmed request to the service. Each showing
 * starts with an empty field, and typing decides whether the save button is enabled. A click opens
 * a confirmation box whose callback calls send(). Success and failure signals of the requester
 * both end in handleHttpResponse(), where the answer table picks the route by tag and
 * nameChanged() finishes the job.
 */
#include "Settings/ModifyUserName.h"
#include "ui_ModifyUserName.h"

#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "QsLog/Logger.h"
#include "Settings/AccountRecord.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "translation/translateText.h"

#include <QIcon>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {
// send() posts under this tag and the constructor registers the route under it, so the two uses
// must stay the same.
const QString kTag = QStringLiteral("USERNAME");
} // namespace

ModifyUserName::ModifyUserName(QWidget* parent) : MWidgetBase(parent), ui(std::make_unique<Ui::ModifyUserName>())
{
    ui->setupUi(this);
    m_requester = new HttpRequrest(this);
    setWindowTitle(translateText(QStringLiteral("修改姓名")));
    setWindowIcon(QIcon(QStringLiteral(":/res/logo/128.png")));
    setWindowKind(2);
    connect(m_requester, &HttpRequrest::response, this, &ModifyUserName::handleHttpResponse);
    connect(m_requester, &HttpRequrest::requestFail, this, &ModifyUserName::handleHttpResponse);
    m_answers.on(kTag, this, &ModifyUserName::nameChanged).logsFailure().shows(AnswerRoutes::BoxAlways, this);

    // CJK ideographs U+4E00 to U+9FA5, ASCII letters, digits and white space.
    ui->lineEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[\\x{4E00}-\\x{9FA5}a-zA-Z0-9\\s]+$")), ui->lineEdit));
    // The limit counts blanks at either end too, because trimming happens only when the button is
    // clicked.
    ui->lineEdit->setMaxLength(15);
    ui->label_7->setText(translateText(QStringLiteral("修改姓名")));
    ui->label_8->setText(translateText(QStringLiteral("姓名")));
    ui->lineEdit->setPlaceholderText(translateText(QStringLiteral("请输入姓名")));
    ui->label->setText(translateText(QStringLiteral("90天内仅限修改一次，请尽量使用真实姓名")));
    ui->pushButton_ModifiUserName->setText(translateText(QStringLiteral("保存")));

    connect(DataCenter::instance(), &DataCenter::logoutClosePopWindow, this, &QWidget::close);
    setDpiFixedSize(0, 0);
    trackDpiChanges();
}

// Defined here, where the Ui class is complete, because unique_ptr needs the full type to delete
// it.
ModifyUserName::~ModifyUserName() = default;

void ModifyUserName::closeEvent(QCloseEvent* event) { MWidgetBase::closeEvent(event); }

void ModifyUserName::showEvent(QShowEvent* event)
{
    ui->lineEdit->clear();
    // Called directly because clearing an already empty field emits no textChanged, which would
    // leave the button's state unset on the first showing.
    on_lineEdit_textChanged(QString());
    MWidgetBase::showEvent(event);
}

void ModifyUserName::on_lineEdit_textChanged(const QString& text)
{
    ui->pushButton_ModifiUserName->setEnabled(!text.trimmed().isEmpty());
}

void ModifyUserName::on_pushButton_ModifiUserName_clicked()
{
    if (ui->lineEdit->text().isEmpty())
        return;
    const QString name = ui->lineEdit->text().trimmed();
    QPointer<ModifyUserName> self(this);
    // The translated text must keep its %1, since the name is filled in after translation. The
    // callback works on the name captured at the click, not on what the field holds later.
    TipsWidgetSingle::instance()->showTipsWithCallback(
        QString(), translateText(QStringLiteral("您确认将姓名修改为\"%1\"吗？")).arg(name), translateText(QStringLiteral("取消")),
        translateText(QStringLiteral("确定")),
        [self, name](int button) {
            // The box outlives a window closed meanwhile.
            if (button == 1 && self)
                self->send(name);
        },
        this);
}

void ModifyUserName::send(const QString& name)
{
    const LoginInfoBean* user = AccountRecord::loggedInUser();
    // release() gives up ownership, so nothing in this method frees the carried object. It travels
    // with the request so that the submitted name is at hand when the answer comes. Without a
    // logged-in user the account goes out as an empty string.
    m_requester->post(ServiceAddress::api(ServicePaths::userName),
                      QJsonObject{{QStringLiteral("mobile"), user ? user->account : QString()}, {QStringLiteral("username"), name}},
                      kTag, false, AccountRecord::carrying(name).release());
}

void ModifyUserName::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

void ModifyUserName::nameChanged(const HttpAnswer& answer)
{
    // The toast and the hiding do not wait for the record: they happen even if storing the name
    // returns false, which only skips the log line.
    Utils::showToast(translateText(QStringLiteral("用户名修改成功")), this);
    hide();
    if (AccountRecord::storeSubmittedUserName(answer))
        APP_LOG(LOG_DEBUG, QStringLiteral("modify username succeed"));
}
