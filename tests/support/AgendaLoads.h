#pragma once

#include "LocalService.h"
#include "Main/Tessaly.h"
#include "Meet/MeetPlan.h"
#include "Meet/MeetSchedule.h"

#include <QJsonObject>
#include <QPointer>

// The agenda's reloads from the moment this is made, as the page and the local service see them. Each
// reload starts the agenda's list afresh (a new generation of its pager, at once) and asks the service
// for page 1 of the meeting list without a search key. The meeting page's pending-meeting check asks the
// same path for one meeting and is not the agenda's.
class AgendaLoads
{
public:
    AgendaLoads(const LocalService& service, Tessaly* home)
        : m_service(service), m_home(home), m_generation(generation()), m_requests(allRequests())
    {
    }

    // Reloads the page started since (the agenda made since starts at none).
    int reloads() const { return generation() - m_generation; }
    // The agenda's list requests the service received since.
    int requests() const { return allRequests() - m_requests; }

private:
    int generation() const
    {
        MeetSchedule* agenda = m_home ? m_home->agendaPage() : nullptr;
        return agenda ? agenda->plan()->pager().generation() : 0;
    }

    int allRequests() const
    {
        int n = 0;
        for (const RecordedRequest& r : m_service.requests(QStringLiteral("/middle/meeting/list"))) {
            const QJsonObject body = r.json();
            n += body.value(QStringLiteral("page")).toInt() == 1 &&
                 body.value(QStringLiteral("pageSize")).toInt() != 1 && !body.contains(QStringLiteral("searchKey"));
        }
        return n;
    }

    const LocalService& m_service;
    QPointer<Tessaly> m_home;
    int m_generation;
    int m_requests;
};
