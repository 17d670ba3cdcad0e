/*
 * Builds the contact rows and keeps the selection made with them. addMemberRows() creates the
 * rows, setUpRow() connects each box to selectionStep() and sets its starting state, and every
 * tick ends up in m_selected, which is keyed by user id. Because the selection lives there and not
 * in the rows, it survives a rebuild of the list, and a person shown twice counts once. m_present
 * holds people who are locked in the list and never part of the result that
 * on_checkResult_clicked() emits.
 */
#include "Book/AddrBookMultiSelect.h"

#include "Book/AddrBookMultiSelectNames.h"
#include "Book/AddrBookSelectItemContact.h"
#include "Book/AddrBookTools.h"
#include "Book/SignedInUser.h"
#include "QsLog/qvmSDKLog.h"
#include "Tools/list/MListWidget.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/CheckBox.h"
#include "Tools/widgets/DialogHost.h"
#include "translation/translateText.h"

#include "ui_AddrBookMultiSelect.h"

using namespace AddrBookMultiSelectNames;

namespace {
constexpr int kContactRowHeight = 54;

const QString kConfirmFull = QStringLiteral("width: 80px;height: 36px;background: #0894F7;border-radius: 4px;font-size: 14px;font-weight: 400;"
                                            "color: #FFFFFF;line-height: 22px;");
} // namespace

QList<AddrBookSelectItemContact*> AddrBookMultiSelect::contactRows() const
{
    QList<AddrBookSelectItemContact*> rows;
    for (int i = 0; i < m_list->count(); ++i) {
        // The list also holds titles, "more" rows and plain labels; the cast passes over them, so
        // the callers see contacts only.
        if (auto* row = qobject_cast<AddrBookSelectItemContact*>(m_list->itemWidget(m_list->item(i))))
            rows << row;
    }
    return rows;
}

void AddrBookMultiSelect::addMemberRows(const QList<CMember>& members, const QString& category)
{
    if (members.isEmpty())
        return;
    // One insertion for the whole batch: the view lays the list out again for each insertion, which row
    // by row made a page cost as much as the rows already shown.
    const int first = m_list->count();
    QStringList blanks;
    blanks.reserve(members.size());
    for (int i = 0; i < members.size(); ++i)
        blanks << QString();
    // The new items take the places from first on: with 6 items in the list and 3 members they are
    // 6, 7 and 8, which is how the loop below finds them.
    m_list->insertItems(first, blanks);
    for (int i = 0; i < members.size(); ++i) {
        QListWidgetItem* item = m_list->item(first + i);
        auto* row = new AddrBookSelectItemContact(m_list);
        setUpRow(row, item, members.at(i), category);
        m_list->setItemWidget(item, row);
    }
}

void AddrBookMultiSelect::setUpRow(AddrBookSelectItemContact* row, QListWidgetItem* item, const CMember& member, const QString& category)
{
    // Member and category are captured by value, since the caller's list may be gone when the box
    // is clicked. The row is the sender, so the connection ends with it.
    connect(row, &AddrBookSelectItemContact::checkBoxSelectSignal, this,
            [this, item, row, member, category](const QString&, bool checked) { selectionStep(item, row, member, category, checked); });
    row->setMember(member, category);
    if (category == kGroup)
        row->setSubText(member.groupName);
    else if (category == kEnterprise)
        row->setSubText(member.departmentName);
    else if (category == kCompanyGroup)
        row->setSubText(m_enterpriseGroupLevel >= 3 ? member.departmentName : member.enterpriseName);
    setUpRowState(row, member);
    // The row's form needs 54 px: at 45 its name and number would be cut.
    item->setSizeHint(QSize(300, kContactRowHeight));
}

// Locked, disabled, checked: the check box keeps the first of "disabled" and "locked" it is given, so the
// order decides.
void AddrBookMultiSelect::setUpRowState(AddrBookSelectItemContact* row, const CMember& member)
{
    // Somebody already present is locked and skips the other checks, so no later rule can turn the
    // lock into "disabled".
    if (m_present.contains(member.userId)) {
        row->setLocked();
    } else {
        if (m_inviteOnly && !member.isInvite)
            row->setDisabled();
        if (!AddrBookTools::hasMeetingBusinessType(member.businessTypes))
            row->setDisabled();
        if (member.businessTypes.isEmpty())
            row->setDisabled();
        if ((m_mode == 3 || m_mode == 4) && member.corpId.isNull())
            row->setDisabled();
        // The user's own row: disabled in mode 0, otherwise locked. As the first state stays, a
        // user without business types is disabled in the other modes too.
        if (SignedInUser::is(member.userId)) {
            if (m_mode == 0)
                row->setDisabled();
            else
                row->setLocked();
        }
        row->setCheckBoxVisible(true);
        // Brings back the tick of somebody chosen before the list was rebuilt, for example by
        // another page or a "more" click.
        if (m_selected.contains(member.userId))
            row->checkBoxChecked(true);
    }
    // Without an id a person cannot be told apart in m_selected, so the row cannot be chosen.
    if (member.userId.isEmpty())
        row->setDisabled();
}

void AddrBookMultiSelect::selectionStep(QListWidgetItem* item, AddrBookSelectItemContact* row, const CMember& member, const QString& category,
                                        bool checked)
{
    m_list->setCurrentItem(item);
    if (checked) {
        // The tick is refused before anything is stored: the row's box goes back and m_selected
        // stays as it was. isLimitReached() has told the user by then.
        if (isLimitReached()) {
            ui->checkBox_all->setState(CheckBox::Unchecked, false);
            row->checkBoxChecked(false);
            return;
        }
        CMember copy = member;
        // The group goes with the person only when a real one is open; empty and "0" stand for no
        // particular group.
        if (category == kGroup && !m_groupId.isEmpty() && m_groupId != kTop)
            copy.groupId = m_groupId;
        // A person already chosen keeps the entry stored first, and the other rows are not touched
        // again.
        if (!m_selected.contains(copy.userId)) {
            m_selected.insert(copy.userId, copy);
            // One person can be listed under several categories of a search.
            checkSameUser(copy.userId, row, true);
        }
        updateSelectAllState(row);
    } else {
        m_selected.remove(member.userId);
        // One row without a tick is enough for "select all" to be wrong.
        ui->checkBox_all->setState(CheckBox::Unchecked, false);
        checkSameUser(member.userId, row, false);
    }
    updateConfirmStyle();
    updateSelectCount();
}

void AddrBookMultiSelect::checkSameUser(const QString& userId, AddrBookSelectItemContact* except, bool checked)
{
    for (AddrBookSelectItemContact* other : contactRows()) {
        if (other != except && other->userId() == userId)
            other->checkBoxChecked(checked);
    }
}

bool AddrBookMultiSelect::isLimitReached()
{
    // A limit of -1 means none. Asking has a side effect, the toast, so ask once per attempt and
    // not for mere display. Mode 0 counts the selection alone, modes 1 and 3 add those present,
    // mode 2 adds m_existingMemberCount, and other modes never reach the limit. In mode 1 with a
    // limit of 10, 4 present and 6 selected make 10, so the next tick is refused.
    if (m_memberLimit == -1)
        return false;
    bool reached = false;
    switch (m_mode) {
    case 0:
        reached = m_selected.size() >= m_memberLimit;
        break;
    case 1:
    case 3:
        reached = m_present.size() + m_selected.size() >= m_memberLimit;
        break;
    case 2:
        reached = m_selected.size() + m_existingMemberCount >= m_memberLimit;
        break;
    default:
        break;
    }
    if (reached)
        Utils::showToast(m_overLimitText, DialogHost::window());
    return reached;
}

void AddrBookMultiSelect::updateSelectCount()
{
    if (!SignedInUser::record())
        return;
    if (m_mode == 1 || m_mode == 2)
        ui->select_count->setText(translateText(QStringLiteral("已选择: %1/%2")).arg(m_selected.size()).arg(m_memberLimit));
    else
        ui->select_count->setText(translateText(QStringLiteral("已选择: %1")).arg(m_selected.size()));
}

void AddrBookMultiSelect::updateConfirmStyle()
{
    // Mode 1 is satisfied by the minimum itself, the others need more than it. With a minimum of
    // 2, mode 1 shows the full colour from the second person on; with 0, another mode does so from
    // the first. This changes only the look, not whether the button can be clicked.
    const bool enough = m_mode == 1 ? m_selected.size() >= m_minimumCount : m_selected.size() > m_minimumCount;
    ui->checkResult->setStyleSheet(enough ? kConfirmFull : kConfirmDimmed);
}

void AddrBookMultiSelect::updateSelectAllState(AddrBookSelectItemContact* row)
{
    for (AddrBookSelectItemContact* other : contactRows()) {
        // Disabled boxes have states of their own and do not hold "select all" back. The row just
        // ticked is left out, as its tick is what led here.
        if (other != row && other->checkState() == CheckBox::Unchecked)
            return;
    }
    ui->checkBox_all->setState(CheckBox::Checked, false);
}

void AddrBookMultiSelect::on_checkBox_all_stateChanged(bool checked)
{
    const QList<AddrBookSelectItemContact*> rows = contactRows();
    for (AddrBookSelectItemContact* row : rows) {
        // Tested anew for each row, since every person added counts. In mode 0 with a limit of 5
        // and 3 selected, two more people get in, then the toast appears and the remaining rows
        // stay as they are. Clearing ignores the limit.
        if (checked && isLimitReached())
            break;
        if (row->checkState() == CheckBox::UncheckedDisabled || row->checkState() == CheckBox::CheckedDisabled)
            continue;
        CMember copy = row->member();
        if (m_category == kGroup)
            copy.groupId = m_groupId;
        if (SignedInUser::is(copy.userId))
            continue;
        // In the directory and the enterprise groups "select all" takes only people marked
        // isInvite.
        if ((m_category == kEnterprise || m_category == kCompanyGroup) && !copy.isInvite)
            continue;
        if (m_present.contains(copy.userId) || (m_lockExisting && m_locked.contains(copy.userId)))
            continue;
        row->checkBoxChecked(checked);
        if (checked) {
            if (!m_selected.contains(copy.userId))
                m_selected.insert(copy.userId, copy);
        } else {
            m_selected.remove(copy.userId);
        }
    }
    updateConfirmStyle();
    updateSelectCount();
}

void AddrBookMultiSelect::on_checkResult_clicked()
{
    qvmSDKLog::write(QStringLiteral("[CONFERENCE_INVITE][AddrBookMultiSelect][on_checkResult_clicked]点击确定邀请按钮"));
    // Those present are taken out first, so that the minimum is measured on, and the receiver
    // gets, new people only.
    for (const QString& id : m_present.keys())
        m_selected.remove(id);
    const QList<CMember> picked = m_selected.values();
    // An empty selection stops here even with a minimum of 0.
    if (picked.isEmpty() || picked.size() < m_minimumCount)
        return;
    qvmSDKLog::write(QStringLiteral("[CONFERENCE_INVITE][AddrBookMultiSelect][handleHttpResponse]邀请参会人接口返回结果"));
    // Emitted before close(), so a directly connected receiver runs while the picker is still
    // open.
    emit selectMemberSignal(picked);
    close();
}

void AddrBookMultiSelect::on_head_close_clicked() { emit closeSignal(); }
