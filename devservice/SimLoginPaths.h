#pragma once

class LocalService;

// SIM one-tap login: "/middle/auth/sim/auth/token" hands out a temporary token bound to the number and
// the device and "sends" the login request to the phone; "/middle/auth/sim/login" answers {} until the
// phone has confirmed, then once the account's record with a fresh access token; a refusal or the end of
// the request's lifetime (120 s unless set) fails it. On this machine the service plays the phone: control
// paths "/local/sim/confirm", "/local/sim/refuse" (body {"mobile": number or "last"}) and "/local/sim/list",
// and the console words sim-confirm, sim-refuse, sim-list and sim-lifetime. Also serves the operator's
// help page "/simpub/simquick/" that the installation it writes points the client at.
class SimLoginPaths
{
public:
    static void install(LocalService& service);
};
