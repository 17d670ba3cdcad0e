/*
 * Shows the animated AI entry and its hint, and reports a click through aiBtnClicked. Showing,
 * hiding and changes in the window's cover start or stop the animation, while pointer enter and
 * leave control the hint.
 */
#include "Meet/AiFloatWidget.h"

#include "DataCenter.h"
#include "Meet/AiToolTip.h"
#include "Tools/util/AppResources.h"
#include "ui_AiFloatWidget.h"

#include <QWindow>

AiFloatWidget::AiFloatWidget(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::AiFloatWidget>())
{
    initAppResources();
    ui->setupUi(this);
    m_imagePath = DataCenter::instance()->isEnglish() ? QStringLiteral(":/res/ai/ai_en.gif")
                                                      : QStringLiteral(":/res/ai/ai.gif");
    ui->pushButtonAi->setImage(m_imagePath)->setImageSize(80, 65)->setCentered();
    // Its frames change in the notice's wake-ups rather than in wake-ups of their own.
    ui->pushButtonAi->setMovieOnFrameClock(true);

    // The hint belongs to the entry's parent, so it can lie outside the entry's own area; it may
    // also be deleted first, hence the null checks.
    m_tip = new AiToolTip(parentWidget());
    m_tip->hide();
    connect(ui->pushButtonAi, &QBkgPushButton::customEnterEvent, this, &AiFloatWidget::showHint);
    connect(ui->pushButtonAi, &QBkgPushButton::customLeaveEvent, this, [this] {
        if (m_tip)
            m_tip->hide();
    });
}

AiFloatWidget::~AiFloatWidget() = default;

AiToolTip* AiFloatWidget::toolTip() const { return m_tip; }

QBkgPushButton* AiFloatWidget::button() const { return ui->pushButtonAi; }

void AiFloatWidget::showHint()
{
    if (!m_tip)
        return;
    const QWidget* host = m_tip->parentWidget();
    // On a page of 1000 x 700 a hint of 200 x 60 goes to (706, 586).
    if (host)
        m_tip->move(host->width() - m_tip->width() - 94, host->height() - m_tip->height() - 54);
    m_tip->show();
    m_tip->raise();
}

void AiFloatWidget::on_pushButtonAi_clicked()
{
    if (m_tip)
        m_tip->hide();
    emit aiBtnClicked();
}

void AiFloatWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window handle is taken here because a native window need not exist yet at construction.
    m_cover.follow(window()->windowHandle());
    updateAnimation();
}

void AiFloatWidget::updateAnimation()
{
    if (isVisible() && !m_cover.isCovered())
        ui->pushButtonAi->startMovie();
    else
        ui->pushButtonAi->stopMovie();
}

void AiFloatWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    ui->pushButtonAi->stopMovie();
}
