#pragma once

#include "RequestTestService.h"
#include "TestEnv.h"

// The installation of a login test: the local service's values and the report channel's signing
// values, so that the login and latency reports go out as in a real installation.
inline void writeLoginInstallation(const RequestTestService& env)
{
    TestEnv::writeInstallation({{QStringLiteral("service/ca_bundle"), env.service.caFile()},
                                {QStringLiteral("service/rsa_public_key"), QString::fromLatin1(env.service.publicKeyLine())},
                                {QStringLiteral("service/web_origin"), env.service.baseUrl()},
                                {QStringLiteral("report/app_id"), QStringLiteral("tessaly-test-app")},
                                {QStringLiteral("report/signing_key"), QStringLiteral("report-signing-key-for-tests")},
                                {QStringLiteral("probe/app_code"), QStringLiteral("probe-test")}});
}
