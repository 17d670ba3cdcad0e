/*
 * Runs a paged list and its detail panel: it posts requests, routes the answers and switches
 * between the rows and the empty view. send() marks its load and tag in an option map that returns
 * with the answer; the list route checks both through isCurrent and hands a current answer to
 * take(), which books it in the pager and appends the rows. Detail requests run beside this under
 * a stamp of their own. attach() has to come first, since send() and requestDetail() do nothing
 * without the request object.
 */
#include "Tools/list/ListPage.h"

#include "QsLog/Logger.h"
#include "Tools/list/ScrollBarStyle.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/widgets/SidePanel.h"

#include <QStackedWidget>

const QString ListPage::kTagKey = QStringLiteral("_list_tag_");

ListPage::ListPage(const QString& name, int pageSize)
    : m_answers(name), m_pager(pageSize), m_detailAnswers(QStringLiteral("_%1_detail_").arg(name.toLower()))
{
}

ListPage::~ListPage()
{
    // The list holds a bare pointer to m_pager and may outlive this page.
    if (m_list)
        m_list->setPager(nullptr);
}

void ListPage::attach(DayList* list, HttpRequrest* request, QStackedWidget* stack, QWidget* rowsPage, QWidget* emptyPage)
{
    m_list = list;
    m_request = request;
    m_stack = stack;
    m_rowsPage = rowsPage;
    m_emptyPage = emptyPage;
    list->setPager(&m_pager);
    list->setFocusPolicy(Qt::NoFocus);
    ScrollBarStyle::apply(list);
}

bool ListPage::dispatch(int code, const QByteArray& body, const QString& tag, const QVariantMap& options) const
{
    return m_answers.dispatch(code, body, tag, options);
}

AnswerRoutes::Route& ListPage::routeList(const QString& staleWords, Handler answered, Handler listed, Handler failed)
{
    // `answered` also sees an answer that take() then drops; `listed` runs after the rows are in.
    auto list = [this, answered, listed](const HttpAnswer& answer) {
        if (answered)
            answered(answer);
        if (take(answer) && listed)
            listed(answer);
    };
    return m_answers.otherwise(list)
        .currentWhen([this](const QVariantMap& options) { return isCurrent(options); })
        .whenStale([this, staleWords](const HttpAnswer& answer) {
            APP_LOG(LOG_INFO, QStringLiteral("%1 (tag %2, load %3, current %4)")
                                  .arg(staleWords, answer.tag(), answer.options().value(ListPager::kGenerationKey).toString())
                                  .arg(m_pager.generation()));
        })
        .onFailure([this, failed](const HttpAnswer& answer) {
            m_pager.fail();
            if (failed)
                failed(answer);
        });
}

bool ListPage::isCurrent(const QVariantMap& options) const
{
    return m_pager.isCurrent(options) && (!m_currentTag || options.value(kTagKey).toString() == m_currentTag());
}

void ListPage::restart()
{
    m_pager.restart();
    if (m_list)
        m_list->clear();
}

void ListPage::send(bool nextPage, const RequestOptions& options)
{
    if (!m_request || !m_requestHook)
        return;
    Request request = m_requestHook(nextPage);
    // The option map comes back with the answer and tells its load apart.
    QVariantMap* option = options.release();
    m_pager.begin(*option);
    option->insert(kTagKey, request.tag);
    // Inserted after the hook ran, so these two replace values it may have put under the same
    // keys.
    request.body.insert(QStringLiteral("page"), m_pager.page());
    request.body.insert(QStringLiteral("pageSize"), m_pager.pageSize());
    m_request->post(ServiceAddress::api(request.path), request.body, request.tag, option);
}

bool ListPage::sendNext(const RequestOptions& options)
{
    if (!m_pager.canLoadMore())
        return false;
    send(true, options);
    return true;
}

bool ListPage::take(const HttpAnswer& answer)
{
    const QJsonObject& json = answer.json();
    const int total = json.value(QStringLiteral("total")).toInt();
    // A row removed on the service whose answer has not come yet: the page is asked again then.
    if (m_removable && m_pager.outran(total)) {
        APP_LOG(LOG_INFO, QStringLiteral("favourites answer ahead of a removal dropped (total %1, listed %2)").arg(total).arg(m_pager.rows()));
        return false;
    }
    if (m_followPageSize)
        m_pager.setPageSize(json.value(QStringLiteral("pageSize")).toInt());
    // Comes before the rows are appended, because DayList::askIfShort stays silent for a hidden
    // list.
    showRows(total != 0);
    // Rows beyond "total" are not the list's; after a removal the page starts with rows that are
    // listed already.
    const QJsonArray data = answer.dataArray();
    QJsonArray taken;
    // With 38 rows listed, a total of 45, a skip of 2 and 20 records, indices 2 to 8 are taken: 7
    // rows, which makes 45.
    for (int i = m_pager.skip(); i < data.size() && m_pager.rows() + taken.size() < total; ++i)
        taken.append(data.at(i));
    // Must come before appendRows, which may emit moreWanted at once: the pager has to know this
    // page by then. An answer without "page" counts as the pager's current page.
    m_pager.accept(json.value(QStringLiteral("page")).toInt(m_pager.page()), taken.size(), total);
    if (m_list && m_rowsHook)
        m_list->appendRows(m_rowsHook(taken));
    showEmptyIfNoRows();
    return true;
}

bool ListPage::removeRow(int row)
{
    if (!m_list || row < 0 || row >= m_list->count() || m_list->isHeader(row))
        return false;
    // The list puts off its own question to a later turn of the event loop, so removed() below is
    // booked before it.
    m_list->removeRow(row);
    // The page request out, if any, was asked before the service dropped the row.
    const bool askAgain = m_pager.removed();
    showEmptyIfNoRows();
    return askAgain;
}

// Switches to the empty view but not back to the rows; take() does that.
void ListPage::showEmptyIfNoRows()
{
    if (m_pager.total() == 0 || (m_list && m_list->count() == 0))
        showRows(false);
}

void ListPage::showRows(bool rows)
{
    QWidget* shown = rows ? m_rowsPage.data() : m_emptyPage.data();
    if (m_stack && shown)
        m_stack->setCurrentWidget(shown);
}

SidePanel* ListPage::setDetailPanel(QWidget* panel, QWidget* host, int width)
{
    m_detail = panel;
    m_detailPlace = new SidePanel(panel, host, width);
    return m_detailPlace;
}

AnswerRoutes::Route& ListPage::routeDetail(const QString& tag, Handler shown, const QString& staleLine)
{
    return m_answers.on(tag, std::move(shown)).currentBy(m_detailAnswers).whenStale([staleLine](const HttpAnswer&) {
        APP_LOG(LOG_INFO, staleLine);
    });
}

void ListPage::requestDetail(const Request& request, const RequestOptions& options)
{
    if (!m_request)
        return;
    if (m_detailPlace)
        m_detailPlace->place();
    QVariantMap* option = options.release();
    // closeDetail() invalidates this stamp, so an answer that comes after the closing takes the
    // stale branch of routeDetail.
    m_detailAnswers.stamp(*option);
    m_request->post(ServiceAddress::api(request.path), request.body, request.tag, option);
}

// Unlike closeDetail(), leaves the stamp of a request under way valid.
void ListPage::hideDetail()
{
    if (m_detail && m_detail->isVisible())
        m_detail->hide();
}

void ListPage::deselect()
{
    if (m_list && m_list->count() > 0 && m_list->currentItem())
        m_list->setCurrentItem(nullptr);
}

void ListPage::closeDetail()
{
    m_detailAnswers.invalidate();
    if (m_detail)
        m_detail->hide();
}

// The panel is hidden even when the click hits a header or nothing, for which -1 comes back.
// Otherwise the result is the payload as a number, 0 if it does not convert.
int ListPage::clickedRow(QListWidgetItem* item, int kind)
{
    hideDetail();
    if (!item)
        return -1;
    const int itemKind = item->data(DayList::KindRole).toInt();
    if (itemKind == DayList::HeaderKind || (kind != AnyRow && itemKind != kind))
        return -1;
    return item->data(DayList::PayloadRole).toInt();
}
