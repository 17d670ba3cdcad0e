#include "Settings/IOTInfo.h"
#include "ui_IOTInfo.h"

#include "DataCenter.h"
#include "Main/MainWindow.h"
#include "translation/translateText.h"

#include <QLabel>

IOTInfo::IOTInfo(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::IOTInfo>())
{
    ui->setupUi(this);
    m_date = new QLabel(this);
    m_date->setObjectName(QStringLiteral("label_date"));
    // The end date comes from the service: shown as text, never as markup.
    m_date->setTextFormat(Qt::PlainText);
    m_date->setFixedSize(135, 20);
    m_date->hide();
}

IOTInfo::~IOTInfo() = default;

void IOTInfo::setInfo(int kind, QString endTime)
{
    m_date->hide();
    QString picture;
    switch (kind) {
    case PersonalFree:
        picture = QStringLiteral("iot_personfree");
        break;
    case PersonalPaid:
        picture = QStringLiteral("iot_personpay");
        break;
    case ProvincePaid:
        picture = QStringLiteral("iot_provincepay");
        break;
    default:
        picture = QStringLiteral("iot_enterprise");
        break;
    }
    ui->pushButton->setStyleSheet(QStringLiteral("QPushButton{border-image: url(:/res/settings/%1.png);border:none;}").arg(picture));
    const bool personal = kind == PersonalFree || kind == PersonalPaid;
    ui->pushButton->setCursor(personal ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (kind == PersonalPaid) {
        m_date->setText(translateText(QStringLiteral("有效期至：")) + endTime);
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
    if (MainWindow* window = DataCenter::instance()->mainWindow.data())
        window->openIotMall(true);
}
