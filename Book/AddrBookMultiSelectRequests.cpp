/*
 * Sends the picker's list requests and passes their answers on. initMemberData() chooses the
 * address by m_category, and post() stamps the request with the navigation round, and with the
 * keyword round for a search, before it counts it as pending. handleHttpResponse() first settles
 * the counts and then dispatches the answer to the member that routeAnswers() registered for its
 * tag. Two counters, one for directory lists and one for groups and members, keep the breadcrumb
 * disabled until both are back at 0.
 */
#include "Book/AddrBookMultiSelect.h"

#include "Book/AddrBookMultiSelectNames.h"
#include "Book/DirBottons.h"
#include "Book/SignedInUser.h"
#include "QsLog/Logger.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/widgets/CheckBox.h"
#include "Tools/widgets/LineEditWithIcon.h"

#include "ui_AddrBookMultiSelect.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace AddrBookMultiSelectNames;

// Each answer reaches its member only while current: sent for the place the picker shows (its navigation
// round) and, in a search, for the keyword searched last. A failure is logged and shows the service's
// "msg" in a box, unless the request layer told the user already.
void AddrBookMultiSelect::routeAnswers()
{
    const auto current = [this](const QVariantMap& options) { return isCurrent(options); };
    const auto route = [this, &current](const QString& tag, void (AddrBookMultiSelect::*member)(const HttpAnswer&)) {
        m_answers.on(tag, this, member).logsFailure().currentWhen(current);
    };
    route(kDepartments, &AddrBookMultiSelect::showDepartments);
    route(kGroups, &AddrBookMultiSelect::showGroups);
    route(kMembers, &AddrBookMultiSelect::showMembers);
    route(kCompanyGroups, &AddrBookMultiSelect::showCompanyGroups);
    route(kCompanies, &AddrBookMultiSelect::showCompanies);
    route(kGlobalSearch, &AddrBookMultiSelect::showSearchAnswer);
    route(kNetworkSearch, &AddrBookMultiSelect::showNetworkAnswer);
    route(kAddNewMember, &AddrBookMultiSelect::addNewMemberAnswer);
}

bool AddrBookMultiSelect::isCurrent(const QVariantMap& options) const
{
    if (!m_navigation.isCurrent(options))
        return false;
    // The keyword round counts only in search mode and only for a request that carries it. A group
    // list, for example, is posted without a keyword, so the navigation round alone decides about
    // it.
    return !m_searchMode || !options.contains(m_searches.key()) || m_searches.isCurrent(options);
}

void AddrBookMultiSelect::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    const HttpAnswer answer(code, body, tag, options);
    // Settled before the dispatch, since dispatch() drops outdated answers and those must still
    // lower their counter.
    requestEnded(answer);
    m_answers.dispatch(answer);
}

// Every answer, also one of a place the user has left, ends its own request: the breadcrumb waits for the
// requests under way only.
void AddrBookMultiSelect::requestEnded(const HttpAnswer& answer)
{
    // Has to name the same tags as the counting in post(); a tag counted there but not here would
    // leave the breadcrumb disabled. The count stops at 0, so a surplus answer cannot push it
    // below and spoil the comparison with 0.
    if (answer.is(kDepartments) || answer.is(kCompanyGroups) || answer.is(kCompanies))
        m_directoryPending = qMax(0, m_directoryPending - 1);
    else if (answer.is(kGroups) || answer.is(kMembers))
        m_listPending = qMax(0, m_listPending - 1);
    updateBreadcrumbEnabled();
    // Only an answer of the current place ends the page wait. A late page of a place the user has
    // left must not clear the flag that the new place's page has set.
    if (answer.is(kMembers) && m_navigation.isCurrent(answer))
        m_pageOut = false;
}

QString AddrBookMultiSelect::searchText() const { return ui->widget_search->text().trimmed(); }

void AddrBookMultiSelect::post(const QString& url, const QJsonObject& body, const QString& tag, bool withKeyword)
{
    // Leaves before anything is counted, because no answer would come to lower the counter again.
    if (url.isEmpty()) {
        APP_LOG(LOG_WARN, QStringLiteral("AddrBookMultiSelect: no address for %1").arg(tag));
        return;
    }
    // Every failure comes back here, so that no pending flag outlives its request.
    RequestOptions options;
    options.failuresToOwner();
    if (m_standalone)
        options.noLoading();
    QVariantMap* map = options.release();
    // The rounds are stamped at sending time; isCurrent() compares them with the picker's state
    // when the answer arrives.
    m_navigation.join(*map);
    if (withKeyword)
        m_searches.join(*map);
    // Counted before the request goes out, so its answer finds the count already raised. Searches
    // across the address book and number lookups are not counted and leave the breadcrumb usable.
    if (tag == kDepartments || tag == kCompanyGroups || tag == kCompanies)
        ++m_directoryPending;
    else if (tag == kGroups || tag == kMembers)
        ++m_listPending;
    if (tag == kMembers)
        m_pageOut = true;
    updateBreadcrumbEnabled();
    m_request->post(url, body, tag, m_standalone, map);
}

void AddrBookMultiSelect::updateBreadcrumbEnabled() { ui->departments->setEnabled(m_directoryPending == 0 && m_listPending == 0); }

QJsonObject AddrBookMultiSelect::pageBody() const
{
    QJsonObject body{{QStringLiteral("page"), m_page}, {QStringLiteral("pageSize"), m_pageSize}};
    // The keyword follows the text field and not m_searchMode: any text that is not blank narrows
    // the page. A blank field leaves the key out instead of sending an empty one.
    if (!searchText().isEmpty())
        body.insert(QStringLiteral("keyword"), searchText());
    return body;
}

void AddrBookMultiSelect::requestGroups() { post(ServiceAddress::api(ServicePaths::contactGroupList), QJsonObject{}, kGroups); }

void AddrBookMultiSelect::requestEnterpriseGroups()
{
    ui->checkBox_all->hide();
    post(ServiceAddress::api(ServicePaths::contactOrgGroupList), QJsonObject{}, kCompanyGroups);
}

void AddrBookMultiSelect::requestGroupEnterprises()
{
    ui->checkBox_all->hide();
    post(ServiceAddress::current().path(ServicePaths::contactEnterprise).segment(m_enterpriseGroupId).path(QStringLiteral("/list")).toString(),
         pageBody(), kCompanies);
}

void AddrBookMultiSelect::requestDepartments()
{
    ui->checkBox_all->hide();
    QStringList segments{m_enterpriseGroupId, m_enterpriseId};
    // The department is an optional last segment. With group 7, enterprise 12 and department 30
    // the segments are 7, 12, 30; with "-1" they are just 7, 12.
    if (m_departmentId != kNoDepartment)
        segments << m_departmentId;
    post(ServiceAddress::current().path(ServicePaths::contactDepartment).segments(segments).path(QStringLiteral("/list")).toString(),
         QJsonObject{}, kDepartments);
}

// The members of the place shown, a page at a time, or in a search the place's hits; at the first level
// the search across the address book.
void AddrBookMultiSelect::initMemberData()
{
    const QString text = searchText();
    // Invalidating has to come before the request below, which then joins the new round. A further
    // page for the same keyword keeps the round, so its predecessors stay valid. The keyword is
    // kept for showSearchAnswer(), which needs the text that was searched even if the field has
    // changed since.
    if (m_searchMode) {
        // A new keyword: the answers of the one searched before are of no use any more.
        if (text != m_searchKeyword)
            m_searches.invalidate();
        m_searchKeyword = text;
    }
    if (m_category == kEnterprise || m_category == kCompanyGroup) {
        requestDirectoryMembers(text);
    } else if (m_category == kPerson) {
        post(ServiceAddress::current().path(ServicePaths::contactPrivate).segment(SignedInUser::frequentGroupId()).path(QStringLiteral("/user/list")).toString(),
             pageBody(), kMembers, m_searchMode);
    } else if (m_category == kGroup) {
        requestGroupMembers(text);
    } else if (m_category.isEmpty()) {
        requestGlobalSearch(text);
    }
}

void AddrBookMultiSelect::requestDirectoryMembers(const QString& text)
{
    APP_LOG(LOG_INFO, QStringLiteral("departmentId: %1").arg(m_departmentId));
    // The top "0" lists no members of its own, so without a search text nothing is sent. A search
    // there turns "0" into "-1" for the moment, which keeps the department out of the address and
    // so covers the whole enterprise.
    if (m_departmentId == kTop) {
        if (!m_searchMode || text.isEmpty())
            return;
        m_departmentId = kNoDepartment;
    }
    // On levels 1 and 2 of the enterprise groups no member request is sent. The id is put back to
    // "0" before leaving, so the picker still stands at the top.
    if (m_category == kCompanyGroup && (m_enterpriseGroupLevel == 1 || m_enterpriseGroupLevel == 2)) {
        if (m_departmentId == kNoDepartment && m_searchMode)
            m_departmentId = kTop;
        return;
    }
    QStringList segments{m_enterpriseGroupId, m_enterpriseId};
    if (m_departmentId != kNoDepartment)
        segments << m_departmentId;
    const QString url = ServiceAddress::current().path(ServicePaths::contactUser).segments(segments).path(QStringLiteral("/list")).toString();
    // Back to the top once the address is built: "0" became "-1" above, the address went without a
    // department, and now it is "0" again. Doing this earlier would put "0" into the path.
    if (m_searchMode && m_departmentId == kNoDepartment)
        m_departmentId = kTop;
    post(url, pageBody(), kMembers, m_searchMode);
}

void AddrBookMultiSelect::requestGroupMembers(const QString& text)
{
    // Without a group there is nothing to list outside a search. A search takes "0" instead, which
    // goes into the path like a group's id.
    if (m_groupId.isEmpty()) {
        if (!m_searchMode)
            return;
        m_groupId = kTop;
    }
    // A search with a blank text and no particular group falls back to the list of groups.
    if (m_searchMode && text.isEmpty() && (m_groupId.isEmpty() || m_groupId == kTop)) {
        requestGroups();
        return;
    }
    post(ServiceAddress::current().path(ServicePaths::contactGroup).segment(m_groupId).path(QStringLiteral("/user/list")).toString(),
         pageBody(), kMembers, m_searchMode);
}

void AddrBookMultiSelect::requestGlobalSearch(const QString& text)
{
    // A blank text sends nothing and brings back page 0 of the stack; page 1 holds the results.
    if (text.isEmpty()) {
        ui->stackedWidget->setCurrentIndex(0);
        return;
    }
    ui->stackedWidget->setCurrentIndex(1);
    QJsonObject body{{QStringLiteral("keyword"), text}};
    // Modes 0, 1 and 2 leave ranges out of the search, the others send no excludeRange at all.
    // keepHitsOf() filters the answer by the same modes, so a change here needs a look there.
    if (m_mode == 0)
        body.insert(QStringLiteral("excludeRange"), QJsonArray{QStringLiteral("PRIVATE"), QStringLiteral("GROUP")});
    else if (m_mode == 1 || m_mode == 2)
        body.insert(QStringLiteral("excludeRange"), QJsonArray{QStringLiteral("GROUP")});
    post(ServiceAddress::api(ServicePaths::contactUserSearch), body, kGlobalSearch, m_searchMode);
}
