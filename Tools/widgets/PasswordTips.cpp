/*
 * Fills a frameless, translucent, topmost tip window with a text, a background image and a size.
 * The show...Help methods are presets that go through fill to the longer setTips, where all the
 * settings are applied. Despite their names they only load the content; the caller still has to
 * place the window and call show(). The tip hides itself when the pointer leaves it.
 */
#include "Tools/widgets/PasswordTips.h"
#include "ui_PasswordTips.h"

#include "Tools/session/SessionContext.h"
#include "Tools/util/AppResources.h"

namespace {
const QString ExplanationStyle =
    QStringLiteral("font-size: 12px;font-weight: 400;color: #FFFFFF;line-height: 22px;border:none;");
}

PasswordTips::PasswordTips(QWidget* parent) : MWidgetBase(parent), ui(std::make_unique<Ui::PasswordTips>())
{
    initAppResources();
    ui->setupUi(this);
    // The flags are added to those the base has set up. Changing them hides a visible window, so
    // this belongs before the first show.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground, true);
    setArrowDown(true);
    // The session context is read here, so it has to exist before a tip is built.
    resize(SessionContext::current()->isEnglish() ? QSize(350, 330) : QSize(350, 264));
}

PasswordTips::~PasswordTips() = default;

QLabel* PasswordTips::label() const { return ui->label; }

// Changes only the image; text, size and margins stay. True selects
// ":/res/log/tipDialog_down.png".
void PasswordTips::setArrowDown(bool down)
{
    m_imagePath = QStringLiteral(":/res/log/%1").arg(down ? QStringLiteral("tipDialog_down.png")
                                                          : QStringLiteral("tipDialog.png"));
    ui->widget->setImage(m_imagePath);
    ui->widget->update();
}

void PasswordTips::setTips(const QString& text, QSize size, const QString& imagePath, const QString& labelStyle)
{
    // Empty margins are passed on purpose: they clear those left by an earlier tip in the same
    // window.
    setTips(text, size, imagePath, labelStyle, QMargins());
}

void PasswordTips::setTips(const QString& text, QSize size, const QString& imagePath, const QString& labelStyle,
                           const QMargins& imageMargins)
{
    ui->label->setText(text);
    // Nothing is measured from the text, so a longer text needs a larger size from the caller.
    resize(size);
    m_imagePath = imagePath;
    ui->widget->setImage(imagePath);
    ui->label->setStyleSheet(labelStyle);
    ui->widget->setContentsMargins(imageMargins);
    ui->widget->update();
}

// Both sizes are fixed by hand for one text and its translation; whoever changes a text has to
// check the two of them. The language is read at each call, so a reused window takes the size of
// the current one.
void PasswordTips::fill(const QString& text, QSize english, QSize other, const QString& imagePath,
                        const QMargins& margins, bool useEnglishSize)
{
    setTips(text, useEnglishSize ? english : other, imagePath, ExplanationStyle, margins);
}

void PasswordTips::showPersonalNumberHelp()
{
    fill(tr("个人会议号：会议号固定，方便记忆和传播，适用于快速创建会议。自动生成：会议号随机生成，可防止他人随意进入会议，适用于创建安全性较高的会议 。"),
         QSize(230, 125), QSize(230, 125), QStringLiteral(":/res/main/meet/personalMeetingNumber.png"), QMargins(),
         SessionContext::current()->isEnglish());
}

// English gets 212 by 182 and other languages 202 by 110. The margins move the content 3 px from
// the left and 4 px from the top; the next preset with empty margins undoes that.
void PasswordTips::showHostKeyHelp()
{
    fill(tr("其他参会人可以通过验证密钥的方式获得主持人权限，注意：任何知道主持人密钥的成员均有可能成为主持人，请谨慎分享"),
         QSize(212, 182), QSize(202, 110), QStringLiteral(":res/main/meet/shareCodeTips.png"), QMargins(3, 4, 0, 0),
         SessionContext::current()->isEnglish());
}

void PasswordTips::showNoPreviewHelp()
{
    fill(tr("开启后，加入会议始终不显示视频预览框"), QSize(268, 182), QSize(400, 40),
         QStringLiteral(":res/main/meet/personalMeetingNumber.png"), QMargins(), SessionContext::current()->isEnglish());
}

void PasswordTips::showRegistrationHelp()
{
    fill(tr("开启后需要观众提前报名后，方可主动入会"), QSize(213, 91), QSize(164, 70),
         QStringLiteral(":/res/main/meet/personalMeetingNumber.png"), QMargins(), SessionContext::current()->isEnglish());
}

void PasswordTips::showJoinZoneHelp()
{
    fill(tr("设置后，仅范围内来宾可通过会议链接或会议号加入会议。"), QSize(240, 84), QSize(198, 64),
         QStringLiteral(":/res/main/meet/joinZone.png"), QMargins(), SessionContext::current()->isEnglish());
}

void PasswordTips::showSeriesSettingHelp()
{
    fill(tr("预约此会议后，您修改的本设置项将用于此会议号对应的所有会议。"), QSize(260, 92), QSize(198, 79),
         QStringLiteral(":/res/main/meet/beforeHost.png"), QMargins(), SessionContext::current()->isEnglish());
}

// Heading and rules are translated separately, and the line break is added outside tr, so
// translations need not contain it.
void PasswordTips::showSubjectRulesHelp()
{
    fill(tr("会议主题规范：") + QLatin1Char('\n')
             + tr("请勿使用逗号、分号、顿号、冒号，或包含联系方式、社交账号、链接及金额。如含手机号，将自动屏蔽其中4位。请确保主题具体明确。"),
         QSize(332, 176), QSize(249, 132), QStringLiteral(":/res/main/meet/leftArrow.png"), QMargins(),
         SessionContext::current()->isEnglish());
}

// Leave comes only after the pointer has been over the tip. If it never gets there, the owner has
// to hide the window.
void PasswordTips::leaveEvent(QEvent* event)
{
    MWidgetBase::leaveEvent(event);
    hide();
}
