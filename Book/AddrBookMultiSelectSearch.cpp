/*
 * Runs the picker's search from the typed text to the rows of hits. searchBtnClickSignal() starts
 * a wait, searchTimeout() then calls initMemberData(), and an answer across the address book comes
 * to showSearchAnswer(). That sorts the hits into m_hits, from which globalSearchResult() draws
 * the list; a "more" click only raises a count there and draws again, without a new request. A
 * number nobody in the lists has can be looked up by itself, to be shown or to be added and
 * confirmed at once.
 */
#include "Book/AddrBookMultiSelect.h"

#include "Book/AddrBookMultiSelectGlobalSearchItem.h"
#include "Book/AddrBookMultiSelectNames.h"
#include "Book/AddrBookTools.h"
#include "Book/SearchContactMore.h"
#include "Book/SearchContactTitle.h"
#include "Book/SignedInUser.h"
#include "Model/LoginInfoBean.h"
#include "QsLog/qvmSDKLog.h"
#include "Tools/list/MListWidget.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/CheckBox.h"
#include "Tools/widgets/LineEditWithIcon.h"
#include "translation/translateText.h"

#include "ui_AddrBookMultiSelect.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTimer>

using namespace AddrBookMultiSelectNames;

void AddrBookMultiSelect::searchBtnClickSignal(const QString& text)
{
    qvmSDKLog::write(QStringLiteral("[CONFERENCE_INVITE][AddrBookMultiSelect][searchBtnClickSignal]开始顶部搜索"));
    ui->checkBox_all->setState(CheckBox::Unchecked, false);
    const QString trimmed = text.trimmed();
    // An emptied field leads back to the first level at once, without the wait. The check below
    // then also ends a wait still running, so no search follows for the deleted text.
    if (ui->widget_search->text().isEmpty()) {
        m_list->clear();
        ui->stackedWidget->setCurrentIndex(0);
        ui->widget_search->setIcon(kSearchIcon);
        departmentBtnClick(QStringLiteral("main"), QVariant(0));
    }
    // Blanks, one or two digits: nothing to search, and an earlier text's wait ends too.
    if (Utils::isDigitsOnly(trimmed, 2)) {
        m_searchTimer->stop();
        return;
    }
    m_searchMode = true;
    beginStep();
    hideBreadcrumb();
    // Starting a running timer begins its wait anew, so the request goes out one second after the
    // last change and not for each key. "13" ends the wait above, "138" starts it.
    m_searchTimer->start(1000);
}

void AddrBookMultiSelect::searchTimeout()
{
    // Stopped by hand so that one wait gives one search. The field is read again, because it may
    // have been emptied in the meantime.
    m_searchTimer->stop();
    if (!searchText().isEmpty())
        initMemberData();
}

void AddrBookMultiSelect::showSearchAnswer(const HttpAnswer& answer)
{
    qvmSDKLog::write(QStringLiteral("[ENTERPRISE][AddrBookMultiSelect][handleHttpResponse]全局搜索结果展示"));
    // Each answer starts afresh with 3 rows per category. The clearing matters for keepHitsOf(),
    // which leaves some categories unset and relies on their being empty.
    for (Hits& hits : m_hits) {
        hits.members.clear();
        hits.shown = kShownStep;
    }
    m_list->clear();
    const QJsonObject o = answer.json();
    // Judged on the answer as it came, before the filters. If mode 1 gets group hits only, this is
    // false, keepHitsOf() then drops them, and globalSearchResult() reports that nothing is left.
    const bool none = o.value(QStringLiteral("privateGroupUserList")).toArray().isEmpty() && o.value(QStringLiteral("userList")).toArray().isEmpty()
                      && o.value(QStringLiteral("groupUserList")).toArray().isEmpty() && o.value(QStringLiteral("orgGroupUserList")).toArray().isEmpty();
    if (!none) {
        keepHitsOf(o);
        globalSearchResult();
        return;
    }
    // The number the answer was for, which the row shows and a click looks up.
    if (AddrBookTools::isPhoneNumber(m_searchKeyword)) {
        // A complete phone number without a hit gets a row of its own instead of the empty notice.
        auto* item = new QListWidgetItem();
        item->setSizeHint(QSize(300, 45));
        m_list->addItem(item);
        auto* row = new AddrBookMultiSelectGlobalSearchItem();
        row->setParent(m_list);
        row->setSearchText(m_searchKeyword);
        row->setObjectName(QStringLiteral("globalsearch"));
        m_list->setItemWidget(item, row);
    } else {
        showEmpty(translateText(QStringLiteral("搜索无结果")));
    }
}

// The hits of each category that the caller, the user's rights and the mode leave in.
void AddrBookMultiSelect::keepHitsOf(const QJsonObject& answer)
{
    // The places in m_hits are fixed: 0 frequent contacts, 1 the company directory, 2 groups, 3
    // enterprise groups. The titles in globalSearchResult() follow the same order, so both must
    // change together.
    if (!m_lockExisting) {
        m_hits[0].members = membersOf(answer.value(QStringLiteral("privateGroupUserList")).toArray());
        m_hits[2].members = membersOf(answer.value(QStringLiteral("groupUserList")).toArray());
    }
    const LoginInfoBean* user = SignedInUser::record();
    // Without a user record, or without the right to the enterprise's contacts, both company
    // categories stay empty.
    if (user && user->userFunction.canEnterpriseContacts) {
        m_hits[1].members = membersOf(answer.value(QStringLiteral("userList")).toArray());
        m_hits[3].members = membersOf(answer.value(QStringLiteral("orgGroupUserList")).toArray());
    }
    // The modes are applied last, since they must also remove what was filled in above.
    if (m_mode == 0) {
        m_hits[0].members.clear();
        m_hits[2].members.clear();
    } else if (m_mode == 1 || m_mode == 2) {
        m_hits[2].members.clear();
    }
}

void AddrBookMultiSelect::globalSearchResult()
{
    qvmSDKLog::write(QStringLiteral("[CONFERENCE_INVITE][AddrBookMultiSelect][globalSearchResult]全局搜索结果"));
    m_list->clear();
    const QString titles[] = {translateText(QStringLiteral("常用联系人")) + QStringLiteral(" (%1)"),
                              translateText(QStringLiteral("企业通讯录")) + QStringLiteral(" (%1)"), translateText(QStringLiteral("群组 (%1)")),
                              translateText(QStringLiteral("企业群组")) + QStringLiteral(" (%1)")};
    for (int c = 0; c < m_hits.size(); ++c) {
        // The title carries the number of all hits, not of the rows shown: 8 hits with 3 rows
        // still give "(8)". An empty category gets no title.
        if (!m_hits.at(c).members.isEmpty())
            addHitsOf(m_hits.at(c), titles[c].arg(m_hits.at(c).members.size()));
    }
    if (m_list->count() > 0)
        hideLastMoreSeparator();
    else
        showNoHits();
}

// A category of hits: its title, the rows shown so far and, while some are left, its "more" row.
void AddrBookMultiSelect::addHitsOf(const Hits& hits, const QString& title)
{
    auto* titleItem = new QListWidgetItem();
    // The title of the "my" category can be neither selected nor clicked as an item.
    if (hits.key == QLatin1String("my"))
        titleItem->setFlags(Qt::NoItemFlags);
    titleItem->setSizeHint(QSize(300, 45));
    m_list->addItem(titleItem);
    auto* titleRow = new SearchContactTitle(this);
    titleRow->setTitle(title);
    m_list->setItemWidget(titleItem, titleRow);
    // With 8 hits the first drawing shows 3 and a "more" row. Two clicks later all 8 are shown,
    // and the return below leaves the "more" row out.
    addMemberRows(hits.members.mid(0, qMin(hits.shown, hits.members.size())), hits.category);
    if (hits.shown >= hits.members.size())
        return;
    auto* moreItem = new QListWidgetItem();
    moreItem->setSizeHint(hits.key == QLatin1String("my") ? QSize(180, 50) : QSize(300, 45));
    m_list->addItem(moreItem);
    auto* more = new SearchContactMore(this);
    // The key comes back with the click and tells moreClicked() which category to extend.
    more->setCategory(hits.key);
    // Queued: the rebuild removes the row whose button is still sending.
    connect(more, &SearchContactMore::btnClickedSignal, this, &AddrBookMultiSelect::moreClicked, Qt::QueuedConnection);
    m_list->setItemWidget(moreItem, more);
}

// No category left any hit: a blank row, then "搜索无结果" in the list.
void AddrBookMultiSelect::showNoHits()
{
    auto* blankItem = new QListWidgetItem();
    blankItem->setSizeHint(QSize(300, 45));
    m_list->addItem(blankItem);
    m_list->setItemWidget(blankItem, new QLabel(this));
    auto* noneItem = new QListWidgetItem();
    noneItem->setSizeHint(QSize(300, 45));
    m_list->addItem(noneItem);
    auto* none = new QLabel(translateText(QStringLiteral("搜索无结果")), this);
    none->setWordWrap(true);
    none->setAlignment(Qt::AlignCenter);
    none->setStyleSheet(QStringLiteral("width:180px;color:rgba(142, 152, 180, 1);font-size:12px;"));
    m_list->setItemWidget(noneItem, none);
}

void AddrBookMultiSelect::moreClicked(const QString& key)
{
    for (Hits& hits : m_hits) {
        if (hits.key != key)
            continue;
        // The count stops at the number of hits: from 6 of 8 the next step would be 9, so it
        // becomes 8. The whole list is drawn again, and the ticks come back from m_selected.
        hits.shown = hits.shown + kShownStep < hits.members.size() ? hits.shown + kShownStep : hits.members.size();
        globalSearchResult();
        return;
    }
}

void AddrBookMultiSelect::hideLastMoreSeparator()
{
    // Searched from the end, so only the lowest "more" row loses its separator and those further
    // up keep theirs.
    for (int i = m_list->count() - 1; i >= 0; --i) {
        if (auto* more = qobject_cast<SearchContactMore*>(m_list->itemWidget(m_list->item(i)))) {
            more->hideSeparator();
            return;
        }
    }
}

void AddrBookMultiSelect::lookUpNumber(const QString& number, const QString& tag)
{
    // Only a number goes into the path, as one encoded segment.
    const QString url = AddrBookTools::numberLookupAddress(number);
    // An empty address means the text cannot be looked up, and nothing is sent. The tag decides
    // what happens to the person found: kNetworkSearch shows a row, kAddNewMember adds and
    // confirms.
    if (!url.isEmpty())
        post(url, QJsonObject{}, tag);
}

void AddrBookMultiSelect::showNetworkAnswer(const HttpAnswer& answer)
{
    m_list->clear();
    if (answer.json().isEmpty()) {
        showEmpty(translateText(QStringLiteral("搜索无结果")));
        return;
    }
    CMember member(answer.json());
    // A person without a name is listed under the mobile number.
    if (member.userName.isNull())
        member.userName = member.mobile;
    // Somebody of another enterprise is marked as invitable, otherwise setUpRowState() would
    // disable the row when m_inviteOnly is set.
    if (member.enterpriseId != userEnterpriseId())
        member.isInvite = true;
    // The empty category gives the row no text below the name and no group.
    addMemberRows({member}, QString());
}

void AddrBookMultiSelect::addNewMemberSlot()
{
    // Asked before the lookup, so that a full selection costs no request and the user learns of it
    // at once.
    if (isLimitReached())
        return;
    qvmSDKLog::write(QStringLiteral("[CONFERENCE_INVITE][AddrBookMultiSelect][addNewMemberSlot]点击直接添加按钮"));
    lookUpNumber(searchText(), kAddNewMember);
}

void AddrBookMultiSelect::addNewMemberAnswer(const HttpAnswer& answer)
{
    // Nobody has the number: nothing to add.
    if (answer.json().isEmpty())
        return;
    CMember member(answer.json());
    // The id is the key in m_selected, so the mobile number stands in for a missing one. If that
    // is empty too, the person cannot be stored and nothing is added.
    if (member.userId.isEmpty())
        member.userId = member.mobile;
    if (member.userName.isEmpty())
        member.userName = member.mobile;
    if (member.userId.isEmpty())
        return;
    // Replaces an entry with the same id. The confirmation that follows covers the whole
    // selection, not just this person, and can still stop if too few people are chosen or this one
    // is already present.
    m_selected.insert(member.userId, member);
    on_checkResult_clicked();
}
