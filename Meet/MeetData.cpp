/*
 * Runs the form for booking a video meeting: start pickers, time zone, password, guest options,
 * smart recording and attendees. The constructor builds the parts, resetForm() fills them for a
 * new booking, and the slots then keep dependent fields in step. m_attendees is the one attendee
 * list: the picker adds to it, the rows show its beginning, and the separate list window works on
 * it through a pointer. The pickers hold wall-clock time in the zone chosen in the combo box, so a
 * zone change rewrites them.
 */
#include "Meet/MeetData.h"
#include "ui_MeetData.h"

#include "Book/AddrBookMultiSelect.h"
#include "Book/AddrBookTools.h"
#include "Book/CMember.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Main/MainWindow.h"
#include "Meet/AttrndeListWidget.h"
#include "Meet/LiveSetting.h"
#include "Meet/PersonalRoom.h"
#include "Meet/PersonInfo.h"
#include "Tools/calendar/Calendar.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/util/AppResources.h"
#include "Tools/util/TimeZone.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/NumberLineEdit.h"
#include "Tools/widgets/PasswordTips.h"
#include "translation/translateText.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHideEvent>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QTextEdit>

namespace {
// The proposed start is computed in this zone, so it has to be the zone that the combo box shows
// after a reset.
const QString kMeetDataZone56 = QStringLiteral("56");
const QString kDateFormat = QStringLiteral("yyyy/MM/dd");
const QString kMeetDataTimeFormat = QStringLiteral("hh:mm");
// The form's designed height less the rows that never show (the recurrence block and its spacing).
constexpr int kHiddenHeight = 246;

const char* const kRecordNoteEnglish =
    "<p style='font-size: 12px;'><font color='#8E98B4'>‘ Smart Record’ has temporary access to cloud recording data "
    "and smart summaries, which are not linked to your identity or used for model training, as detailed in the "
    "</font><a href='%1' style='color:#0894F7; text-decoration:none;'>Privacy Agreement</a></p>";
const char* const kRecordNoteChinese =
    "<p style='font-size: 12px;'><font color='#8E98B4'>“智能录制”会开启云录制并临时访问云录制数据以及智能总结，"
    "这些数据不会与您的身份关联或用于模型训练，详情可查阅</font><a href='%1' style='color:#0894F7; "
    "text-decoration:none;'>《隐私协议》</a></p>";
} // namespace

QString MeetData::uiText(const char* source)
{
    // The application's own table is asked first. Text that comes back unchanged counts as
    // untranslated and goes to Qt's translator under the context "MeetData", so the source must be
    // the very literal marked with QT_TR_NOOP.
    const QString text = QString::fromUtf8(source);
    const QString translated = translateText(text);
    return translated != text ? translated : QCoreApplication::translate("MeetData", source);
}

MeetData::MeetData(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::MeetDataClass>())
{
    initAppResources();
    // 1-2: the form, its add button
    ui->setupUi(this);
    ui->label_before_host->hide();
    ui->add_meet_btn->setImage(QStringLiteral(":/res/main/meet/meet_plan/add.png"))
        ->setImageSize(16, 16)
        ->setImageLeftVCentered(10);
    ui->add_meet_btn->setBorder(1, QColor(QStringLiteral("#0894F7")), 5);
    ui->add_meet_btn->setDrawBorder(true);

    // 3-4: the pickers at now + 30 min in zone 56
    setupPickers();

    // 5: requests
    m_request = new HttpRequrest(this);
    connect(m_request, &HttpRequrest::response, this, &MeetData::handleHttpResponse);
    connect(m_request, &HttpRequrest::requestFail, this, &MeetData::handleHttpResponse);

    // The order matters: the event filter installed by setupHelpAndLists() and the connections
    // made by setupConnections() both use the picker, and the recurrence setup uses the end date
    // made by setupPickers().
    setupPicker(parent);
    setupFields();
    setupHelpAndLists();
    setupRecordNote();
    setupConnections();

    // The live settings: held for the booking, opened by nothing yet.
    m_live = new LiveSetting(this);
    m_live->setNotifyOnConfirm(false);
    m_live->hide();
}

// 6: the contact picker, over the right side of the form
void MeetData::setupPicker(QWidget* parent)
{
    // The picker becomes a child of the window passed in, not of the form. It stays there when the
    // form is moved into a stacked widget, which is why on_add_meet_btn_clicked() maps its
    // position.
    m_picker = new AddrBookMultiSelect(parent ? parent : this, 640, 375, true);
    // Inside the booking window: its own head bar names it (the embedded picker has no close button).
    m_picker->headWidget()->show();
    m_picker->setHeadTitle(QString(), uiText(QT_TR_NOOP("添加与会人")), QString());
    m_picker->setMode(3);
    m_picker->hide();
}

// 7: fields
void MeetData::setupFields()
{
    ui->passwd_edit->setPlaceholderText(uiText(QT_TR_NOOP("请输入4-16位数字密码")));
    ui->passwd_edit->usePasswordStyle();
    ui->lineEdit_title->lineEdit()->setMaxLength(20);
    ui->lineEdit_title->setRemoveEnabled(true);
    ui->lineEdit_title->setCountVisible(true);
    ui->lineEdit_title->setPlaceholderText(uiText(QT_TR_NOOP("请输入会议主题")));
    ui->meeting_content->setPlaceholderText(uiText(QT_TR_NOOP("请输入会议议程")));
    ui->passwd_edit->hide();
}

void MeetData::setupHelpAndLists()
{
    // 8: help icons, the recurrence block, the attendee list
    installEventFilter(this);
    initRecurrenceOptions();
    setupAttendeeList();
    for (QWidget* icon : {static_cast<QWidget*>(ui->label_personal), static_cast<QWidget*>(ui->label_topic),
                          static_cast<QWidget*>(ui->label_zone_icon)})
        icon->installEventFilter(this);

    // 9: the help bubble; the recurrence block never shows
    m_tips = new PasswordTips(this);
    m_tips->showPersonalNumberHelp();
    m_tips->hide();
    ui->pushButton_more->hide();
    ui->widget_recurring->hide();
    // Qt shrinks a widget that is larger than its new maximum, so the form's size is already the
    // reduced one when the booking window reads it. A form designed 900 high ends up at 654.
    setMaximumHeight(height() - kHiddenHeight);
}

// 10: the smart-recording privacy note
void MeetData::setupRecordNote()
{
    // The value "US" under the key "CN" selects the English note; anything else gives the Chinese
    // one.
    const bool english = ConfigFile::instance()->value(QStringLiteral("CN")) == QLatin1String("US");
    ui->label_record->setOpenExternalLinks(true);
    // The address is escaped because it goes into the href attribute of the note's HTML.
    ui->label_record->setText(QString::fromUtf8(english ? kRecordNoteEnglish : kRecordNoteChinese)
                                  .arg(DataCenter::instance()->privacyPageUrl(true).toHtmlEscaped()));
}

// 11: connections
void MeetData::setupConnections()
{
    connect(m_picker, &AddrBookMultiSelect::selectMemberSignal, this, &MeetData::mergePicked);
    connect(m_picker, &AddrBookMultiSelect::closeSignal, m_picker, &QWidget::hide);
    connect(DataCenter::instance(), &DataCenter::flushAIWidget, this, [this] {
        // Rights that arrive late can only reveal the block; hiding it again is left to
        // resetForm().
        if (DataCenter::instance()->canSmartRecord())
            ui->widget_record_parent->setVisible(true);
    });
    if (MainWindow* main = DataCenter::instance()->mainWindow) {
        connect(main, &MainWindow::settingsReady, this, [this] {
            // The user's default is for a new meeting: an edited one keeps its own, whichever answer
            // comes first.
            if (m_meetingId.isEmpty() || m_bookAgain)
                applySmartRecordSetting();
        });
    }
}

MeetData::~MeetData()
{
    // The window works on this form's list: it must not outlive it holding the list.
    if (m_listWindow)
        m_listWindow->releaseAttendees();
}

void MeetData::setupPickers()
{
    const QDateTime now = TimeZone::nowInZone(kMeetDataZone56);
    m_startDate = new Calendar(ui->widget_7, now.date(), Calendar::DateMode);
    m_startDate->setObjectName(QStringLiteral("startDate"));
    m_startDate->setMinimumDate(now.date());
    connect(m_startDate, &Calendar::timeChanged, this, &MeetData::slotDateChanged);
    m_startTime = new Calendar(ui->widget_6, now.date(), Calendar::TimeMode);
    m_startTime->setObjectName(QStringLiteral("startTime"));
    connect(m_startTime, &Calendar::timeChanged, this, &MeetData::slotTimeChanged);
    // A corrected time that crossed midnight moves the start to that day.
    connect(m_startTime, &Calendar::bookingDateMoved, this, [this](QDate date) {
        m_startDate->setText(QLocale::c().toString(date, kDateFormat));
    });
    m_endDate = new Calendar(ui->widget_endDate, now.date(), Calendar::DateMode);
    m_endDate->setObjectName(QStringLiteral("endDate"));
    connect(m_endDate, &Calendar::timeChanged, this, &MeetData::slotDateChanged);

    // Dates are taken from the shifted moment, not from now: at 23:45 the proposed start is 00:15
    // on the next day.
    const QDateTime start = now.addSecs(kDefaultLeadSecs);
    m_startDate->setText(QLocale::c().toString(start.date(), kDateFormat));
    m_endDate->setText(QLocale::c().toString(start.date(), kDateFormat));
    m_startTime->setText(QLocale::c().toString(start.time(), kMeetDataTimeFormat));
    // The date picker and the time picker each hold the other half of the start, so a change of
    // one must be passed to the other. slotDateChanged() and slotTimeChanged() do this for the
    // user's choices.
    m_startTime->setDate(start.date());
    m_startDate->setTime(start.time());
    m_endDate->setTime(start.time());
    ui->widget_7->layout()->addWidget(m_startDate);
    ui->widget_6->layout()->addWidget(m_startTime);
    ui->widget_endDate->layout()->addWidget(m_endDate);
}

void MeetData::setupAttendeeList()
{
    ui->listWidget->setMouseTracking(true);
    ui->listWidget->setUniformItemSizes(true);
    ui->listWidget->setSelectionMode(QAbstractItemView::NoSelection);
    ui->listWidget->setDelegateOption(true);
    ui->listWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height is fixed for the rows that fit, plus 16: five rows of 40 would give 216. With
    // both scroll bars off, refreshAttendeeList() adds no rows beyond that and offers the "more"
    // button.
    ui->listWidget->setFixedHeight(maxShownRows * kRowHeight + 16);
}

QWidget* MeetData::bookingWindow() { return window(); }

AttrndeListWidget* MeetData::attendeeWindow() const { return m_listWindow.data(); }

QString MeetData::ownUserId() const
{
    const LoginInfoBean* user = DataCenter::instance()->userInfo;
    return user ? user->userId : QString();
}

AttendeeParam MeetData::ownAttendee() const
{
    const LoginInfoBean* user = DataCenter::instance()->userInfo;
    AttendeeParam self;
    // Without a login the entry stays at its defaults; resetForm() has already returned in that
    // case.
    if (!user)
        return self;
    self.accountId = user->userId;
    self.name = user->username;
    self.role = 1;
    self.type = AddrBookTools::businessTypeName(user->businessTypes, false);
    self.phone = user->account;
    self.sms = user->account;
    self.email = user->email;
    self.corpId = user->corpId;
    return self;
}

void MeetData::applySmartRecordSetting()
{
    ui->checkBoxTansmit->setChecked(ConfigFile::instance()->boolValue(QStringLiteral("Meeting/smart_record")));
}

void MeetData::showStart(const QDateTime& wallClock)
{
    const QDate date = wallClock.date();
    const QTime time = wallClock.time();
    m_startDate->setText(QLocale::c().toString(date, kDateFormat));
    // The time picker gets the new day before the new time, so in between it does not hold the new
    // time on the old day.
    m_startTime->setDate(date);
    m_startTime->setText(QLocale::c().toString(time, kMeetDataTimeFormat));
    m_startDate->setTime(time);
}

void MeetData::resetForm()
{
    // A detail answer still on its way belongs to the load before this reset.
    m_answers.reset();
    // window() depends on where the form sits at the moment, so the anchor is set again at each
    // reset.
    for (Calendar* picker : {m_startDate, m_startTime, m_endDate})
        picker->setAnchor(bookingWindow());
    DataCenter* dc = DataCenter::instance();
    const LoginInfoBean* user = dc->userInfo;
    if (!user)
        return;

    ui->checkBox_usePersonal->show();
    ui->label_personal->show();
    ui->checkBox_allow_joinBeforeHost->setChecked(false);
    ui->widget_JoinZone->setVisible(dc->isEnterpriseAccount());
    ui->radioButton_all->setChecked(true);

    // A change of zone runs on_comboBox_timezones_currentIndexChanged(), which converts the start
    // still shown. The new start is therefore written after this line, or it would be shifted as
    // well.
    ui->comboBox_timezones->resetToDefault();

    // With the id empty, the settingsReady handler takes the form for a new booking and applies
    // the user's recording default. This has to be done before the settings are requested at the
    // end.
    m_meetingId.clear();
    m_bookAgain = false;
    ui->listWidget->clear();

    ui->lineEdit_title->setText(Utils::defaultMeetingSubject(user->username, true));
    ui->meeting_content->textEdit()->clear();

    showStart(TimeZone::nowInZone(kMeetDataZone56).addSecs(kDefaultLeadSecs));

    // A box that is already clear sends no signal, so the slot cannot be relied on: the password
    // field is hidden, masked and emptied here as well.
    ui->passwd_open->setChecked(false);
    ui->passwd_edit->hide();
    ui->passwd_edit->setPasswordMode(true);
    NumberLineEdit* password = ui->passwd_edit->lineEdit();
    password->setMaxLength(16);
    // The line edit owns its validator and keeps it, so later resets must not add another one.
    if (!password->validator())
        password->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]+$")), password));
    ui->passwd_edit->clear();

    ui->meet_member_count->setText(uiText(QT_TR_NOOP("与会人(%1)")).arg(1));
    ui->waitingRoom->setChecked(false);
    m_picker->hide();

    ui->widget_record_parent->setVisible(dc->canSmartRecord());
    applySmartRecordSetting();

    // A booking starts with the user as its single attendee; addRow() recognises the entry by its
    // account id and gives it no close button.
    m_attendees = {ownAttendee()};
    refreshAttendeeList();

    ui->checkBox_usePersonal->setChecked(false);
    ui->checkBox_usePersonal->setEnabled(true);
    PersonalRoom::clearNumber(ui->label_personalMeetingNumber, ui->pushButton_personal);
    ui->pushButton_more->hide();

    // Clearing the personal-number box restores these options through its slot only if the box was
    // checked, so they are restored here in either case.
    setGuestOptionsVisible(true);
    setUsePersonalDisabled(false);

    if (MainWindow* main = dc->mainWindow)
        main->requestUserSetting();
}

// Options

void MeetData::setGuestOptionsVisible(bool shown)
{
    DataCenter* dc = DataCenter::instance();
    ui->widget_waitingRoom->setVisible(shown && !dc->isPersonalFreeAccount());
    // isHidden() tells whether the widget itself was hidden. isVisible() would also be false while
    // the booking window is closed, and the choice would be lost then.
    if (ui->widget_waitingRoom->isHidden())
        ui->waitingRoom->setChecked(false);
    // Each option that is hidden is also set back to its default, so a choice the user can no
    // longer see does not stay in the form. Clearing passwd_open also empties the password through
    // its slot.
    ui->passwd_edit->setVisible(shown && ui->passwd_open->isChecked());
    ui->passwd_open->setVisible(shown);
    if (!shown)
        ui->passwd_open->setChecked(false);
    ui->checkBox_allow_joinBeforeHost->setVisible(shown);
    if (!shown)
        ui->checkBox_allow_joinBeforeHost->setChecked(false);
    ui->widget_JoinZone->setVisible(shown && dc->isEnterpriseAccount());
    // Back to "all", for which joinRangeValue() returns 0.
    if (!shown) {
        ui->radioButton_all->setChecked(true);
        ui->radioButton_com->setChecked(false);
        ui->radioButton_invite->setChecked(false);
    }
}

void MeetData::setUsePersonalDisabled(bool disabled) { ui->checkBox_usePersonal->setDisabled(disabled); }

int MeetData::joinRangeValue() const
{
    if (ui->radioButton_com->isChecked())
        return 2;
    if (ui->radioButton_invite->isChecked())
        return 3;
    // 0 stands for radioButton_all, and also for the case that no button is checked.
    return 0;
}

void MeetData::on_checkBox_usePersonal_stateChanged(int state)
{
    const bool personal = state == Qt::Checked;
    PersonalRoom::showNumber(personal, ui->label_personalMeetingNumber, ui->pushButton_personal);
    // A booking on the personal number carries the room's own guest settings.
    setGuestOptionsVisible(!personal);
}

void MeetData::on_pushButton_personal_clicked()
{
    PersonalRoom::copyNumber(ui->label_personalMeetingNumber, uiText(QT_TR_NOOP("会议号已复制到剪切板")), bookingWindow());
}

void MeetData::on_passwd_open_stateChanged(int state)
{
    if (state == Qt::Checked) {
        ui->passwd_edit->show();
        // Checking the box overwrites the field with a fresh six-digit number, so a known password
        // must be set after the box is checked, not before.
        ui->passwd_edit->setText(Utils::randomSixDigits());
    } else {
        ui->passwd_edit->hide();
        // Masking is restored for the next time, in case the user had made the digits readable.
        ui->passwd_edit->setPasswordMode(true);
        ui->passwd_edit->clear();
    }
}

// Start and zone

void MeetData::slotDateChanged()
{
    for (Calendar* picker : {m_startDate, m_endDate}) {
        QString text = picker->text();
        // The picker may deliver dashes: "2024-03-05" becomes "2024/03/05". Without this the
        // parsing below, which expects kDateFormat, would give an invalid date.
        picker->setText(text.replace(QLatin1Char('-'), QLatin1Char('/')));
    }
    m_startTime->setDate(QDate::fromString(m_startDate->text(), kDateFormat));
}

void MeetData::slotTimeChanged() { m_startDate->setTime(QTime::fromString(m_startTime->text(), kMeetDataTimeFormat)); }

void MeetData::on_comboBox_timezones_currentIndexChanged(int index)
{
    const QString code = ui->comboBox_timezones->itemData(index, Qt::UserRole).toString();
    const QString shown = m_startDate->text() + QLatin1Char(' ') + m_startTime->text();
    // The moment stays the same and its wall-clock text changes: 09:00 in a zone eight hours ahead
    // of UTC becomes 01:00 when UTC is chosen. The day can change too, so both pickers are
    // written.
    const QDateTime moved = TimeZone::convertText(code, shown, kDateFormat + QLatin1Char(' ') + kMeetDataTimeFormat,
                                                  ui->comboBox_timezones->zoneId());
    if (moved.isValid()) {
        m_startDate->setText(QLocale::c().toString(moved.date(), kDateFormat));
        m_startDate->setTime(moved.time());
        m_startTime->setDate(moved.date());
        m_startTime->setText(QLocale::c().toString(moved.time(), kMeetDataTimeFormat));
    }
    // The combo box still held the previous zone for the conversion above, so the new one is
    // stored last. It is stored even when the start could not be converted.
    ui->comboBox_timezones->setZoneId(code);
}

// Recurrence block: kept hidden; it sends nothing.

void MeetData::initRecurrenceOptions()
{
    // Filling a combo box changes its index. The signals are blocked meanwhile, and the dependent
    // fields are then set by hand below.
    const QSignalBlocker quiet(ui->recurringComboBox);
    ui->recurringComboBox->clear();
    for (const char* kind : {QT_TR_NOOP("不重复"), QT_TR_NOOP("每天"), QT_TR_NOOP("每个工作日"), QT_TR_NOOP("每周"),
                             QT_TR_NOOP("每两周"), QT_TR_NOOP("每月"), QT_TR_NOOP("自定义")})
        ui->recurringComboBox->addItem(uiText(kind));
    ui->recurringComboBox->setCurrentIndex(0);
    {
        const QSignalBlocker quietUnit(ui->periodComboBox_1);
        ui->periodComboBox_1->clear();
        for (const char* unit : {QT_TR_NOOP("天"), QT_TR_NOOP("周"), QT_TR_NOOP("月")})
            ui->periodComboBox_1->addItem(uiText(unit));
    }
    on_periodComboBox_1_currentIndexChanged(0);
    ui->periodComboBox->setEnabled(false);
    ui->periodComboBox_1->setEnabled(false);
    m_endDate->setEnabled(false);
}

void MeetData::on_recurringComboBox_currentIndexChanged(int index)
{
    // The custom entry must stay the last one: with seven entries it has index 6. The interval
    // fields are open for it alone, the end date for each kind but the first, which does not
    // repeat.
    const int custom = ui->recurringComboBox->count() - 1;
    ui->periodComboBox->setEnabled(index == custom);
    ui->periodComboBox_1->setEnabled(index == custom);
    m_endDate->setEnabled(index != 0);
}

void MeetData::on_periodComboBox_1_currentIndexChanged(int index)
{
    ui->periodComboBox->clear();
    // Days can be counted up to 30, weeks and months up to 12.
    const int last = index == 0 ? 30 : 12;
    for (int i = 1; i <= last; ++i)
        ui->periodComboBox->addItem(uiText(QT_TR_NOOP("每%1")).arg(i));
}

// Attendee column

void MeetData::refreshAttendeeList()
{
    ui->listWidget->clear();
    const int n = m_attendees.size();
    ui->pushButton_more->setVisible(n > maxShownRows);
    // The count above the list covers all attendees while the rows stop at the limit: eight
    // attendees with a limit of five give five rows, the count 8 and the "more" button.
    const int k = std::min(n, maxShownRows);
    if (k < 1)
        return;
    ui->meet_member_count->setText(uiText(QT_TR_NOOP("与会人(%1)")).arg(n));
    for (int i = 0; i < k; ++i)
        addRow(i);
}

void MeetData::addRow(int index)
{
    const AttendeeParam& a = m_attendees.at(index);
    // The check for an empty id keeps attendees without an account from passing as the host when
    // ownUserId() is empty too.
    const bool host = !a.accountId.isEmpty() && a.accountId == ownUserId();
    auto* row = new PersonInfo(ui->listWidget);
    // The position holds until the next change of the list, because a removal redraws the rows
    // with new positions.
    row->setPosition(index);
    // The row removes the entry at its own place: entries without an account id all look alike.
    connect(row, &PersonInfo::widgetClose, this, [this, row] { removeAttendeeAt(row->position()); });
    row->setInfo(host, a.name, QString(), a.type, true);
    if (host)
        row->hideCloseButton();
    // An item constructed with the list as parent is appended to it at once, so rows have to be
    // added in index order.
    auto* item = new QListWidgetItem(ui->listWidget);
    item->setSizeHint(QSize(200, kRowHeight));
    ui->listWidget->setItemWidget(item, row);
}

void MeetData::removeAttendeeAt(int index)
{
    // A row that is waiting for its deletion may still carry a position beyond the shortened list.
    if (index < 0 || index >= m_attendees.size())
        return;
    m_attendees.removeAt(index);
    // The list lets go of its row widgets later (deleteLater), so the pressed row may redraw the list.
    refreshAttendeeList();
}

void MeetData::mergePicked(const QList<CMember>& members)
{
    // The merge only adds: attendees already listed keep their place, even if they were deselected
    // in the picker. Since the check runs against the growing list, an account id that comes twice
    // in one selection is added once. Entries without an id cannot be compared and are appended.
    for (const AttendeeParam& picked : attendeesFromMembers(members)) {
        bool known = false;
        if (!picked.accountId.isEmpty()) {
            for (const AttendeeParam& a : qAsConst(m_attendees))
                known = known || a.accountId == picked.accountId;
        }
        if (!known)
            m_attendees.append(picked);
    }
    refreshAttendeeList();
    Utils::showToast(translateText(QStringLiteral("添加成功")), bookingWindow());
}

void MeetData::on_add_meet_btn_clicked()
{
    m_picker->setSelectedMembers(membersFromAttendees(m_attendees), {});
    m_picker->resize(375, 555);
    m_picker->setMode(3);
    QWidget* pickerParent = m_picker->parentWidget();
    // Places the picker, 375 wide, against the form's right edge and one pixel down: in a form 740
    // wide it starts at x 365. The point is mapped when the picker belongs to an outer window;
    // mapTo() needs that parent to be an ancestor of the form.
    const QPoint at = pickerParent && pickerParent != this ? mapTo(pickerParent, QPoint(width() - 375, 1))
                                                           : QPoint(width() - 375, 1);
    m_picker->move(at);
    m_picker->resetData(true);
    m_picker->show();
    m_picker->raise();
}

void MeetData::on_pushButton_more_clicked()
{
    // Made on first use, and again if it has been deleted since, which empties the QPointer.
    if (!m_listWindow) {
        m_listWindow = new AttrndeListWidget(DataCenter::instance()->mainWindow.data());
        connect(m_listWindow, &AttrndeListWidget::signalClose, this, &MeetData::refreshAttendeeList);
    }
    // The window gets a pointer to the form's own list, not a copy. What it removes is gone from
    // the booking at once, and signalClose then redraws the rows.
    m_listWindow->setAttendees(uiText(QT_TR_NOOP("与会者")), &m_attendees);
    m_listWindow->show();
    m_listWindow->raise();
}

// Events

bool MeetData::eventFilter(QObject* watched, QEvent* event)
{
    auto* icon = qobject_cast<QWidget*>(watched);
    const bool helpIcon = icon && (icon == ui->label_personal || icon == ui->label_zone_icon || icon == ui->label_topic);
    if (helpIcon && (event->type() == QEvent::Enter || event->type() == QEvent::ToolTip)) {
        const QPoint at = icon->mapToGlobal(QPoint(0, 0));
        if (icon == ui->label_topic) {
            m_tips->showSubjectRulesHelp();
            // The subject help stands to the right of its icon, a few pixels further down in
            // Chinese than in English.
            m_tips->move(at.x() + icon->width() + 3, at.y() - (DataCenter::instance()->isEnglish() ? 25 : 23));
        } else {
            if (icon == ui->label_personal)
                m_tips->showPersonalNumberHelp();
            else
                m_tips->showJoinZoneHelp();
            // The help text is chosen before this line because the bubble's size enters the
            // position. It is centred above the icon with a gap of 3: an icon 16 wide at x 200 and
            // a bubble 100 wide give x 158.
            m_tips->move(at.x() + icon->width() / 2 - m_tips->width() / 2, at.y() - m_tips->height() - 3);
        }
        m_tips->show();
    } else if (helpIcon && event->type() == QEvent::Leave) {
        m_tips->hide();
    } else if (event->type() == QEvent::MouseButtonPress && (watched == this || helpIcon)) {
        if (m_picker->isVisible())
            m_picker->hide();
        // The press ends here and is not passed on to the widgets behind the form.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MeetData::hideEvent(QHideEvent* event)
{
    // Each opening resets the picker as well: only one that is open has anything to lose.
    if (m_picker->isVisible()) {
        m_picker->resetData(true);
        m_picker->hide();
    }
    // The list window belongs to the main window and would stay open when the form hides, so it is
    // closed by hand.
    if (m_listWindow)
        m_listWindow->hide();
    m_tips->hide();
    m_live->hide();
    m_startDate->hidePopups();
    m_startTime->hidePopups();
    QWidget::hideEvent(event);
}

// The form draws nothing of its own; its child widgets still paint themselves.
void MeetData::paintEvent(QPaintEvent* event) { Q_UNUSED(event) }

void MeetData::showEvent(QShowEvent* event) { QWidget::showEvent(event); }

// isVisibleTo() tells whether the widget would show if the form did, so the answer also holds
// while the booking window is hidden.
bool MeetData::isShownInForm(const QWidget* widget) const { return widget->isVisibleTo(this); }
