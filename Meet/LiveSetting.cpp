/*
 * Edits the live-stream options in a window that is reused, with the widgets holding the draft and
 * the m_saved fields holding the confirmed state. setData writes both, a valid OK copies the draft
 * into the saved fields, and closeEvent copies the saved fields back into the widgets. Because OK
 * also closes the window, it must save before it calls close. liveDto reads the widgets, which
 * match the confirmed state once the window has closed.
 */
#include "Meet/LiveSetting.h"
#include "ui_LiveSetting.h"

#include "Meet/LiveDtoBean.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/AppResources.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/LineEditWithIcon.h"
#include "Tools/widgets/QContextMenuEdit.h"
#include "Tools/widgets/TipsWidget.h"

#include <QCloseEvent>
#include <QRegularExpression>

#include <algorithm>

LiveSetting::LiveSetting(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::LiveSetting>())
{
    initAppResources();
    ui->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/res/logo/128.png")));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(tr("更多直播设置"));
    ui->lineEdit->lineEdit()->setMaxLength(kPasswordMaxLength);
    ui->lineEdit->setPlaceholderText(tr("4~6位，可输入数字，大写，小写字母"));
    ui->lineEdit->usePasswordMode();
    ui->lineEdit->setIcons(QStringLiteral(":/res/log/eye_close.png"), QStringLiteral(":/res/log/eye_open.png"));
    ui->lineEdit->setInputEnabled(false);
    // The field keeps its width beside a short caption and gives way to a long one (English), so that
    // the row ends at the window's margin.
    ui->checkBox_password->ensurePolished();
    const QMargins margins = ui->layoutMain->contentsMargins();
    // With a minimum window width of 400, margins of 20 each, spacing 10 and a caption of 150, the
    // room is 200: a field minimum of 240 shrinks to 200, one of 180 stays. The caption is
    // polished first so that its size hint counts the style's font.
    const int room = minimumWidth() - margins.left() - margins.right() - ui->layoutPassword->spacing()
                     - ui->checkBox_password->sizeHint().width();
    ui->lineEdit->setMinimumWidth(std::min(ui->lineEdit->minimumWidth(), room));
}

LiveSetting::~LiveSetting() = default;

bool LiveSetting::isValidPassword(const QString& password)
{
    // Static, so the pattern is compiled once. Its upper bound of 6 has to agree with
    // kPasswordMaxLength, which limits the typing.
    static const QRegularExpression rule(QStringLiteral("^[a-zA-Z0-9]{4,6}$"));
    return rule.match(password).hasMatch();
}

void LiveSetting::setData(bool passwordOn, const QString& quality, const QString& password)
{
    ui->checkBox_password->setChecked(passwordOn);
    // setChecked does not emit clicked, so on_checkBox_password_clicked does not run and the field
    // has to be switched here.
    ui->lineEdit->setInputEnabled(passwordOn);
    ui->lineEdit->setText(passwordOn ? password : QString());
    if (quality == QLatin1String("SD"))
        ui->radioButton_SD->setChecked(true);
    else if (quality == QLatin1String("HD"))
        ui->radioButton_HD->setChecked(true);
    m_savedPasswordOn = passwordOn;
    m_savedPassword = password;
    m_savedStandardDefinition = quality == QLatin1String("SD");
}

LiveDtoBean* LiveSetting::liveDto() const
{
    // Made without a parent, so nothing frees it unless the caller does.
    auto* dto = new LiveDtoBean;
    if (ui->checkBox_password->isChecked())
        dto->livePassword = ui->lineEdit->text();
    dto->liveVideoType = ui->radioButton_SD->isChecked() ? QStringLiteral("SD") : QStringLiteral("HD");
    return dto;
}

void LiveSetting::on_pushButton_ok_clicked()
{
    const bool passwordOn = ui->checkBox_password->isChecked();
    // Checked before anything is kept: a refused password must not outlive the close as a confirmed one.
    if (passwordOn && !isValidPassword(ui->lineEdit->text())) {
        auto* box = new TipsWidget(this, false); // deletes itself when it closes
        box->setTexts(QString(), tr("密码不符合规则，请重新输入"), tr("确定"), false);
        return;
    }
    m_savedPasswordOn = passwordOn;
    m_savedPassword = ui->lineEdit->text();
    m_savedStandardDefinition = ui->radioButton_SD->isChecked();
    // close runs closeEvent and so restoreSaved, which would undo the user's input had the saved
    // fields not been set just above. The signal follows, when the widgets already hold the
    // confirmed values.
    close();
    if (m_notifyOnConfirm)
        emit addLiveSignal();
}

void LiveSetting::on_checkBox_password_clicked()
{
    const bool on = ui->checkBox_password->isChecked();
    // Switching the password off discards the typed text, so switching it on again starts with an
    // empty field.
    if (!on && !ui->lineEdit->text().isEmpty())
        ui->lineEdit->clear();
    ui->lineEdit->setInputEnabled(on);
}

void LiveSetting::on_pushButton_agree_clicked()
{
    Utils::openUrl(ServiceAddress::api(ServicePaths::liveProtocolPage), this);
}

void LiveSetting::restoreSaved()
{
    ui->checkBox_password->setChecked(m_savedPasswordOn);
    ui->lineEdit->setInputEnabled(m_savedPasswordOn);
    if (m_savedStandardDefinition)
        ui->radioButton_SD->setChecked(true);
    else
        ui->radioButton_HD->setChecked(true);
    // Returns the input mode and the eye icons to a fixed state as well, so a password left
    // revealed does not affect the next opening.
    ui->lineEdit->setInputMode(1);
    ui->lineEdit->setIcons(QStringLiteral(":/res/log/eye_close.png"), QStringLiteral(":/res/log/eye_open.png"));
    ui->lineEdit->setText(m_savedPassword);
}

void LiveSetting::closeEvent(QCloseEvent* event)
{
    // Runs for the title bar's close button as well as for OK, so each way of closing ends with
    // the saved values in the widgets.
    restoreSaved();
    QWidget::closeEvent(event);
}
