#include "Tools/calendar/PreMeetDate.h"

#include "Tools/calendar/CalendarClock.h"
#include "Tools/calendar/LabelDate.h"
#include "Tools/util/AppResources.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListView>
#include <QSignalBlocker>
#include <QVBoxLayout>

PreMeetDate::PreMeetDate(QWidget* parent, QDate date) : QDialog(parent), m_markedDate(date)
{
    initAppResources();
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    initUi();
    setFixedSize(282, 171);
    setDate(date);
}

void PreMeetDate::initUi()
{
    setStyleSheet(
        QStringLiteral("background-color:white; border-radius:4px; border:1px solid rgba(142, 152, 180, 0.50);"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 15, 24, 0);

    auto* header = new QHBoxLayout;
    m_yearCombo = new QComboBox(this);
    m_yearCombo->setFixedSize(80, 28);
    m_yearCombo->setView(new QListView(m_yearCombo));
    m_yearCombo->setMaxVisibleItems(3);
    m_yearCombo->setStyleSheet(QStringLiteral("QComboBox{color:black;font-weight:bold;font-size:16px;border:none;}"
                                              "QComboBox::drop-down{border:none;}"
                                              "QComboBox::down-arrow{image:url(:/icon_drop_down.png);}"
                                              "QComboBox QAbstractItemView::item{height:35px;}"));
    for (int year = CalendarClock::today().year(); year >= FirstYear; --year)
        m_yearCombo->addItem(QString::number(year) + tr("年"));
    m_yearCombo->setCurrentIndex(0);
    connect(m_yearCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { onComboBoxChanged(m_yearCombo->itemText(index)); });
    header->addWidget(m_yearCombo);
    header->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(header);

    m_monthGrid = new QGridLayout;
    m_monthGrid->setVerticalSpacing(15);
    layout->addLayout(m_monthGrid);
    layout->addSpacing(15);
}

void PreMeetDate::setDate(QDate date)
{
    if (!date.isValid())
        date = CalendarClock::today();
    LabelDate::discardCells(m_cells, m_monthGrid);

    const QString year = QString::number(date.year());
    for (int i = 0; i < m_yearCombo->count(); ++i) {
        if (m_yearCombo->itemText(i).startsWith(year)) {
            const QSignalBlocker blocker(m_yearCombo);
            m_yearCombo->setCurrentIndex(i);
            break;
        }
    }
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 6; ++c) {
            auto* cell = new LabelDate(this, true, QDate(date.year(), 6 * r + c + 1, 1), date);
            connect(cell, &LabelDate::pressed, this, &PreMeetDate::onLabelDateClicked);
            m_monthGrid->addWidget(cell, r, c);
            m_cells.append(cell);
        }
    }
}

void PreMeetDate::onComboBoxChanged(const QString& text)
{
    const int year = text.left(4).toInt();
    if (year > 0)
        setDate(QDate(year, 1, 1));
}

void PreMeetDate::onLabelDateClicked()
{
    auto* cell = qobject_cast<LabelDate*>(sender());
    if (!cell)
        return;
    m_pickedDate = cell->date();
    close();
    emit clickedSignal();
}

void PreMeetDate::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    emit hideSignal();
}
