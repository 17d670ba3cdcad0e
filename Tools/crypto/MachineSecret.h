#pragma once

#include <QString>

// A short secret kept in the settings file enciphered under the key the stored login uses (bound to this
// machine's processor), as one token of URL-safe characters: "~" followed by unpadded Base64url. A
// check text enciphered with the secret tells a sealed token from a plain text that happens to look
// like one.
class MachineSecret
{
public:
    static QString seal(const QString& secret);
    // The secret of a sealed token; false (and `secret` untouched) for anything else, such as a token
    // sealed on another machine or a plain text written by an older client.
    static bool unseal(const QString& token, QString* secret);
};
