/*
 * Builds a day header once, in its constructor: a grey header gets the bare date, another one the
 * date behind a day word or, when the date is more than one day from today, a weekday name.
 */
#include "Meet/ItemDate.h"
#include "ui_ItemDate.h"

#include "DataCenter.h"
#include "Tools/util/Utils.h"

#include <QLocale>

ItemDate::ItemDate(QDate date, bool grey, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::ItemDate>()), m_date(date)
{
    ui->setupUi(this);
    // Latin digits whatever the interface language.
    const QString day = QLocale::c().toString(date, QStringLiteral("yyyy-MM-dd"));
    if (grey) {
        ui->label_icon->setStyleSheet(QStringLiteral("background: #8E98B4;border-radius: 1px;"));
        ui->label_text->setStyleSheet(QStringLiteral("font-size: 14px;color: #8E98B4;line-height: 22px;"));
        ui->label_text->setText(day);
        return;
    }
    QString word = dayWord(date, QDate::currentDate());
    if (word.isEmpty())
        word = Utils::weekdayNameByLanguage(date, DataCenter::instance()->isEnglish());
    ui->label_text->setText(QStringLiteral("%1 %2").arg(word, day));
}

ItemDate::~ItemDate() = default;

QString ItemDate::text() const { return ui->label_text->text(); }

QString ItemDate::dayWord(QDate date, QDate today)
{
    // Counted from today to the date, so later dates are positive: seen from the 10th, the 11th
    // gives 1, the 9th gives -1 and the 12th gives 2, which has no day word.
    const qint64 days = today.daysTo(date);
    if (days == 0)
        return tr("今天");
    if (days == 1)
        return tr("明天");
    if (days == -1)
        return tr("昨天");
    return QString();
}
