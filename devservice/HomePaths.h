#pragma once

#include <QString>

class LocalService;

// What the client's home page asks of the service: the help documents' addresses ("/middle/sys/env/document"
// {"faq", "userManual"}, pages of this service unless seeded in section "document") and the web-management
// portal ("/portal/", also the seminar portal), which logs in with a nonce of "/middle/meeting/getPortalRefNonce" exactly once.
// The nonces carry "+", "/" and "=", so a client that does not encode them is caught.
class HomePaths
{
public:
    static void install(LocalService& service);
    // Once the port is known: a permission answer without "webPortal" names this service's portal.
    static void nameOwnPortal(LocalService& service);

    static const QString kFaqPage;     // "/help/faq"
    static const QString kManualPage;  // "/help/manual"
    static const QString kPortalPage;  // "/portal/"
};
