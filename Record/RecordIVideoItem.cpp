/*
 * Fills the row of one video file: the form is built first, then the formatted length and the file
 * name go into its labels.
 */
#include "Record/RecordIVideoItem.h"
#include "ui_RecordIVideoItem.h"

#include "Tools/util/AppResources.h"
#include "Tools/util/DateTime.h"

RecordIVideoItem::RecordIVideoItem(const VideoFileRecord& file, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::RecordIVideoItem>()), m_file(file)
{
    initAppResources();
    ui->setupUi(this);
    ui->label_duration->setText(formatDuration(file.duration));
    ui->label_filename->setTextFormat(Qt::PlainText);
    ui->label_filename->setText(file.fileName);
}

RecordIVideoItem::~RecordIVideoItem() = default;

QString RecordIVideoItem::formatDuration(int seconds)
{
    // Without this, -5 would give "00:-5". 65 gives "01:05" and 3599 "59:59", while 3600 goes to
    // the hour format.
    if (seconds < 0)
        seconds = 0;
    if (seconds >= 3600)
        return DateTime::formatDuration(seconds);
    const QLatin1Char zero('0');
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, zero).arg(seconds % 60, 2, 10, zero);
}
