#pragma once

#include <QStringList>

class RecordedRequest;

// The service's look at the identifying headers that every API request of the client carries (language,
// content type, trace id, client kind and version, system, and the bearer token or the wrapped account;
// on the signed report paths, the report signature in place of the bearer token),
// and at the smaller set of a multipart upload. Requests without any of them (reachability probes,
// downloads) are not API requests and are not checked.
class HeaderCheck
{
public:
    // One text per missing or malformed header; empty when the request is fine or not an API request.
    static QStringList problems(const RecordedRequest& request);
};
