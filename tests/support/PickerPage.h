#pragma once

#include "Book/AddrBookMultiSelect.h"
#include "Book/AddrBookSelectItemContact.h"
#include "Tools/list/MListWidget.h"
#include "Tools/net/RequestOptions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// One page of members handed to the contact picker as the service answers it, for the place the picker
// shows now, and the rows it lists for them.
namespace PickerPage {

// A member of a company with a desktop client; `invitable` is the service's "isInvite".
inline QJsonObject member(const QString& userId, bool invitable)
{
    return {{"userId", userId},
            {"userName", QStringLiteral("成员") + userId},
            {"mobile", QStringLiteral("137000") + userId.right(5)},
            {"corpId", "corp-1"},
            {"isInvite", invitable},
            {"businessTypes", QJsonArray{"DESKTOP_CLIENT"}}};
}

inline void show(AddrBookMultiSelect* picker, const QJsonArray& members)
{
    const QJsonObject page{{"page", 1}, {"pageSize", 50}, {"total", members.size()}, {"results", members}};
    picker->handleHttpResponse(0, QJsonDocument(page).toJson(), QStringLiteral("MEMBERS"),
                               {{RequestOption::Carried, picker->navigationStep()}});
}

// The row listed for `userId`, or null.
inline AddrBookSelectItemContact* row(AddrBookMultiSelect* picker, const QString& userId)
{
    MListWidget* list = picker->listWidget();
    for (int i = 0; i < list->count(); ++i) {
        auto* row = qobject_cast<AddrBookSelectItemContact*>(list->itemWidget(list->item(i)));
        if (row && row->userId() == userId)
            return row;
    }
    return nullptr;
}

} // namespace PickerPage
