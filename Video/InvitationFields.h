#pragma once

#include <QString>

#include <optional>

// What a copied text says about a meeting: the number to ask about and join, the password of the last
// password line, the random value of a share link and whether the last password line was a seminar one.
// Each text field is absent or present; a present one may be empty. Pure text handling, any thread.
struct InvitationFields
{
    std::optional<QString> meetingNumber;
    std::optional<QString> password;
    std::optional<QString> random;
    bool seminar = false;

    bool operator==(const InvitationFields& o) const
    {
        return meetingNumber == o.meetingNumber && password == o.password && random == o.random && seminar == o.seminar;
    }

    // Reads an invitation text of this client (Chinese or English labels), a bare share link of `origin`
    // (the service's web origin, no trailing "/") or a bare meeting number. A meeting number is taken
    // only when it is ASCII digits (or empty); links count only when they lie under `origin`, and an
    // empty origin recognises no link. `lineCount` (may be null) gets the number of lines read.
    static InvitationFields fromText(const QString& text, const QString& origin, int* lineCount = nullptr);

    // The secret that goes with the number: the random value when it is there and not empty, else the
    // password when there is one, else absent. An empty random value never hides a password the text
    // carried (the join would ask for it again).
    std::optional<QString> joinSecret() const;
    bool usesRandom() const { return random && !random->isEmpty(); }
};
