#pragma once

class LocalService;

// The legal texts the login window links to ("/license", "/privacy", "/auth", "/minorsPrivacy"), and the
// auto-renewal agreement of the account cancellation ("/auto-renew-agreement"), as small HTML pages; a
// "?xlocation=GRAY" query gets the same page.
class LegalPages
{
public:
    static void install(LocalService& service);
};
