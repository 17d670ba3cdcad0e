#pragma once

#include <QString>

class LocalService;
class RecordedRequest;

// What the client's main window asks of the service: the uninstall page's address (a plain text answer),
// the user's meeting settings, the system configuration with the order page's address, and the two web
// pages it opens (the plan mall and the order management), which show their content only to a valid
// "token" in the query. Seeded sections: "uninstall" {"url"}, "userSetting", "sysConfig"; an empty
// address stands for this service's own page.
class ShellPaths
{
public:
    static void install(LocalService& service);
    // "https://<the Host the request named>" (this service as the client reached it).
    static QString ownOrigin(const RecordedRequest& request);
};
