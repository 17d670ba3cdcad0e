/*
 * Builds a set of guide pages and steps through them in one card. buildPages fills three parallel
 * lists and makes the dots; preparePages puts those dots in the layout and shows the current page,
 * so it has to come second. The next, previous and dot handlers change m_currentPage, which counts
 * from 1, and refresh the card from it.
 */
#include "Main/NewGuideWidget.h"
#include "ui_NewGuideWidget.h"

#include "Main/NewGuideRollingBlock.h"
#include "Tools/util/AppResources.h"
#include "translation/translateText.h"

NewGuideWidget::NewGuideWidget(QWidget* parent) : MDialogBase(parent), ui(new Ui::NewGuideWidget)
{
    initAppResources();
    ui->setupUi(this);
}

NewGuideWidget::~NewGuideWidget()
{
    // The dots have no parent until the card is prepared.
    delete m_dots.data();
    delete ui;
}

// Titles and texts pair up by index, so `texts` needs at least as many entries as `titles`. The
// picture number restarts at 0 on each call: four earlier pages use func_old_0 to func_old_3, and
// the new ones after them func_new_0 and func_new_1.
void NewGuideWidget::appendPages(const QStringList& titles, const QStringList& texts, const QString& stylePattern)
{
    for (int i = 0; i < titles.size(); ++i) {
        m_titles.append(translateText(titles.at(i)));
        m_texts.append(translateText(texts.at(i)));
        m_imageStyles.append(stylePattern.arg(i));
    }
    m_pageCount += titles.size();
}

bool NewGuideWidget::buildPages(bool withEarlier, bool earlierOnly)
{
    m_titles.clear();
    m_texts.clear();
    m_imageStyles.clear();
    m_pageCount = 0;

    if (withEarlier) {
        appendPages({QStringLiteral("个人注册"), QStringLiteral("企业群组通讯录"), QStringLiteral("会议提醒邮件"),
                        QStringLiteral("虚拟背景图片焕新")},
            {QStringLiteral("支持手动填写与短信验证码一键注册，快速创建专属账户"),
                QStringLiteral("支持跨企业建群，助力企业高效协同开会"),
                QStringLiteral("会前邮件提醒，清晰展示会议详情，提供便捷入会指引"),
                QStringLiteral("解锁多款靓丽背景，搭配美颜滤镜，让您的会议形象更出众")},
            QStringLiteral("QWidget#verticalWidget_2{image: url(:/res/guide/func_old_%1.png);}"));
    }
    // `earlierOnly` counts only together with `withEarlier`: (true, true) gives 4 pages, (true,
    // false) gives 6, and `withEarlier` false gives 2 either way.
    if (!withEarlier || !earlierOnly) {
        appendPages({QStringLiteral("付费升级"), QStringLiteral("智能升级")},
            {QStringLiteral("个人会员重磅上线，解锁海量会议资源，畅享无界协作"),
                QStringLiteral("全场景 AI 全面开放，纪要转写一键生成，会议高效智慧")},
            QStringLiteral("QWidget#verticalWidget_2{image: url(:/res/guide/func_new_%1.png);}"));
    }

    // A rebuilt card gets a fresh row of dots; the old row must not stay in the picture or leak.
    delete m_dots.data();
    // Made without a parent; adding it to the layout later gives it one. The QPointer turns null
    // if that parent deletes the dots first, so deleting through it stays harmless.
    m_dots = new NewGuideRollingBlock(m_pageCount);
    connect(m_dots, &NewGuideRollingBlock::clickBlock, this, &NewGuideWidget::clickBlock);
    // A page kept from a larger earlier build would point past the new pages.
    if (m_currentPage > m_pageCount)
        m_currentPage = 1;
    return m_pageCount != 0;
}

void NewGuideWidget::preparePages()
{
    setWindowModality(Qt::ApplicationModal);
    // In Qt, changing the window flags hides a visible window, so the card has to be shown after
    // this.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);

    ui->verticalLayout->setContentsMargins(12, 12, 12, 12);
    setDarkShadow();
    setMovable(true, 0);

    ui->stackedWidget->setCurrentWidget(ui->page_5);
    if (m_dots)
        ui->verticalLayout_main->addWidget(m_dots);

    setActiveDot(m_currentPage);
    displayPage(m_currentPage);
    ui->pushButton_prev_200->hide();
    ui->pushButton_next_200->setText(tr("下一步"));

    // The old fixed size is dropped first so that adjustSize can fit the card to the dots and text
    // just set; only then is the size fixed again.
    clearFixedSize();
    adjustSize();
    setDpiFixedSize(0, 0);
}

void NewGuideWidget::displayPage(int page)
{
    const int index = page - 1;
    if (index < 0 || index >= m_pageCount)
        return;
    ui->verticalWidget_2->setStyleSheet(m_imageStyles.at(index));
    ui->label_text_top_200->setText(m_titles.at(index));
    ui->label_text_bottom_200->setText(m_texts.at(index));
}

void NewGuideWidget::setActiveDot(int page)
{
    if (m_dots)
        m_dots->setActive(page);
}

void NewGuideWidget::on_pushButton_next_200_clicked()
{
    // The last page (or a card without pages) ends the guide and starts it over next time.
    if (m_currentPage >= m_pageCount) {
        // Reset before hide(), because hideEvent emits hideCall and a directly connected receiver
        // then already reads page 1.
        m_currentPage = 1;
        hide();
    } else {
        ++m_currentPage;
        ui->pushButton_prev_200->show();
        ui->pushButton_prev_200->setText(tr("上一步"));
        // With six pages, going from 5 to 6 changes the button to its last-page label.
        ui->pushButton_next_200->setText(m_currentPage == m_pageCount ? tr("立即体验") : tr("下一步"));
    }
    setActiveDot(m_currentPage);
    displayPage(m_currentPage);
}

void NewGuideWidget::on_pushButton_prev_200_clicked()
{
    if (m_currentPage <= 1)
        return;
    --m_currentPage;
    displayPage(m_currentPage);
    ui->pushButton_prev_200->setVisible(m_currentPage != 1);
    ui->pushButton_next_200->setText(tr("下一步"));
    setActiveDot(m_currentPage);
}

// The row has already marked the pressed dot before emitting, so setActiveDot is not called here.
void NewGuideWidget::clickBlock(int index)
{
    if (index < 0 || index >= m_pageCount)
        return;
    m_currentPage = index + 1;
    if (m_currentPage == 1) {
        ui->pushButton_prev_200->hide();
        ui->pushButton_next_200->setText(tr("下一步"));
    } else {
        ui->pushButton_prev_200->show();
        ui->pushButton_prev_200->setText(tr("上一步"));
        ui->pushButton_next_200->setText(m_currentPage == m_pageCount ? tr("立即体验") : tr("下一步"));
    }
    displayPage(m_currentPage);
}

void NewGuideWidget::on_pushButton_close_200_clicked() { hide(); }

// Emitting here covers the close button and the end of the guide alike, so neither handler emits
// hideCall itself.
void NewGuideWidget::hideEvent(QHideEvent* event)
{
    MDialogBase::hideEvent(event);
    emit hideCall();
}
