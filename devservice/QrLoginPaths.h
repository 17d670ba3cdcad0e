#pragma once

class LocalService;

// Login by QR code: the client's "/middle/auth/v2/qr/scan/getQrCode" and ".../getQrStatus", and the
// phone's side for one machine: control paths under "/local/qr/" and the console words "qr-scan",
// "qr-confirm", "qr-cancel", "qr-expire", "qr-list".
class QrLoginPaths
{
public:
    static void install(LocalService& service);
};
