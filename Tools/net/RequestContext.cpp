#include "Tools/net/RequestContext.h"

#include <tuple>

void RequestContext::registerMetaType()
{
    qRegisterMetaType<RequestContext>("RequestContext");
}

bool operator<(const RequestContext& left, const RequestContext& right)
{
    return std::tie(left.module, left.tag, left.traceId) < std::tie(right.module, right.tag, right.traceId);
}

bool operator==(const RequestContext& left, const RequestContext& right)
{
    return left.module == right.module && left.tag == right.tag && left.traceId == right.traceId;
}
