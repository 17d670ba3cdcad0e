#include "Record/ItemRecord.h"
#include "ui_ItemRecord.h"

#include "Record/ItemRecordIcon.h"
#include "Tools/util/AppResources.h"
#include "Tools/util/Utils.h"
#include "translation/translateText.h"

#include <QEvent>

ItemRecord::ItemRecord(const RecordListItem& record, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::ItemRecord>()), m_record(record)
{
    initAppResources();
    ui->setupUi(this);
    Utils::setDropShadow(this, 4, 0, 2, QColor(198, 213, 238, 127));
    // What the service sends is shown as text, never as markup.
    for (QLabel* label : {ui->label_time, ui->confuri, ui->label_title, ui->label_master})
        label->setTextFormat(Qt::PlainText);
    ui->label_time->setText(translateText(QStringLiteral("会议时间：")) + record.startTime);
    ui->confuri->setText(record.confID);
    // The labels' style sheets set their fonts: the cut is measured in them.
    ui->label_title->ensurePolished();
    ui->label_title->setText(Utils::elideTextForWidget(ui->label_title, record.subject, kTitleWidth));
    ui->label_title->setToolTip(Utils::plainToolTip(record.subject));
    ui->label_master->ensurePolished();
    m_organiserLine = translateText(QStringLiteral("创建人：")) + record.scheduserName;
    ui->label_master->setText(Utils::elideTextForWidget(ui->label_master, m_organiserLine, kOrganiserWidth));
    ui->label_master->installEventFilter(this);
    ui->label_master->setToolTip(Utils::plainToolTip(record.scheduserName));
    m_icon = new ItemRecordIcon(!record.isDecodeFinish, ui->widget);
    ui->horizontalLayout->insertWidget(1, m_icon);
}

ItemRecord::~ItemRecord() = default;

bool ItemRecord::eventFilter(QObject* watched, QEvent* event)
{
    // The line's label takes the row's free room (its width does not follow its text): the organiser
    // shows whole where the row has the room.
    if (watched == ui->label_master && event->type() == QEvent::Resize)
        ui->label_master->setText(Utils::elideTextForWidget(ui->label_master, m_organiserLine, ui->label_master->contentsRect().width()));
    return QWidget::eventFilter(watched, event);
}
