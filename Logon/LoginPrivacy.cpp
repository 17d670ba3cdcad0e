/*
 * Shows the consent text and turns either button into one allowPrivccy signal, then hides. The
 * answer is not kept here; it travels in the signal alone. fillLinks is static because the landing
 * page fills its own checkbox text with it too.
 */
#include "Logon/LoginPrivacy.h"
#include "ui_LoginPrivacy.h"

#include "DataCenter.h"
#include "Tools/util/Utils.h"
#include "translation/translateText.h"

LoginPrivacy::LoginPrivacy(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::LoginPrivacy>())
{
    ui->setupUi(this);
    ui->btn_cancel->setText(translateText(QStringLiteral("取消关闭")));
    ui->btn_ok->setText(translateText(QStringLiteral("已阅读并同意")));
    ui->label_tips->setText(translateText(QStringLiteral("温馨提示")));

    ui->label->setTextFormat(Qt::RichText);
    ui->label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse
                                       | Qt::LinksAccessibleByKeyboard);
    // Links go through Utils::openUrl, which opens web addresses only.
    ui->label->setOpenExternalLinks(false);
    connect(ui->label, &QLabel::linkActivated, this, [](const QString& link) { Utils::openUrl(link); });
    ui->label->setFocusPolicy(Qt::NoFocus);
    ui->label->setWordWrap(true);
    ui->label->setText(fillLinks(translateText(QStringLiteral(
        "请阅读并同意<a href=\"%1/license%2\" style=\"color:#0894F7; text-decoration:none;\">《服务协议》</a>"
        "<a href=\"%1/privacy%2\" style=\"color:#0894F7; text-decoration:none;\">《隐私政策》</a>"
        "<a href=\"%1/auth%2\" style=\"color:#0894F7; text-decoration:none;\">《登录认证协议》</a>和"
        "<a href=\"%1/minorsPrivacy%2\" style=\"color:#0894F7; text-decoration:none;\">《未成年人隐私》</a>"
        "后进行登录或注册"))));
}

LoginPrivacy::~LoginPrivacy() = default;

QString LoginPrivacy::fillLinks(const QString& translatedTemplate)
{
    // Escaped because the address lands inside a quoted href, where a bare quote would end the
    // attribute.
    const QString base = DataCenter::instance()->serverInfo.serverBaseUrl.toHtmlEscaped();
    // For a four-part version "%1/license%2" becomes the base followed by
    // "/license?xlocation=GRAY", otherwise it ends at "/license".
    const QString query = Utils::isFourPartVersion() ? QStringLiteral("?xlocation=GRAY") : QString();
    // One pass for both placeholders, so a "%2" inside the base URL stays as it is.
    return translatedTemplate.arg(base, query);
}

void LoginPrivacy::on_btn_ok_clicked()
{
    // The landing page's slot runs within this emit, so the waiting method starts before the
    // overlay hides.
    emit allowPrivccy(true);
    hide();
}

void LoginPrivacy::on_btn_cancel_clicked()
{
    // A refusal unticks the landing page's box and drops the waiting method.
    emit allowPrivccy(false);
    hide();
}
