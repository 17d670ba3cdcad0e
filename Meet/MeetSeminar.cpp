/*
 * Builds the seminar form and keeps its three moving parts in step: the start pickers, the zone
 * box and the guest list. resetForm puts the form into the state of a new seminar, and a loaded
 * one is then laid over that. The guest records are the single source for the rows; the contact
 * picker adds to them, while a row's close button and the guest window take from them, each
 * followed by a redraw. The two pickers hold one start between them, so a change in one is passed
 * to the other.
 */
#include "Meet/MeetSeminar.h"
#include "ui_MeetSeminar.h"

#include "Book/AddrBookMultiSelect.h"
#include "Book/CMember.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Main/MainWindow.h"
#include "Meet/AttrndeListWidget.h"
#include "Meet/MeetEditDetailBean.h"
#include "Meet/PersonInfo.h"
#include "QsLog/Logger.h"
#include "Tools/calendar/Calendar.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/util/AppResources.h"
#include "Tools/util/TimeZone.h"
#include "Tools/widgets/LineEdit.h"
#include "Tools/widgets/LineEditWithIcon.h"
#include "Tools/widgets/QContextMenuEdit.h"
#include "Tools/widgets/TextEdit.h"
#include "Tools/widgets/Widget.h"
#include "Tools/widgets/WidgetWideManager.h"

#include <QEvent>
#include <QHideEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTextEdit>

#include <algorithm>

namespace {
const QString kMeetSeminarZone56 = QStringLiteral("56");
const QString kMeetSeminarDateFormat = QStringLiteral("yyyy/MM/dd");
const QString kMeetSeminarTimeFormat = QStringLiteral("hh:mm");
const QString kEyeClosed = QStringLiteral(":/res/log/eye_close.png");
const QString kEyeOpen = QStringLiteral(":/res/log/eye_open.png");
constexpr int kPickerWidth = 375;
constexpr int kPickerHeight = 526;
constexpr int kPickerTop = 48;
constexpr int kPasswordLength = 16;

// "Meeting/watermark" counts as set unless it is empty, "0" or "false".
bool watermarkSetting()
{
    // Case and outer blanks do not matter: " False " reads as off, while "2" or "yes" reads as on.
    const QString value = ConfigFile::instance()->value(QStringLiteral("Meeting/watermark")).trimmed();
    return !value.isEmpty() && value != QLatin1String("0") && value.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}
} // namespace

MeetSeminar::MeetSeminar(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::MeetSeminar>())
{
    initAppResources();
    // 1: the form and its add button
    ui->setupUi(this);
    ui->add_meet_btn->setImage(QStringLiteral(":/res/main/meet/meet_plan/add.png"))->setImageSize(16, 16)->setImageLeftVCentered(0);
    ui->label_noaccess->setPixmap(QPixmap(QStringLiteral(":/res/main/meet/meet_plan/noaccess.png")));

    // 2: the pickers at now + 30 min in zone 56
    setupPickers();

    // 3: requests, the guest picker
    m_request = new HttpRequrest(this);
    // Both outcomes enter the same slot; telling success from failure is left to m_answers.
    connect(m_request, &HttpRequrest::response, this, &MeetSeminar::handleHttpResponse);
    connect(m_request, &HttpRequrest::requestFail, this, &MeetSeminar::handleHttpResponse);
    // As a child of the form's parent the picker can lie outside the form's own area, so its
    // position must be mapped and it must be hidden separately from the form.
    m_picker = new AddrBookMultiSelect(parent ? parent : this, 640, 375, true);
    m_picker->setObjectName(QStringLiteral("seminarContactPicker"));
    m_picker->setWindowTitle(tr("添加嘉宾"));
    m_picker->hide();
    connect(m_picker, &AddrBookMultiSelect::selectMemberSignal, this, &MeetSeminar::mergePicked);
    connect(m_picker, &AddrBookMultiSelect::closeSignal, m_picker, &QWidget::hide);
    // The form filters its own events, so eventFilter sees a mouse press before the form's normal
    // handling does.
    installEventFilter(this);

    // 4: fields
    ui->lineEdit_title->setPlaceholderText(tr("请输入会议主题"));
    ui->lineEdit_title->lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
    ui->meeting_content->setPlaceholderText(tr("请输入会议议程"));
    ui->passwd_edit->setPlaceholderText(tr("请输入4-16位数字密码"));
    QLineEdit* password = ui->passwd_edit->lineEdit();
    // Length and digits are limited while typing; the lower bound of four can only be judged when
    // the form is sent, in checkInput.
    password->setMaxLength(kPasswordLength);
    password->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]+$")), password));
    // The eye shows or hides the typed digits.
    connect(ui->passwd_edit->iconButton(), &QPushButton::clicked, this, [this] {
        QLineEdit* edit = ui->passwd_edit->lineEdit();
        const bool hidden = edit->echoMode() == QLineEdit::Password;
        edit->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
        ui->passwd_edit->setIcon(hidden ? kEyeOpen : kEyeClosed);
    });
    ui->passwd_edit->hide();
    ui->widget_3->hide();
    ui->listWidget->setSelectionMode(QAbstractItemView::NoSelection);
    // The list does not scroll: refreshGuestList adds only the rows that fit, and the rest are
    // reached through the guest window.
    ui->listWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

MeetSeminar::~MeetSeminar()
{
    // The window works on this form's rows: it must not outlive it holding them.
    if (m_listWindow)
        m_listWindow->releaseAttendees();
}

void MeetSeminar::setupPickers()
{
    // Date and time are taken from one moment so that they roll over together: at 23:45 the
    // default start is 00:15 of the next day.
    const QDateTime start = TimeZone::nowInZone(kMeetSeminarZone56).addSecs(kDefaultLeadSecs);
    m_datePicker = new Calendar(ui->widget_date, start.date(), Calendar::DateMode);
    m_datePicker->setObjectName(QStringLiteral("startDate"));
    connect(m_datePicker, &Calendar::timeChanged, this, &MeetSeminar::slotDateChanged);
    m_timePicker = new Calendar(ui->widget_time, start.date(), Calendar::TimeMode);
    m_timePicker->setObjectName(QStringLiteral("startTime"));
    connect(m_timePicker, &Calendar::timeChanged, this, &MeetSeminar::slotTimeChanged);
    // A corrected time that crossed midnight moves the start to that day.
    connect(m_timePicker, &Calendar::bookingDateMoved, this,
            [this](QDate date) { m_datePicker->setText(QLocale::c().toString(date, kMeetSeminarDateFormat)); });
    ui->widget_date->layout()->addWidget(m_datePicker);
    ui->widget_time->layout()->addWidget(m_timePicker);
    showStart(start);
    APP_LOG(LOG_INFO, QStringLiteral("[BOOK_MEETING][MeetSeminar] default start %1").arg(start.toString(QStringLiteral("yyyy-MM-dd hh:mm"))));
}

// Shows one start in both pickers and gives each the half it does not show: the time picker gets
// the date, the date picker the time. The C locale keeps the text in the digits and separators
// that the parsing here expects. The time is read back from the field, so seconds are lost:
// 09:07:42 is passed on as 09:07:00.
void MeetSeminar::showStart(const QDateTime& wallClock)
{
    const QDate date = wallClock.date();
    const QTime time = wallClock.time();
    m_datePicker->setText(QLocale::c().toString(date, kMeetSeminarDateFormat));
    m_timePicker->setDate(date);
    m_timePicker->setText(QLocale::c().toString(time, kMeetSeminarTimeFormat));
    m_datePicker->setTime(QTime::fromString(m_timePicker->text(), kMeetSeminarTimeFormat));
}

QWidget* MeetSeminar::bookingWindow() { return window(); }

AttrndeListWidget* MeetSeminar::attendeeWindow() const { return m_listWindow.data(); }

QString MeetSeminar::ownUserId() const
{
    const LoginInfoBean* user = DataCenter::instance()->userInfo;
    return user ? user->userId : QString();
}

// Page 0 of the stack is the form and page 1 the notice; resetForm chooses between them, and
// loading and sending rely on that choice.
bool MeetSeminar::showsNoPermission() const { return ui->stackedWidget->currentIndex() == 1; }

// Integer division, then one row less: a height of 320 gives 320 / 50 - 1 = 5. Below 100 the
// result is 0 or -1, so callers must treat anything under 1 as no room.
int MeetSeminar::rowsThatFit() const { return ui->listWidget->height() / kRowHeight - 1; }

// The pickers are anchored on each reset because in the constructor window() may still be the form
// itself. Pending detail answers are disowned before the early returns, so they cannot fill the
// form even when the reset stops for want of a user or of the right.
void MeetSeminar::resetForm()
{
    for (Calendar* picker : {m_datePicker, m_timePicker})
        picker->setAnchor(bookingWindow());
    // A detail answer still on its way belongs to the load before this reset.
    m_answers.reset();
    // 1: a user with the seminar right
    const LoginInfoBean* user = DataCenter::instance()->userInfo;
    if (!user)
        return;
    if (!user->userFunction.canWebinar) {
        ui->stackedWidget->setCurrentIndex(1);
        // The picker is not part of the page being switched away, so it would stay on screen.
        if (m_picker->isVisible())
            m_picker->hide();
        return;
    }
    ui->stackedWidget->setCurrentIndex(0);
    // 2
    ui->watermark->setVisible(user->userFunction.canWatermark);
    // 3
    m_meetingId.clear();
    // Together with the emptied id this makes submitBooking create a seminar instead of changing
    // the one edited before.
    m_bookAgain = false;
    ui->listWidget->clear();
    ui->lineEdit_title->lineEdit()->setText(tr("%1发起的研讨会").arg(user->username));
    ui->meeting_content->textEdit()->clear();
    // 4
    showStart(TimeZone::nowInZone(kMeetSeminarZone56).addSecs(kDefaultLeadSecs));
    // A correction left from an earlier use would make checkInput swallow the first press of the
    // send button.
    m_timePicker->setTimeAccepted(true);
    // 5
    ui->audio_open->setChecked(true);
    // Unchecking runs the state slot only if the box was checked, so the password field is also
    // hidden directly.
    ui->passwd_open->setChecked(false);
    ui->passwd_edit->hide();
    ui->meet_member_count->setText(tr("嘉宾(%1)").arg(1));
    // 6
    ui->passwd_edit->usePasswordMode();
    // 7
    m_picker->hide();
    // 8
    m_guests = {SeminarGuests::ofUser(*user)};
    // Added directly, because refreshGuestList draws no row while the list is less than two rows
    // high.
    addRow(0);
    // 9
    ui->watermark->setChecked(watermarkSetting());
    // 10: the start above is a zone-56 wall clock already
    {
        // A change of index would otherwise run the zone slot, which would convert the start just
        // shown a second time.
        const QSignalBlocker quiet(ui->comboBox_timezones);
        ui->comboBox_timezones->resetToDefault();
    }
    // 11
    ui->widget_3->hide();
}

// Start and zone

void MeetSeminar::slotDateChanged()
{
    // The picker writes "yyyy-MM-dd"; the form shows "yyyy/MM/dd".
    QString text = m_datePicker->text();
    text.replace(QLatin1Char('-'), QLatin1Char('/'));
    m_datePicker->setText(text);
    // The time picker must know the new day, as it does after showStart; the text is parsed in the
    // slash form it was just given.
    m_timePicker->setDate(QDate::fromString(text, kMeetSeminarDateFormat));
}

// The counterpart of slotDateChanged: the date picker learns the new time.
void MeetSeminar::slotTimeChanged() { m_datePicker->setTime(QTime::fromString(m_timePicker->text(), kMeetSeminarTimeFormat)); }

void MeetSeminar::on_comboBox_timezones_currentIndexChanged(int index)
{
    // Keeps the moment and changes its wall clock: 09:00 in a zone at UTC+8 becomes 01:00 after a
    // switch to one at UTC+0. The box's zoneId() still names the previous zone here, which is why
    // setZoneId comes last; set earlier, it would make the conversion start from the new zone. If
    // the shown text cannot be converted, the start stays as it is and only the zone moves on.
    const QString code = ui->comboBox_timezones->itemData(index, Qt::UserRole).toString();
    const QString shown = m_datePicker->text() + QLatin1Char(' ') + m_timePicker->text();
    const QDateTime moved = TimeZone::convertText(code, shown, kMeetSeminarDateFormat + QLatin1Char(' ') + kMeetSeminarTimeFormat,
                                                  ui->comboBox_timezones->zoneId());
    if (moved.isValid())
        showStart(moved);
    ui->comboBox_timezones->setZoneId(code);
}

void MeetSeminar::on_passwd_open_stateChanged(int state)
{
    if (state == Qt::Checked) {
        ui->passwd_edit->show();
        return;
    }
    // The typed digits stay in the field but go back to being masked. They are not sent, since
    // bodyOf looks at the check box first.
    ui->passwd_edit->hide();
    ui->passwd_edit->lineEdit()->setEchoMode(QLineEdit::Password);
    ui->passwd_edit->setIcon(kEyeClosed);
}

// Guest rows

void MeetSeminar::refreshGuestList()
{
    ui->listWidget->clear();
    const int fit = rowsThatFit();
    // With room for 5 and 8 guests, 5 rows are drawn, the "more" entry appears and the label still
    // says 8. With no room the list stays empty and the label keeps its text.
    const int count = m_guests.size();
    // "显示更多" only when some guests are left out.
    ui->widget_3->setVisible(fit > 0 && count > fit);
    const int shown = std::min(fit, count);
    if (shown < 1)
        return;
    ui->meet_member_count->setText(tr("嘉宾(%1)").arg(count));
    for (int i = 0; i < shown; ++i)
        addRow(i);
}

void MeetSeminar::addRow(int index)
{
    const SeminarGuests::Guest guest = m_guests.at(index);
    // Without the empty test, a guest who has no id would pass for the user whenever nobody is
    // logged in.
    const bool own = !guest->userId.isEmpty() && guest->userId == ownUserId();
    auto* row = new PersonInfo(ui->listWidget);
    row->setPosition(index);
    if (own) {
        row->setInfo(true, guest->userName, guest->account, SeminarGuests::businessType(*guest), false);
        // The user stays in the list as organiser of the form's guests, so this row offers no way
        // to remove it.
        row->hideCloseButton();
    } else {
        row->setInfo(false, SeminarGuests::shownName(*guest), guest->account, SeminarGuests::businessType(*guest), true);
        // The row's own record: guests without a user id all look alike.
        QWeakPointer<AttendeeBean> weak = guest;
        // The record is captured instead of the index, because removals shift the indexes. The
        // weak pointer keeps the connection from holding a record alive; once it is gone, the
        // click does nothing.
        connect(row, &PersonInfo::widgetClose, this, [this, weak] {
            if (const SeminarGuests::Guest g = weak.toStrongRef())
                removeGuest(g);
        });
    }
    auto* item = new QListWidgetItem(ui->listWidget);
    // The height must stay the one rowsThatFit divides by, or the number of rows drawn no longer
    // matches the space.
    item->setSizeHint(QSize(200, kRowHeight));
    ui->listWidget->setItemWidget(item, row);
}

void MeetSeminar::removeGuest(const SeminarGuests::Guest& guest)
{
    // Shared pointers compare by address, so exactly this record goes, even if another guest has
    // the same name and no id. A record already gone needs no redraw.
    if (!m_guests.removeOne(guest))
        return;
    // The list lets go of its row widgets later, so the pressed row may redraw the list.
    refreshGuestList();
}

void MeetSeminar::mergePicked(const QList<CMember>& members)
{
    for (const CMember& member : members) {
        const SeminarGuests::Guest guest = SeminarGuests::ofMember(member);
        // Guests already present keep their place and new ones go to the end. Picking never
        // removes anyone.
        if (!SeminarGuests::contains(m_guests, *guest))
            m_guests.append(guest);
    }
    refreshGuestList();
}

void MeetSeminar::on_add_meet_btn_clicked()
{
    MainWindow* main = DataCenter::instance()->mainWindow;
    // Registered once. Without a main window or its side panels nothing is stored, so the next
    // click tries again.
    if (main && !m_pickerRecord) {
        if (WidgetWideManager* panels = main->floatWidgets()) {
            m_pickerRecord = new Widget(m_picker, 0, 0);
            m_pickerRecord->setParent(this);
            panels->addWidget(m_pickerRecord);
        }
    }
    m_picker->resetData(false);
    m_picker->resize(kPickerWidth, kPickerHeight);
    QWidget* pickerParent = m_picker->parentWidget();
    // Flush with the form's right edge: a form 1000 wide gives x = 625. The corner is in form
    // coordinates and the picker moves in those of its parent, so it is mapped; mapTo needs that
    // parent to be an ancestor of the form.
    const QPoint corner(width() - kPickerWidth, kPickerTop);
    m_picker->move(pickerParent && pickerParent != this ? mapTo(pickerParent, corner) : corner);
    // The guests already chosen stay chosen and cannot be taken out there.
    QList<CMember> existing;
    for (const SeminarGuests::Guest& g : qAsConst(m_guests)) {
        CMember m;
        m.userId = g->userId;
        m.userName = SeminarGuests::shownName(*g);
        m.mobile = g->mobile;
        m.email = g->email;
        m.businessTypes = g->businessKeys;
        existing.append(m);
    }
    m_picker->setSelectedMembers(existing, existing);
    // The count includes the user's own record.
    m_picker->setMemberLimit(m_guests.size(), true, kGuestLimit);
    m_picker->setMode(3);
    m_picker->show();
    m_picker->raise();
}

void MeetSeminar::on_pushButton_more_clicked()
{
    // The connections belong to the creation of the window: made on each click, they would report
    // one removal several times.
    if (!m_listWindow) {
        m_listWindow = new AttrndeListWidget(DataCenter::instance()->mainWindow.data());
        // Removes the same position here as in the window's rows, so later positions still match:
        // with A, B, C, removing 1 leaves A, C, and the next 1 means C.
        connect(m_listWindow, &AttrndeListWidget::attendeeRemoved, this,
                [this](int position) { m_listWindowGuests.removeAt(position); });
        connect(m_listWindow, &AttrndeListWidget::signalClose, this, &MeetSeminar::applyListWindowRemovals);
    }
    const QString self = ownUserId();
    // The window gets the address of this list, so it has to be a member and outlive the call.
    // m_guests is left alone until the window closes.
    m_listWindowRows.clear();
    m_listWindowGuests = m_guests;
    for (const SeminarGuests::Guest& g : qAsConst(m_guests))
        m_listWindowRows.append(SeminarGuests::toAttendeeParam(*g, !self.isEmpty() && g->userId == self));
    m_listWindow->setAttendees(tr("嘉宾"), &m_listWindowRows);
    m_listWindow->show();
    m_listWindow->raise();
}

void MeetSeminar::applyListWindowRemovals()
{
    // The guests whose rows the window kept, in their order; those it removed go.
    QList<SeminarGuests::Guest> kept;
    // Filtering m_guests instead of taking over the window's list keeps a guest who was removed
    // from the form in the meantime from coming back.
    for (const SeminarGuests::Guest& g : qAsConst(m_guests)) {
        if (m_listWindowGuests.contains(g))
            kept.append(g);
    }
    // Equal sizes mean that nothing was removed, which spares the redraw.
    if (kept.size() == m_guests.size())
        return;
    m_guests = kept;
    refreshGuestList();
}

// Events

bool MeetSeminar::eventFilter(QObject* watched, QEvent* event)
{
    // A press on the form beside the open picker only closes the picker; returning true ends the
    // event there.
    if (watched == this && event->type() == QEvent::MouseButtonPress && m_picker->isVisible()) {
        m_picker->hide();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MeetSeminar::hideEvent(QHideEvent* event)
{
    // Each opening resets the picker as well: only one that is open has anything to lose.
    if (m_picker->isVisible()) {
        m_picker->resetData(false);
        m_picker->hide();
    }
    // Closing the window applies what was removed there.
    if (m_listWindow && m_listWindow->isVisible())
        m_listWindow->close();
    // The popups are anchored to the booking window, so hiding the form alone need not close them.
    m_datePicker->hidePopups();
    m_timePicker->hidePopups();
    QWidget::hideEvent(event);
}
