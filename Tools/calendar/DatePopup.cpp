/*
 * Builds the frame that the day and month popups share and handles a press on their cells. A
 * derived constructor passes its years and its grid to layOut, then fills the grid through
 * addCell. A press comes back through onLabelDateClicked, which takes the date from the cell that
 * sent it.
 */
#include "Tools/calendar/DatePopup.h"

#include "Tools/calendar/LabelDate.h"
#include "Tools/util/AppResources.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListView>
#include <QVBoxLayout>

DatePopup::DatePopup(QWidget* parent) : QDialog(parent)
{
    initAppResources();
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
}

QHBoxLayout* DatePopup::layOut(const QString& style, const QString& listStyle, const QList<QPair<QString, QVariant>>& years,
                               QGridLayout* grid)
{
    setStyleSheet(style);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 15, 24, 0);

    auto* header = new QHBoxLayout;
    m_yearCombo = new QComboBox(this);
    m_yearCombo->setFixedSize(80, 28);
    // An explicit QListView makes the combo's list honour the item rules in listStyle, such as the
    // row height.
    m_yearCombo->setView(new QListView(m_yearCombo));
    m_yearCombo->setMaxVisibleItems(3);
    m_yearCombo->setStyleSheet(QStringLiteral("QComboBox{color:black;font-weight:bold;font-size:16px;border:none;}"
                                              "QComboBox::drop-down{border:none;}"
                                              "QComboBox::down-arrow{image:url(:/icon_drop_down.png);}")
                               + listStyle);
    for (const auto& year : years)
        m_yearCombo->addItem(year.first, year.second);
    m_yearCombo->setCurrentIndex(0);
    // Connected after the filling: adding the first item moves the index from -1 to 0 and would
    // run the derived handler while the popup is still being built.
    connect(m_yearCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { onComboBoxChanged(m_yearCombo->itemText(index)); });
    header->addWidget(m_yearCombo);
    layout->addLayout(header);

    grid->setVerticalSpacing(15);
    layout->addLayout(grid);
    layout->addSpacing(15);
    return header;
}

void DatePopup::addCell(LabelDate* cell, QGridLayout* grid, int row, int column, QList<LabelDate*>& cells)
{
    connect(cell, &LabelDate::pressed, this, &DatePopup::onLabelDateClicked);
    grid->addWidget(cell, row, column);
    cells.append(cell);
}

void DatePopup::onLabelDateClicked()
{
    auto* cell = qobject_cast<LabelDate*>(sender());
    if (!cell)
        return;
    // Stored before close(), because closing hides the popup and emits hideSignal ahead of
    // clickedSignal; receivers of either signal then read the new date.
    m_pickedDate = cell->date();
    close();
    emit clickedSignal();
}

void DatePopup::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    emit hideSignal();
}
