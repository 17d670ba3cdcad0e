#pragma once

#include <QByteArray>

class LocalService;

// The AI assistant's page "/ai-assistant": deciphers "userId" (AES-128-CBC, Base64) with the assistant's
// key and IV, checks "authorization" against the service's tokens and that the token is that user's, and
// shows the user with a button that calls the client bridge's "close" (and two near-misses for tests).
// 400 for a user id that does not decipher, 401 for an unknown token, 403 for another user's token.
class AiAssistantPaths
{
public:
    static void install(LocalService& service);
    // The key and IV the client's installation uses ("ai/user_key", "ai/user_iv"); 16 bytes each.
    static void setCipher(const QByteArray& key, const QByteArray& iv);
    static QByteArray defaultKey();
    static QByteArray defaultIv();
};
