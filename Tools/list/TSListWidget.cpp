/*
 * Shows a popup of buttons taken from a bean and reports the id of the one clicked. A fill method
 * stores the bean, sizes the popup through popupSize(), sets the colours and passes the buttons to
 * the list through addAll(); for a single entry, setBean() and setDarkBean() use the form's own
 * button instead. Clicks of both kinds arrive in btn_click_slot(). Later changes by id look the
 * entry up in the stored bean, and the visibility methods use its index as the list row too.
 */
#include "Tools/list/TSListWidget.h"

#include "Tools/list/TSListWidgetBean.h"
#include "Tools/util/AppResources.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/TSButton.h"
#include "ui_TSListWidget.h"

#include <QGraphicsDropShadowEffect>
#include <QListWidget>

TSListWidget::TSListWidget(QWidget* parent, bool shadow) : QWidget(parent), ui(std::make_unique<Ui::TSListWidget>())
{
    initAppResources();
    ui->setupUi(this);
    ui->listWidget->setFocusPolicy(Qt::NoFocus);
    ui->listWidget->viewport()->setCursor(Qt::PointingHandCursor);
    // The window system's own shadow is switched off here; the only shadow is the effect below,
    // when asked for.
    setWindowFlags(Qt::FramelessWindowHint | Qt::Popup | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // Kept for popupSize(), which has to add the room that the margins below take.
    m_shadow = shadow;
    if (shadow) {
        // The shadow reaches 8 px of blur plus 2 px of offset below the widget, so a margin of 10
        // px holds it without clipping.
        ui->gridLayout_2->setContentsMargins(10, 10, 10, 10);
        auto* effect = new QGraphicsDropShadowEffect(this);
        effect->setOffset(0, 2);
        effect->setColor(QColor(198, 213, 238, 127));
        effect->setBlurRadius(8);
        ui->widget->setGraphicsEffect(effect);
    }
}

TSListWidget::TSListWidget(TSListWidgetBean* bean, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TSListWidget>())
{
    initAppResources();
    ui->setupUi(this);
    ui->listWidget->setFocusPolicy(Qt::NoFocus);
    ui->listWidget->viewport()->setCursor(Qt::PointingHandCursor);
    m_bean = bean;
    setWindowFlags(Qt::FramelessWindowHint | Qt::Popup);
    setAttribute(Qt::WA_TranslucentBackground);
    // The Plain size takes no account of a shadow, and this constructor sets up none.
    setBeanPlain(bean);
}

// Defaulted here, where ui_TSListWidget.h makes the form's type complete, as the unique_ptr needs
// for deleting it.
TSListWidget::~TSListWidget() = default;

// Works from its arguments alone. For three entries of 120 x 40: Light gives 120 x 136, or 140 x
// 156 with a shadow; Fixed gives 136 x 136, Dark 128 x 144, Titled and Plain 128 x 134. A single
// entry drops the vertical padding in Light and Dark.
QSize TSListWidget::popupSize(Fill fill, int count, int itemWidth, int itemHeight, bool shadow)
{
    switch (fill) {
    case Fill::Light:
        if (count == 1)
            return QSize(itemWidth, itemHeight);
        // The extra 20 is the shadow margin of 10 px on both sides; the 16 is vertical padding.
        return shadow ? QSize(itemWidth + 20, count * itemHeight + 16 + 20) : QSize(itemWidth, count * itemHeight + 16);
    case Fill::Fixed:
        return QSize(itemWidth + 16, count * itemHeight + 16);
    case Fill::Dark:
        return count == 1 ? QSize(itemWidth + 8, itemHeight) : QSize(itemWidth + 8, count * itemHeight + 24);
    case Fill::Titled:
    case Fill::Plain:
        return QSize(itemWidth + 8, count * itemHeight + 14);
    }
    return QSize();
}

void TSListWidget::clear() { ui->listWidget->clear(); }

void TSListWidget::addButton(TSButton* button, int itemHeight, int itemWidth)
{
    auto* item = new QListWidgetItem();
    const QString text = button->text();
    const QString shown = Utils::elideText(text, kElideWidth);
    // Only a shortened text gets the tool tip, which then carries the full wording.
    if (shown != text) {
        button->setToolTip(Utils::plainToolTip(text));
        button->setText(shown);
    }
    button->setCursor(Qt::PointingHandCursor);
    item->setSizeHint(QSize(itemWidth, itemHeight));
    // The item must be in the list before a widget can be set on it. The list takes ownership of
    // both, so emptying the list also destroys the button.
    ui->listWidget->addItem(item);
    ui->listWidget->setItemWidget(item, button);
    // An entry that is not clickable now is never connected here; the unique connection keeps a
    // button that is added again from reporting a click twice.
    if (button->isClickable())
        connect(button, &QPushButton::clicked, this, &TSListWidget::btn_click_slot, Qt::UniqueConnection);
}

// Needs a bean that is not null, which the fill methods check first. Rows are appended, so row i
// is entry i only if the list was empty before.
void TSListWidget::addAll()
{
    for (TSButton* button : m_bean->buttons())
        addButton(button, m_bean->itemHeight(), m_bean->itemWidth());
}

void TSListWidget::setBean(TSListWidgetBean* bean)
{
    m_bean = bean;
    if (!bean)
        return;
    const QList<TSButton*> entries = bean->buttons();
    const int n = entries.size();
    const int w = bean->itemWidth();
    const int h = bean->itemHeight();
    // The single entry is not put into the list: its text and id are copied to the form's button,
    // which then reports the click under the same id.
    if (n == 1) {
        ui->listWidget->hide();
        resize(popupSize(Fill::Light, n, w, h, m_shadow));
        ui->pushButton->setText(entries.first()->text());
        ui->pushButton->setId(entries.first()->id());
        const int W = w + 8;
        const int H = n * h + 14;
        ui->pushButton->setStyleSheet(
            QStringLiteral("QPushButton{font-size:14px;border:none;width:%1px;height:36px;border-radius:4px;"
                           "background-color:#FFFFFF;}"
                           "QPushButton:hover{background-color:rgb(227,229,236);}"
                           "QPushButton:checked{background-color:rgba(8, 148, 247, 1);color:rgba(29, 35, 65, 1);}")
                .arg(W - 16));
        ui->widget_2->setStyleSheet(
            QStringLiteral("margin-top:8px;magin-left:8px;margin-right:8px;background-color:rgba(255, 255, 255, 1); "
                           "border:1px solid rgba(142, 152, 180, 0.2500);width:%1;height:%2")
                .arg(W)
                .arg(H));
        connect(ui->pushButton, &QPushButton::clicked, this, &TSListWidget::btn_click_slot, Qt::UniqueConnection);
        return;
    }
    ui->listWidget->show();
    ui->widget_2->hide();
    const int W = w;
    // The list keeps the size without shadow: three entries of 120 x 40 give 120 x 136, while the
    // window is 20 px larger each way when the shadow margins are set.
    const int H = n * h + 16;
    resize(popupSize(Fill::Light, n, w, h, m_shadow));
    ui->listWidget->setStyleSheet(
        QStringLiteral("QListWidget{background-color:#FFFFFF;padding-top:8px;border:none;}"
                       "QPushButton{font-size:14px;border:none;width:%1px;height:36px;background-color:#FFFFFF;"
                       "color:#1D2341;}"
                       "QListWidget::item{height:40px;border:none;}"
                       "QListWidget::item:hover,QListWidget::item:selected{color:rgba(8, 148, 247, 0.2);}"
                       "QPushButton:hover{background-color:rgb(227,229,236);border-radius:0px;}"
                       "QPushButton:checked{background-color:rgba(8, 148, 247, 0.2);color:rgba(29, 35, 65, 1);}")
            .arg(W - 16));
    ui->listWidget->resize(W, H);
    addAll();
}

void TSListWidget::setLightBean(TSListWidgetBean* bean)
{
    m_bean = bean;
    if (!bean)
        return;
    ui->widget_2->hide();
    const int n = bean->buttons().size();
    // The window is fixed at 16 px more than the list each way: with three entries of 120 x 40,
    // 136 x 136 around a list of 120 x 120. A single entry goes through the list here as well.
    setFixedSize(popupSize(Fill::Fixed, n, bean->itemWidth(), bean->itemHeight(), m_shadow));
    ui->listWidget->setStyleSheet(
        QStringLiteral("QListWidget{background-color:rgba(255, 255, 255, 1);}QListWidget::item{border:none;}"));
    ui->listWidget->setFixedSize(bean->itemWidth(), n * bean->itemHeight());
    addAll();
}

void TSListWidget::setDarkBean(TSListWidgetBean* bean)
{
    m_bean = bean;
    if (!bean)
        return;
    const QList<TSButton*> entries = bean->buttons();
    const int n = entries.size();
    const int w = bean->itemWidth();
    const int h = bean->itemHeight();
    const QSize size = popupSize(Fill::Dark, n, w, h, m_shadow);
    // W already includes the 8 px that Dark adds, so an item width of 120 gives W = 128 and
    // buttons of 108 px.
    const int W = size.width();
    const int H = size.height();
    if (n == 1) {
        ui->listWidget->hide();
        ui->pushButton->setText(entries.first()->text());
        ui->pushButton->setId(entries.first()->id());
        ui->pushButton->setStyleSheet(
            QStringLiteral("QPushButton{color:#FFFFFF;margin-top:8px;font-size:14px;width:%1px;height:36px;"
                           "background-color:#191919;}"
                           "QPushButton:hover{background-color:rgba(142, 152, 180, 0.2500);}"
                           "QPushButton:checked{background-color:rgba(8, 148, 247, 20%);color:rgba(29, 35, 65, 1);}")
                .arg(W - 20));
        resize(W, H);
        ui->widget_2->setStyleSheet(
            QStringLiteral("background-color:#191919;;width:%1;height:%2;").arg(W).arg(H));
        ui->gridLayout_3->setContentsMargins(8, 0, 6, 8);
        connect(ui->pushButton, &QPushButton::clicked, this, &TSListWidget::btn_click_slot, Qt::UniqueConnection);
        return;
    }
    ui->listWidget->show();
    ui->widget_2->hide();
    setFixedSize(W, H);
    ui->listWidget->setStyleSheet(
        QStringLiteral("QListWidget{background-color:#191919;margin-top:8px;}"
                       "QPushButton{color:#FFFFFF;font-size:14px;width:%1px;border-radius:4px;"
                       "background-color:#191919;}"
                       "QListWidget::item{height:40px;padding-left:8px;padding-top:8px;padding-right:8px;}"
                       "QListWidget::item:hover,QListWidget::item:selected{color:rgba(54, 56, 62, 1);}"
                       "QPushButton:hover{background-color:rgba(142, 152, 180, 0.2500);}"
                       "QPushButton:checked{background-color:rgba(8, 148, 247, 20%);color:rgba(29, 35, 65, 1);}"
                       "QToolTip{border:none;background-color:#8E98B4;color:#FFFFFF;}")
            .arg(W - 20));
    ui->listWidget->resize(W, H);
    ui->widget->setFixedSize(W, H);
    addAll();
}

void TSListWidget::setTitledBean(TSListWidgetBean* bean)
{
    m_bean = bean;
    if (!bean)
        return;
    ui->widget_2->hide();
    const QList<TSButton*> entries = bean->buttons();
    const QSize size = popupSize(Fill::Titled, entries.size(), bean->itemWidth(), bean->itemHeight(), m_shadow);
    const int W = size.width();
    ui->listWidget->setStyleSheet(
        QStringLiteral("QListWidget{background-color:rgba(33, 33, 33, 1);margin-top:8px;margin-left:8px;"
                       "margin-right:8px;border:1px solid rgba(142, 152, 180, 0.2500);}"
                       "QListWidget::item{height:40px;padding-top:8px;padding-left:8px;padding-right:8px;}"));
    resize(size);
    ui->listWidget->resize(size);
    const QString title = QStringLiteral(
        "QPushButton{font-size:14px;margin-top:8px;width:%1px;height:36px;border-radius:4px;"
        "background-color:rgba(33, 33, 33, 1);color:rgba(142, 152, 180, 1);}").arg(W - 16);
    const QString item = QStringLiteral(
        "QPushButton{font-size:14px;margin-top:8px;width:%1px;height:36px;border-radius:4px;"
        "background-color:rgba(33, 33, 33, 1);color:rgba(142, 152, 180, 1);padding-left:10px;padding-top:8px;"
        "text-align:right;}"
        "QPushButton:hover{background-color:rgba(142, 152, 180, 0.2500);}"
        "QPushButton:checked{background-color:rgba(8, 148, 247, 20%);color:rgba(29, 35, 65, 1);"
        "image:url(:/res/video/check.png);image-position:left;}").arg(W - 16);
    // Each button gets its own sheet because a QPushButton rule on the list would reach both
    // kinds. A title has no hover or checked look; other entries show the check image at the left
    // when checked.
    for (TSButton* button : entries)
        button->setStyleSheet(button->kind() == QLatin1String("title") ? title : item);
    addAll();
}

void TSListWidget::setBeanPlain(TSListWidgetBean* bean)
{
    m_bean = bean;
    if (!bean)
        return;
    const int n = bean->buttons().size();
    if (n == 1) {
        ui->listWidget->hide();
        return;
    }
    // Rows of an earlier fill go first, so that the list rows match the entries of the new bean
    // again.
    ui->listWidget->clear();
    const QSize size = popupSize(Fill::Plain, n, bean->itemWidth(), bean->itemHeight(), m_shadow);
    resize(size);
    ui->listWidget->resize(size);
    ui->listWidget->setStyleSheet(bean->styleSheet());
    addAll();
}

// The position of the first entry with this id, or -1 when there is no bean or no such entry.
int TSListWidget::indexOf(int id) const
{
    if (!m_bean)
        return -1;
    const QList<TSButton*> entries = m_bean->buttons();
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i)->id() == id)
            return i;
    }
    return -1;
}

void TSListWidget::setChecked(int id, bool checked)
{
    const int i = indexOf(id);
    if (i < 0)
        return;
    TSButton* button = m_bean->buttons().at(i);
    // Qt ignores setChecked() on a button that is not checkable, so this comes first. Changing the
    // state by code emits no clicked signal, hence no btn_click_signal.
    button->setCheckable(true);
    button->setChecked(checked);
}

void TSListWidget::setText(int id, const QString& text)
{
    const int i = indexOf(id);
    // The text is set as given: the shortening and the tool tip belong to addButton() and are not
    // repeated.
    if (i >= 0)
        m_bean->buttons().at(i)->setText(text);
}

void TSListWidget::setItemVisible(int id, bool visible)
{
    const int i = indexOf(id);
    // The count check matters when a single entry went to the form's button and the list has no
    // row for it. Hiding a row leaves the popup's size as it was.
    if (i >= 0 && i < ui->listWidget->count())
        ui->listWidget->item(i)->setHidden(!visible);
}

bool TSListWidget::isItemVisible(int id) const
{
    const int i = indexOf(id);
    // Tells whether the row is hidden within the list, not whether the popup is on screen.
    return i >= 0 && i < ui->listWidget->count() && !ui->listWidget->item(i)->isHidden();
}

QListWidget* TSListWidget::listWidget() const { return ui->listWidget; }

void TSListWidget::btn_click_slot()
{
    // An entry greyed out after the list was filled is no longer reported either.
    auto* button = qobject_cast<TSButton*>(sender());
    if (button && (button == ui->pushButton || button->isClickable()))
        emit btn_click_signal(button->id());
}

void TSListWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A popup window also closes itself on a press outside it, so this tells the owner about
    // closings it did not start.
    emit hidden();
}
