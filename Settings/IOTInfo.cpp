#include "Settings/IOTInfo.h"
#include "Services/ShellServices.h"
#include "ui_IOTInfo.h"

#include "DataCenter.h"

#include <QLabel>

IOTInfo::IOTInfo(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::IOTInfo>())
{
    ui->setupUi(this);
    m_date = new QLabel(this);
    m_date->setObjectName(QStringLiteral("label_date"));
    // The end date comes from the service: shown as text, never as markup.
    m_date->setTextFormat(Qt::PlainText);
    // Wide enough for "有效期至：" and a date with its time in every language, within the badge.
    m_date->setFixedSize(200, 20);
    m_date->hide();
    // The plan's name, in the program's language, beside the picture's symbol.
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("label_plan"));
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFixedSize(200, 24);
    m_name->setStyleSheet(QStringLiteral("font-weight: 500;font-size: 16px;color: #1D2341;background: transparent;"));
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_name->hide();
}

IOTInfo::~IOTInfo() = default;

void IOTInfo::setInfo(int kind, QString endTime)
{
    m_date->hide();
    QString picture;
    QString name;
    switch (kind) {
    case PersonalFree:
        picture = QStringLiteral("iot_personfree");
        name = tr("个人免费版");
        break;
    case PersonalPaid:
        picture = QStringLiteral("iot_personpay");
        name = tr("个人付费版");
        break;
    case ProvincePaid:
        picture = QStringLiteral("iot_provincepay");
        name = tr("省份付费版");
        break;
    default:
        picture = QStringLiteral("iot_enterprise");
        name = tr("企业版");
        break;
    }
    // The name under the end date where there is one, else in the middle of the badge's height.
    m_name->setText(name);
    m_name->move(72, kind == PersonalPaid ? 43 : 36);
    m_name->raise();
    m_name->show();
    ui->pushButton->setStyleSheet(QStringLiteral("QPushButton{border-image: url(:/res/settings/%1.png);border:none;}").arg(picture));
    const bool personal = kind == PersonalFree || kind == PersonalPaid;
    ui->pushButton->setCursor(personal ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (kind == PersonalPaid) {
        m_date->setText(tr("有效期至：") + endTime);
        m_date->setStyleSheet(QStringLiteral("font-weight: 400;font-size: 12px;color: #0894F7;line-height: 20px;text-align: left;"
                                             "font-style: normal;"));
        m_date->move(72, 17);
        m_date->raise();
        m_date->show();
    }
    // A province or enterprise badge is only a picture.
    ui->pushButton->setEnabled(personal);
}

void IOTInfo::on_pushButton_clicked()
{
    if (ShellServices* shell = ShellServices::current())
        shell->openIotMall(true);
}
