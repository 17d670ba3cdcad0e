#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>

// The identity of one request: the owner's module and tag, a trace id, and two values carried along
// untouched. Travels by value through queued signals between the request's thread and the GUI thread.
struct RequestContext
{
    QString traceId; // a UUID text for contexts the request object makes; may be empty for a caller's own
    QString module;  // the owner's module name, empty for most owners
    QString tag;     // delivered back with the answer
    QDateTime time;
    QVariant data;

    // Registers the type for queued connections (done by the request object's constructor).
    static void registerMetaType();
};

// Ordered by module, tag and trace id; time and data take no part.
bool operator<(const RequestContext& left, const RequestContext& right);
bool operator==(const RequestContext& left, const RequestContext& right);
inline bool operator!=(const RequestContext& left, const RequestContext& right) { return !(left == right); }

Q_DECLARE_METATYPE(RequestContext)
