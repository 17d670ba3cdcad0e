/*
 * Holds the steps that several meeting lists share, from turning answers into rows to opening an
 * ended meeting's detail. The row index is the common thread: rows() stores it with each row, and
 * ended() uses it to find the record and to write a changed favourite back. requestEndedDetail()
 * and showEndedDetail() form a pair, joined by the key carried in the request's options.
 */
#include "Meet/MeetingLists.h"

#include "Meet/DetailEnd.h"
#include "Meet/ItemDate.h"
#include "Meet/ItemEnd.h"
#include "Meet/MeetTools.h"
#include "Model/MeetingDetailReply.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/widgets/DropEditor.h"
#include "Tools/widgets/NumberLineEdit.h"
#include "Tools/widgets/QBkgPushButton.h"

const QSize MeetingLists::kRowSize(200, 90);
const QString MeetingLists::kDetailTag = QStringLiteral("DETAIL");

namespace {
const QString kEndedDetailPath = ServicePaths::historyDetail;
// The key a detail was asked for travels with its request.
const QString kEndedDetailKey = QStringLiteral("confUUID");
} // namespace

// The hook keeps a plain pointer to `records`, which must therefore outlive it. The list is held
// by QPointer, so once it is destroyed the hook returns no rows and leaves the records untouched.
ListPage::RowsHook MeetingLists::rows(QList<MeetingListItem>& records, DayList* list, std::function<int(const MeetingListItem&)> kindOf)
{
    QList<MeetingListItem>* kept = &records;
    QPointer<DayList> texts = list;
    return [kept, texts, kindOf](const QJsonArray& data) {
        return texts ? MeetTools::dayRows(data, *kept, texts->rowTexts(), kRowSize, kindOf) : QVector<DayList::Row>();
    };
}

DayList::HeaderMaker MeetingLists::headers(bool ended, const QString& name)
{
    return [ended, name](const QDate& day) {
        auto* header = new ItemDate(day, ended);
        header->setObjectName(name);
        return header;
    };
}

ItemEnd* MeetingLists::ended(QList<MeetingListItem>& records, const QListWidgetItem* item, const std::function<ItemEnd*()>& make)
{
    // Checked before make() runs, so an item without a record creates no widget.
    const MeetingListItem* record = ListPage::recordOf(records, item);
    if (!record)
        return nullptr;
    const int index = item->data(DayList::PayloadRole).toInt();
    ItemEnd* row = make();
    row->setData(*record);
    row->setCursor(Qt::PointingHandCursor);
    row->setObjectName(record->conferenceId);
    QList<MeetingListItem>* kept = &records;
    // The row is also the context object, so the connection ends with it. The lambda keeps the
    // index and not the record pointer, and checks it because the list may have become shorter
    // since the row was made.
    QObject::connect(row, &ItemEnd::collectChanged, row, [kept, index](bool collected) {
        if (index < kept->size())
            (*kept)[index].isCollect = collected;
    });
    return row;
}

void MeetingLists::requestEndedDetail(ListPage& list, const QString& key)
{
    const QJsonObject body{{kEndedDetailKey, key}, {QStringLiteral("page"), 1}, {QStringLiteral("pageSize"), 5}};
    // The key is sent twice: in the body for the service, and in the options so that
    // showEndedDetail() can read it back with the answer.
    list.requestDetail({kEndedDetailPath, kDetailTag, body}, RequestOptions().jsonAnswer().set(kEndedDetailKey, key));
}

void MeetingLists::showEndedDetail(DetailEnd* panel, const HttpAnswer& answer)
{
    // A null panel is allowed; the answer is then ignored.
    if (panel)
        panel->setData(QSharedPointer<MeetingDetailReply>::create(answer.json()), answer.options().value(kEndedDetailKey).toString());
}

void MeetingLists::setUpSearch(DropEditor* box, const QString& placeholder)
{
    box->leftIconButton()->setImage(QStringLiteral(":/res/main/meet/meet_plan/search.png"));
    box->setDelayedTextSignal(true);
    box->setPlaceholderText(placeholder);
    box->setRemoveEnabled(true);
    box->setTextPadding(0);
    box->setLeftIconVisible(true);
    box->lineEdit()->setMaxLength(128);
}
