/*
 * Takes a meeting number and two media choices and starts a join with them. Each time the panel is
 * shown the history menu is rebuilt from the database, and a picked row only fills the number
 * field. A click or a handled key runs on_pushButton_clicked, which passes the number to startJoin
 * and then disables the panel. DataCenter can switch the join button from outside and holds a
 * pointer to the panel, which closeEvent clears.
 */
#include "Video/MeetJoin.h"

#include "ConfigFile.h"
#include "DataCenter.h"
#include "Meet/ItemHistoryNum.h"
#include "QsLog/qvmSDKLog.h"
#include "Services/JoinMeetingDlgHandler.h"
#include "Tools/util/DbSource.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DialogKeys.h"
#include "Tools/widgets/DropEditMenu.h"
#include "Tools/widgets/DropEditor.h"
#include "Tools/widgets/NumberLineEdit.h"
#include "ui_MeetJoin.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTimer>

namespace {
// A stored media choice ticks its box unless it is empty, "0" or "false".
bool meetJoinSettingTicks(const QString& key)
{
    // Case and surrounding spaces do not matter: " False " leaves the box clear, while any other
    // word, even "no", ticks it.
    const QString value = ConfigFile::instance()->value(key).trimmed().toLower();
    return !value.isEmpty() && value != QLatin1String("0") && value != QLatin1String("false");
}

const char* const kJoinStyle = "width: 332px; height: 36px;background: %1;border-radius: 4px;font-size: 16px;"
                               "font-weight: 400;color: #FFFFFF;line-height: 22px;";
} // namespace

MeetJoin::MeetJoin(QWidget* parent) : MWidgetBase(parent), ui(std::make_unique<Ui::MeetJoinClass>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);

    ui->joinDropEdit->setRemoveEnabled(true);
    ui->joinDropEdit->lineEdit()->setLengthLimit(true, kNumberLimit);

    setWindowKind(2);
    setWindowTitle(tr("加入会议"));

    connect(DataCenter::instance(), &DataCenter::enterMeetingBtnEnable, this, &MeetJoin::enterMeetingBtnEnableSlot);
    ui->joinDropEdit->setPlaceholderText(tr("请输入会议号"));

    DropEditMenu* menu = ui->joinDropEdit->dropMenu();
    connect(menu, &DropEditMenu::itemClicked, this, &MeetJoin::takeHistoryRow);
    connect(menu, &DropEditMenu::bottomBtnClicked, this, &MeetJoin::clearHistory);
    connect(ui->joinDropEdit, &DropEditor::dropEditTextChanged, this,
            [this](const QString& text) { ui->pushButton->setEnabled(!text.trimmed().isEmpty()); });

    ui->pushButton->setEnabled(false);
    // Hiding is not closing: WA_DeleteOnClose does not act, so the panel and the pointer to it in
    // DataCenter both live on after a logout.
    connect(DataCenter::instance(), &DataCenter::logoutClosePopWindow, this, &QWidget::hide);

    setDpiFixedSize(0, 0);
    trackDpiChanges();
}

// Defined here because the unique_ptr needs the complete Ui::MeetJoinClass to delete it, and the
// header only declares that type.
MeetJoin::~MeetJoin() = default;

void MeetJoin::resetForm()
{
    ui->pushButton->setEnabled(false);
    ui->joinDropEdit->clear();
    ui->camera->setChecked(meetJoinSettingTicks(QStringLiteral("Meeting/enterMeet_openCamera")));
    ui->audio->setChecked(meetJoinSettingTicks(QStringLiteral("Meeting/enterMeet_stopAudio")));
}

void MeetJoin::loadHistory()
{
    DropEditMenu* menu = ui->joinDropEdit->dropMenu();
    // Without this, each showing would add the same rows again.
    menu->clearItems();
    const QList<MeetingHistoryRow> rows = DbSource::instance()->meetingHistory();
    for (const MeetingHistoryRow& pair : rows) {
        auto* row = new ItemHistoryNum(this);
        row->setData(pair);
        menu->addItemWidget(row);
    }
    menu->setClearAllVisible(true);
    // The arrow is the way into the drop-down; without rows there is nothing to open.
    ui->joinDropEdit->setArrowVisible(!rows.isEmpty());
}

void MeetJoin::takeHistoryRow(QWidget* row)
{
    auto* item = qobject_cast<ItemHistoryNum*>(row);
    if (!item)
        return;
    // Drops everything but the digits, so "123 456-789" is entered as "123456789".
    QString digits = item->number().simplified();
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    ui->joinDropEdit->setText(digits);
}

void MeetJoin::clearHistory()
{
    // The stored rows must go too, or loadHistory would bring them back at the next showing.
    DbSource::instance()->clearMeetingHistory();
    ui->joinDropEdit->setArrowVisible(false);
    ui->joinDropEdit->dropMenu()->clearItems();
}

void MeetJoin::on_pushButton_clicked()
{
    ui->pushButton->setEnabled(false);
    // Passing the panel as context cancels the call if the panel is deleted within the 500 ms.
    QTimer::singleShot(kJoinGuardMs, this, [this] { ui->pushButton->setEnabled(true); });

    const QString number = ui->joinDropEdit->text().trimmed();
    if (number.isEmpty()) {
        Utils::showToast(tr("请输入会议号"), this);
        ui->joinDropEdit->lineEdit()->setFocus();
        return;
    }
    startJoin(number);
    // Blocks the whole panel once a join is under way. The timer above cannot undo this: a button
    // stays unusable while its parent is disabled. This class does not enable the panel again.
    setEnabled(false);
    qvmSDKLog::write(QStringLiteral("[JOIN_MEETING][MeetJoin]会议号入会") + number);
}

void MeetJoin::startJoin(const QString& number)
{
    if (m_starter) {
        m_starter(number, ui->audio->isChecked(), ui->camera->isChecked(), this);
        return;
    }
    JoinMeetingDlgHandler* controller = JoinMeetingDlgHandler::instance();
    // Must come before the join call, which carries no media choice of its own.
    controller->setJoinMediaChoice(ui->audio->isChecked(), ui->camera->isChecked());
    controller->joinMeetingByID(number, QString(), this, true);
}

void MeetJoin::enterMeetingBtnEnableSlot(bool enabled)
{
    ui->pushButton->setEnabled(enabled);
    ui->pushButton->setStyleSheet(QString::fromUtf8(kJoinStyle)
                                      .arg(enabled ? QStringLiteral("#0894F7") : QStringLiteral("#D3D3D3")));
}

void MeetJoin::keyPressEvent(QKeyEvent* event)
{
    // A handled key takes the same path as a click, including the check for an empty number; other
    // keys go on to the base class.
    if (!DialogKeys::handle(event, this, ui->pushButton, [this] { on_pushButton_clicked(); }))
        MWidgetBase::keyPressEvent(event);
}

void MeetJoin::showEvent(QShowEvent* event)
{
    MWidgetBase::showEvent(event);
    loadHistory();
}

void MeetJoin::closeEvent(QCloseEvent* event)
{
    DataCenter* dc = DataCenter::instance();
    // The panel is deleted after closing, so the shared pointer must not go on naming it. The
    // comparison leaves the pointer alone if it already names another panel.
    if (dc->joinPanel == this)
        dc->joinPanel = nullptr;
    MWidgetBase::closeEvent(event);
}
