#pragma once

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

// The service's in-memory data, in named sections of JSON ("user": the built-in account's record in the
// login answer's form, "accounts": the other accounts' records by mobile number, "assist": the permission
// answer, "update": the offered client package; later paths add their own). Built-in defaults, merged
// with a seed file at start-up, changed by tests and handlers. Safe to use from the service's worker
// threads.
class SeedData
{
public:
    SeedData();

    static QJsonObject defaults();

    QJsonObject section(const QString& name) const;
    // The section with its revision, read together: the revision changes whenever the section does, so
    // that what is built from a section (a sorted list, an index) can be kept until then.
    QJsonObject section(const QString& name, quint64* revision) const;
    void setSection(const QString& name, const QJsonObject& value);
    // Each section of `seed` is merged into the section of the same name, member by member.
    void merge(const QJsonObject& seed);
    bool mergeFile(const QString& path, QString* error = nullptr);

    // Accounts by mobile number: the built-in "user" is the account of its "account" number; the others
    // live in "accounts" (seeded: 13900000002).
    bool hasAccount(const QString& mobile) const;
    // The account's record in the login answer's form; empty when there is no such account.
    QJsonObject accountRecord(const QString& mobile) const;
    // A new account for a number that has none (ids of its own, "isNewRegisteredUser" true); returns its
    // record, or the existing one's.
    QJsonObject createAccount(const QString& mobile);
    // The account's record carrying a freshly issued token bound to it: the answer of a login. A login
    // withdraws the account's pending cancellation.
    QJsonObject loginAnswer(const QString& mobile);
    // Marks the account for cancellation at `cancelAtMs` (section "unsubscribe": number -> {"requestedAt",
    // "cancelAt"}, both ms since 1970).
    void markForCancellation(const QString& mobile, qint64 requestedAtMs, qint64 cancelAtMs);
    // Sets `fields` in the record of the account `mobile` (built-in or other); false when there is none.
    bool updateAccount(const QString& mobile, const QJsonObject& fields);
    // The number of the account whose bound "email" is `email`, compared without case; empty when none.
    QString accountOfEmail(const QString& email) const;
    // The record of the account (built-in or other) whose IM identity is `imUserId`: its "imUserId", or
    // its "userId" when that is empty. Empty when no account has it.
    QJsonObject imAccount(const QString& imUserId) const;

    // Access tokens: the user's "accessToken" is valid, and so is every issued one until revoked. Each
    // token belongs to one account (the built-in user when issued without a number).
    bool isValidToken(const QString& token) const;
    QString issueToken(const QString& mobile = QString());
    void revokeToken(const QString& token);
    // Why a token stopped being valid, as the service's refusal tells it: it ran out, or its account
    // was signed in elsewhere and the session taken over. A token that never was valid has no reason.
    enum class TokenEnd { None, Expired, TakenElsewhere };
    void endToken(const QString& token, TokenEnd why);
    TokenEnd tokenEnd(const QString& token) const;
    // The number of the token's account; empty for an unknown token.
    QString accountOfToken(const QString& token) const;
    // The record of the token's account, with the token as its "accessToken"; the built-in user's record
    // for a token of no account (with tokens not required).
    QJsonObject recordForToken(const QString& token) const;
    // A seeded meeting of the "meetings" section (see SeedMeetings) by its number; empty when unknown.
    QJsonObject meeting(const QString& conferenceId) const;

    // With tokens not required, every request counts as signed in.
    void setTokenRequired(bool required);
    bool tokenRequired() const;

    // What a user changed, to be kept from one start of the service to the next: from
    // keepChanges() on, the sections changed since (whole), every token with its account and the next
    // new account's id, as {"format": 1, "sections": {...}, "tokens": {token: number}, "nextUserId": n}.
    // Sections never changed are left out, so that they are seeded afresh (meeting times follow the
    // start). `listener` is called after every change, on the thread that made it, without a lock held.
    void keepChanges(std::function<void()> listener);
    QJsonObject keptState() const;
    // Puts a kept state over the data (its sections replace the seeded ones and count as changed).
    // False, with the data untouched, when `state` is not of that form.
    bool restore(const QJsonObject& state, QString* error = nullptr);

private:
    // Marks `sections` changed and tells the listener, once changes are kept; called without the lock.
    void changed(const QStringList& sections = {});
    // Gives `name` a new revision; called with the lock held whenever data_ changes in it.
    void touchLocked(const QString& name);
    void addUserToken();
    QString builtInNumber() const;
    QJsonObject recordLocked(const QString& mobile) const;

    mutable std::mutex mutex_;
    QJsonObject data_;
    QHash<QString, QString> tokens_; // token -> account number
    QHash<QString, TokenEnd> endedTokens_;
    int nextUserId_ = 20001;
    bool tokenRequired_ = true;
    bool keeping_ = false;
    QSet<QString> changedSections_;
    QHash<QString, quint64> revisions_; // section -> revision of its last change (0: as built in)
    quint64 lastRevision_ = 0;
    std::function<void()> listener_;
};
