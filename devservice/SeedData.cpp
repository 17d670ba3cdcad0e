/*
 * Keeps the service's accounts, tokens and other JSON sections in memory and hands out copies of
 * them to concurrent callers. One non-recursive mutex guards all of this state. Writers that
 * report a change release the lock first and then call changed(), which locks again and runs the
 * listener; methods built on other public ones, such as loginAnswer(), hold no lock of their own
 * for the same reason. Once the object is shared, recordLocked(), builtInNumber(), touchLocked()
 * and addUserToken() rely on the caller's lock. For state that outlives a run, keepChanges()
 * starts the recording, keptState() takes the snapshot and restore() puts it back.
 */
#include "SeedData.h"

#include "ContactSeed.h"
#include "SeedAccounts.h"
#include "SeedMeetings.h"
#include "ServiceCrypto.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

SeedData::SeedData()
    : data_(defaults())
{
    // No lock is needed, as no other thread can know the object yet. Without this call
    // isValidToken() would refuse the tokens of the default records until the next setSection(),
    // merge() or restore().
    addUserToken();
}

// Builds the sections afresh and touches no member. The order matters near the end: the second
// account is a copy of the built-in one with its overrides applied, and addKinds() then copies
// that finished record, so the seeded kinds start from a personal account and not from the
// enterprise one.
QJsonObject SeedData::defaults()
{
    const QJsonObject user{
        {QStringLiteral("accessToken"), QStringLiteral("local-access-token-10001")},
        {QStringLiteral("userId"), QStringLiteral("10001")},
        {QStringLiteral("username"), QStringLiteral("本地测试用户")},
        {QStringLiteral("account"), QStringLiteral("13800000001")},
        {QStringLiteral("email"), QStringLiteral("tester@example.invalid")},
        {QStringLiteral("enterpriseId"), QStringLiteral("E1001")},
        {QStringLiteral("enterpriseName"), QStringLiteral("本地测试企业")},
        {QStringLiteral("departmentId"), QStringLiteral("D1001")},
        {QStringLiteral("departmentName"), QStringLiteral("研发部")},
        {QStringLiteral("roleDesc"), QStringLiteral("成员")},
        {QStringLiteral("changePassword"), false},
        {QStringLiteral("canAudioTrans"), true},
        {QStringLiteral("canLivePermission"), true},
        {QStringLiteral("xlocation"), QStringLiteral("local")},
        {QStringLiteral("imAppId"), QStringLiteral("1400000001")},
        {QStringLiteral("imUserId"), QStringLiteral("10001")},
        {QStringLiteral("imUserSig"), QStringLiteral("local-im-signature")},
        {QStringLiteral("userSig"), QStringLiteral("local-user-signature")},
        {QStringLiteral("sigExpireTime"), QStringLiteral("4102444800")},
        {QStringLiteral("nonce"), QStringLiteral("local-login-nonce")},
        {QStringLiteral("corpId"), QStringLiteral("C1001")},
        {QStringLiteral("trialFlag"), 0},
        {QStringLiteral("businessType"), QStringLiteral("ENTERPRISE")},
        {QStringLiteral("businessTypes"), QJsonArray{QStringLiteral("ENTERPRISE")}},
        {QStringLiteral("isNewRegisteredUser"), false},
        {QStringLiteral("sdkMeetingData"), QJsonObject{{QStringLiteral("apiDomain"), QString()},
                                                      {QStringLiteral("sdkDomain"), QString()},
                                                      {QStringLiteral("globalGuaranteedIp"), QString()},
                                                      {QStringLiteral("confCtrlAddress"), QString()}}},
        {QStringLiteral("versionInfo"), QJsonObject{{QStringLiteral("version"), QStringLiteral("2.4.2")},
                                                    {QStringLiteral("versionDescription"), QString()},
                                                    {QStringLiteral("url"), QString()},
                                                    {QStringLiteral("appCode"), 2},
                                                    {QStringLiteral("md5"), QString()}}},
    };
    QJsonObject userFunction;
    // The names go into the answer exactly as spelled here, so "cansubtitleRecord" is part of the
    // data and another spelling would be another key.
    for (const char* flag : {"canCrossPlatform", "canVolteCall", "canCoHosting", "canWaitingRoom", "canAudioNoiseReduction",
                             "canEnterpriseContacts", "canFrequentContacts", "canGroupContacts", "canMeetingToolkit",
                             "canScreenSharing", "canWatermark", "canWebinar", "canLiveBroadcast", "canMeetingRecords",
                             "canMeetingStats", "canLocalRecording", "canCloudRecording", "subtitlePermission",
                             "cansubtitleRecord", "showAutoRecording", "showAiAssistant", "supportWaitingRoom"})
        userFunction.insert(QLatin1String(flag), true);
    userFunction.insert(QStringLiteral("scanTakeAway"), false);
    userFunction.insert(QStringLiteral("allowGustFirst"), false);
    userFunction.insert(QStringLiteral("meetingDuration"), 1440);
    userFunction.insert(QStringLiteral("gustPwd"), QStringLiteral("123456"));
    userFunction.insert(QStringLiteral("callInRestriction"), 0);
    const QJsonObject assist{
        {QStringLiteral("userFunction"), userFunction},
        {QStringLiteral("personalMeetingId"), QStringLiteral("9001000100")},
        {QStringLiteral("meetingRoomId"), QStringLiteral("R10001")},
        {QStringLiteral("webPortal"), QString()},
        {QStringLiteral("iotInfo"), QJsonObject{{QStringLiteral("endTime"), QStringLiteral("2099-12-31 23:59:59")},
                                                {QStringLiteral("expiringPop"), false},
                                                {QStringLiteral("expirePop"), false}}},
    };
    // The client's own version, so the default answer is "up to date".
    const QJsonObject update{
        {QStringLiteral("version"), QStringLiteral("2.4.2")},
        {QStringLiteral("versionDescription"), QString()},
        {QStringLiteral("url"), QString()},
        {QStringLiteral("appCode"), 2},
        {QStringLiteral("md5"), QString()},
    };
    // A second account, so that logins can be told apart.
    QJsonObject second = user;
    // Fields not listed keep the built-in user's value, for example "corpId" and "roleDesc".
    // Whatever must be unique to an account has to be listed: with a shared "accessToken",
    // addUserToken() would bind that one token to the last account it visits.
    const QList<QPair<QString, QJsonValue>> secondValues{
        {QStringLiteral("accessToken"), QStringLiteral("local-access-token-10002")},
        {QStringLiteral("userId"), QStringLiteral("10002")},
        {QStringLiteral("username"), QStringLiteral("第二测试用户")},
        {QStringLiteral("account"), QStringLiteral("13900000002")},
        // No mailbox bound: the account windows bind one.
        {QStringLiteral("email"), QString()},
        {QStringLiteral("imUserId"), QStringLiteral("10002")},
        {QStringLiteral("imUserSig"), QStringLiteral("local-im-signature-10002")},
        {QStringLiteral("userSig"), QStringLiteral("local-user-signature-10002")},
        {QStringLiteral("nonce"), QStringLiteral("local-login-nonce-10002")},
        {QStringLiteral("trialFlag"), 1},
        {QStringLiteral("enterpriseId"), QString()},
        {QStringLiteral("enterpriseName"), QString()},
        {QStringLiteral("departmentId"), QString()},
        {QStringLiteral("departmentName"), QString()},
        {QStringLiteral("businessType"), QStringLiteral("PERSONAL")},
        {QStringLiteral("businessTypes"), QJsonArray{QStringLiteral("PERSONAL")}},
    };
    for (const auto& value : secondValues)
        second.insert(value.first, value.second);
    QJsonObject accounts{{QStringLiteral("13900000002"), second}};
    SeedAccounts::addKinds(second, accounts);
    return {{QStringLiteral("user"), user},
            {QStringLiteral("accounts"), accounts},
            {QStringLiteral("assist"), assist},
            {QStringLiteral("update"), update},
            {QStringLiteral("meetings"), SeedMeetings::defaults()},
            {QStringLiteral("contacts"), ContactSeed::defaults()},
            {QStringLiteral("autoRenew"), SeedAccounts::autoRenew()},
            {QStringLiteral("planEnds"), SeedAccounts::planEnds()}};
}

QJsonObject SeedData::section(const QString& name) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return data_.value(name).toObject();
}

// Value and revision come from one locked read, so new content is not paired with an old number. A
// section that was never touched gives 0. `revision` is written without a check and must point to
// a variable.
QJsonObject SeedData::section(const QString& name, quint64* revision) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    *revision = revisions_.value(name);
    return data_.value(name).toObject();
}

// One counter serves all sections: if "contacts" changes first it gets 1, "meetings" then gets 2,
// and a second change of "contacts" gives it 3 while "meetings" stays at 2.
void SeedData::touchLocked(const QString& name)
{
    revisions_.insert(name, ++lastRevision_);
}

void SeedData::setSection(const QString& name, const QJsonObject& value)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        data_.insert(name, value);
        touchLocked(name);
        addUserToken();
    }
    changed({name});
}

// Goes one level deep only. A seed of {"assist": {"iotInfo": {"endTime": ...}}} keeps the other
// members of "assist" but loses "expiringPop" and "expirePop" inside "iotInfo". In the same way an
// entry for "accounts" has to be a complete record, not just the fields that differ.
void SeedData::merge(const QJsonObject& seed)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = seed.begin(); it != seed.end(); ++it) {
            touchLocked(it.key());
            // Members can be combined only when both sides are objects. A section that does not
            // exist yet reads as undefined and takes this path too, which is how a seed adds new
            // sections.
            if (!it.value().isObject() || !data_.value(it.key()).isObject()) {
                data_.insert(it.key(), it.value());
                continue;
            }
            QJsonObject merged = data_.value(it.key()).toObject();
            const QJsonObject add = it.value().toObject();
            for (auto m = add.begin(); m != add.end(); ++m)
                merged.insert(m.key(), m.value());
            data_.insert(it.key(), merged);
        }
        addUserToken();
    }
    changed(seed.keys());
}

// Leaves the data as it was unless the whole file parses to a JSON object; an empty file or a
// top-level array is refused as well. The merge comes after that check, so a broken file is not
// half applied.
bool SeedData::mergeFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!doc.isObject()) {
        if (error)
            *error = QStringLiteral("%1 is not a JSON object: %2").arg(path, parseError.errorString());
        return false;
    }
    merge(doc.object());
    return true;
}

// Read from the data and not held as a constant, because a seed file or updateAccount() can give
// the built-in user another number.
QString SeedData::builtInNumber() const
{
    return data_.value(QStringLiteral("user")).toObject().value(QStringLiteral("account")).toString();
}

// The built-in number is tested first, so an entry under the same number in "accounts" is not seen
// through this lookup. An unknown number and a record that is an empty object give the same empty
// result, which callers read as "no such account".
QJsonObject SeedData::recordLocked(const QString& mobile) const
{
    if (mobile.isEmpty())
        return {};
    if (mobile == builtInNumber())
        return data_.value(QStringLiteral("user")).toObject();
    return data_.value(QStringLiteral("accounts")).toObject().value(mobile).toObject();
}

bool SeedData::hasAccount(const QString& mobile) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return !recordLocked(mobile).isEmpty();
}

QJsonObject SeedData::accountRecord(const QString& mobile) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return recordLocked(mobile);
}

// Lookup and insertion happen under one lock, so two simultaneous calls for the same number make a
// single account and the later one gets the existing record. An empty number gives an empty record
// and creates nothing.
QJsonObject SeedData::createAccount(const QString& mobile)
{
    std::unique_lock<std::mutex> lock(mutex_);
    const QJsonObject existing = recordLocked(mobile);
    if (!existing.isEmpty() || mobile.isEmpty())
        return existing;
    // A personal account made from the built-in record, with identities of its own.
    QJsonObject record = data_.value(QStringLiteral("user")).toObject();
    // The counter goes up with each new account, and keptState() and restore() carry it over, so
    // that ids handed out before a restart are not used again.
    const QString id = QString::number(nextUserId_++);
    record.insert(QStringLiteral("userId"), id);
    record.insert(QStringLiteral("imUserId"), id);
    record.insert(QStringLiteral("account"), mobile);
    record.insert(QStringLiteral("username"), QStringLiteral("用户%1").arg(mobile.right(4)));
    record.insert(QStringLiteral("email"), QString());
    record.insert(QStringLiteral("imUserSig"), QStringLiteral("local-im-signature-%1").arg(id));
    record.insert(QStringLiteral("userSig"), QStringLiteral("local-user-signature-%1").arg(id));
    record.insert(QStringLiteral("nonce"), QString::fromLatin1(ServiceCrypto::randomBytes(8).toHex()));
    record.insert(QStringLiteral("trialFlag"), 1);
    for (const char* key : {"enterpriseId", "enterpriseName", "departmentId", "departmentName", "corpId"})
        record.insert(QLatin1String(key), QString());
    record.insert(QStringLiteral("businessType"), QStringLiteral("PERSONAL"));
    record.insert(QStringLiteral("businessTypes"), QJsonArray{QStringLiteral("PERSONAL")});
    record.insert(QStringLiteral("isNewRegisteredUser"), true);
    // The copied token is the built-in user's. Left in, it would be bound to the new account by
    // the next addUserToken(), which visits "accounts" after "user" and overwrites the earlier
    // binding. The account gets a token of its own from loginAnswer().
    record.remove(QStringLiteral("accessToken"));
    QJsonObject accounts = data_.value(QStringLiteral("accounts")).toObject();
    accounts.insert(mobile, record);
    data_.insert(QStringLiteral("accounts"), accounts);
    touchLocked(QStringLiteral("accounts"));
    lock.unlock();
    changed({QStringLiteral("accounts")});
    return record;
}

// Each step takes the lock for itself. The token goes into the returned copy only, not into the
// stored record; tokens_ holds the binding. Once changes are kept, the listener can run twice: for
// the token and for the withdrawn cancellation.
QJsonObject SeedData::loginAnswer(const QString& mobile)
{
    QJsonObject record = accountRecord(mobile);
    if (record.isEmpty())
        return record;
    record.insert(QStringLiteral("accessToken"), issueToken(mobile));
    const QString pending = QStringLiteral("unsubscribe");
    QJsonObject cancellations = section(pending);
    if (cancellations.contains(mobile)) {
        cancellations.remove(mobile);
        setSection(pending, cancellations);
    }
    return record;
}

// A second request for the same number replaces the first. The section need not exist beforehand:
// it reads as an empty object and the write creates it. Milliseconds since 1970 are far below
// 2^53, so they stay exact as doubles.
void SeedData::markForCancellation(const QString& mobile, qint64 requestedAtMs, qint64 cancelAtMs)
{
    const QString pending = QStringLiteral("unsubscribe");
    QJsonObject cancellations = section(pending);
    cancellations.insert(mobile, QJsonObject{{QStringLiteral("requestedAt"), double(requestedAtMs)},
                                             {QStringLiteral("cancelAt"), double(cancelAtMs)}});
    setSection(pending, cancellations);
}

bool SeedData::updateAccount(const QString& mobile, const QJsonObject& fields)
{
    std::unique_lock<std::mutex> lock(mutex_);
    QJsonObject record = recordLocked(mobile);
    if (record.isEmpty())
        return false;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        record.insert(it.key(), it.value());
    QString section;
    // Asked before the write, while data_ still holds the old record: `fields` may bring a new
    // "account", after which `mobile` would no longer be recognised as the built-in user's.
    if (mobile == builtInNumber()) {
        section = QStringLiteral("user");
        data_.insert(section, record);
    } else {
        section = QStringLiteral("accounts");
        QJsonObject accounts = data_.value(section).toObject();
        accounts.insert(mobile, record);
        data_.insert(section, accounts);
    }
    touchLocked(section);
    lock.unlock();
    changed({section});
    return true;
}

// Checks the built-in user first and then the others in the order of their numbers, since
// QJsonObject keeps its keys sorted; with an address bound twice, the first one found wins.
QString SeedData::accountOfEmail(const QString& email) const
{
    // A record without an "email" reads as an empty text, which an empty search would otherwise
    // match.
    if (email.isEmpty())
        return {};
    std::lock_guard<std::mutex> lock(mutex_);
    QList<QJsonObject> records{data_.value(QStringLiteral("user")).toObject()};
    const QJsonObject accounts = data_.value(QStringLiteral("accounts")).toObject();
    for (auto it = accounts.begin(); it != accounts.end(); ++it)
        records.append(it.value().toObject());
    for (const QJsonObject& record : qAsConst(records)) {
        if (record.value(QStringLiteral("email")).toString().compare(email, Qt::CaseInsensitive) == 0)
            return record.value(QStringLiteral("account")).toString();
    }
    return {};
}

QJsonObject SeedData::imAccount(const QString& imUserId) const
{
    if (imUserId.isEmpty())
        return {};
    std::lock_guard<std::mutex> lock(mutex_);
    QList<QJsonObject> records{data_.value(QStringLiteral("user")).toObject()};
    const QJsonObject accounts = data_.value(QStringLiteral("accounts")).toObject();
    for (auto it = accounts.begin(); it != accounts.end(); ++it)
        records.append(it.value().toObject());
    for (const QJsonObject& record : qAsConst(records)) {
        QString id = record.value(QStringLiteral("imUserId")).toString();
        if (id.isEmpty())
            id = record.value(QStringLiteral("userId")).toString();
        if (id == imUserId)
            return record;
    }
    return {};
}

bool SeedData::isValidToken(const QString& token) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return !tokenRequired_ || (!token.isEmpty() && tokens_.contains(token));
}

QString SeedData::issueToken(const QString& mobile)
{
    const QString token = QString::fromLatin1(ServiceCrypto::randomBytes(16).toHex());
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tokens_.insert(token, mobile.isEmpty() ? builtInNumber() : mobile);
    }
    // No section is named because tokens belong to none: keptState() writes all of them each time,
    // so the call only has to tell the listener.
    changed();
    return token;
}

QString SeedData::accountOfToken(const QString& token) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return token.isEmpty() ? QString() : tokens_.value(token);
}

// Falls back to the built-in user for an empty token and for one bound to no account, so the
// result does not show whether the token was valid; isValidToken() answers that. A token that is
// not empty replaces whatever "accessToken" the stored record has.
QJsonObject SeedData::recordForToken(const QString& token) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    QJsonObject record = recordLocked(token.isEmpty() ? QString() : tokens_.value(token));
    if (record.isEmpty())
        record = data_.value(QStringLiteral("user")).toObject();
    if (!token.isEmpty())
        record.insert(QStringLiteral("accessToken"), token);
    return record;
}

void SeedData::revokeToken(const QString& token)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!tokens_.remove(token))
            return;
    }
    changed();
}

// The reason is kept apart from tokens_, so tokenEnd() can still give it after the token is gone
// from there. revokeToken() records none.
void SeedData::endToken(const QString& token, TokenEnd why)
{
    std::lock_guard<std::mutex> lock(mutex_);
    tokens_.remove(token);
    endedTokens_.insert(token, why);
}

SeedData::TokenEnd SeedData::tokenEnd(const QString& token) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return endedTokens_.value(token, TokenEnd::None);
}

void SeedData::setTokenRequired(bool required)
{
    std::lock_guard<std::mutex> lock(mutex_);
    tokenRequired_ = required;
}

bool SeedData::tokenRequired() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return tokenRequired_;
}

// Runs after data_ is set up, replaced, merged or restored, as a record may have brought a new
// token. Records without one, such as those made by createAccount(), are passed over.
void SeedData::addUserToken()
{
    const QString token = data_.value(QStringLiteral("user")).toObject().value(QStringLiteral("accessToken")).toString();
    if (!token.isEmpty())
        tokens_.insert(token, builtInNumber());
    // Seeded accounts come with their tokens too.
    const QJsonObject accounts = data_.value(QStringLiteral("accounts")).toObject();
    for (auto it = accounts.begin(); it != accounts.end(); ++it) {
        const QString seeded = it.value().toObject().value(QStringLiteral("accessToken")).toString();
        if (!seeded.isEmpty())
            tokens_.insert(seeded, it.key());
    }
}

QJsonObject SeedData::meeting(const QString& conferenceId) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return data_.value(QStringLiteral("meetings")).toObject().value(conferenceId).toObject();
}

// Changes made before this call are not recorded, as changed() returns early until `keeping_` is
// set. A seed file merged beforehand therefore stays out of the kept state unless its sections
// change again later.
void SeedData::keepChanges(std::function<void()> listener)
{
    std::lock_guard<std::mutex> lock(mutex_);
    keeping_ = true;
    listener_ = std::move(listener);
}

QJsonObject SeedData::keptState() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    QJsonObject sections;
    for (const QString& name : changedSections_) {
        if (data_.contains(name))
            sections.insert(name, data_.value(name));
    }
    QJsonObject tokens;
    for (auto it = tokens_.cbegin(); it != tokens_.cend(); ++it)
        tokens.insert(it.key(), it.value());
    // restore() checks for these same keys, so a change of the form needs both methods and another
    // format number.
    return {{QStringLiteral("format"), 1},
            {QStringLiteral("sections"), sections},
            {QStringLiteral("tokens"), tokens},
            {QStringLiteral("nextUserId"), nextUserId_}};
}

// Checks the whole state before taking the lock and writing, which is how a refusal leaves the
// data untouched. Kept tokens are added to those already registered. The listener is not told, as
// nothing here goes through changed().
bool SeedData::restore(const QJsonObject& state, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (state.value(QStringLiteral("format")).toInt() != 1)
        return fail(QStringLiteral("not of format 1"));
    const QJsonValue sections = state.value(QStringLiteral("sections"));
    const QJsonValue tokens = state.value(QStringLiteral("tokens"));
    const QJsonValue nextUserId = state.value(QStringLiteral("nextUserId"));
    if (!sections.isObject() || !tokens.isObject() || !nextUserId.isDouble())
        return fail(QStringLiteral("\"sections\", \"tokens\" or \"nextUserId\" missing or of the wrong kind"));
    const QJsonObject sectionObject = sections.toObject();
    for (auto it = sectionObject.begin(); it != sectionObject.end(); ++it) {
        if (!it.value().isObject())
            return fail(QStringLiteral("section \"%1\" is not an object").arg(it.key()));
    }
    const QJsonObject tokenObject = tokens.toObject();
    for (auto it = tokenObject.begin(); it != tokenObject.end(); ++it) {
        if (!it.value().isString())
            return fail(QStringLiteral("a token's account is not a text"));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = sectionObject.begin(); it != sectionObject.end(); ++it) {
        data_.insert(it.key(), it.value());
        touchLocked(it.key());
        // Entered directly and not through changed(), so that these sections are part of the next
        // keptState() even when restore() runs before keepChanges().
        changedSections_.insert(it.key());
    }
    for (auto it = tokenObject.begin(); it != tokenObject.end(); ++it)
        tokens_.insert(it.key(), it.value().toString());
    addUserToken();
    // The larger value wins, so the counter does not go back: 20001 in memory and 20007 in the
    // state give 20007. A number that is not whole reads as 0 and leaves the counter as it is.
    nextUserId_ = std::max(nextUserId_, nextUserId.toInt());
    return true;
}

// Copies the listener under the lock and calls it after the release, so that the listener may
// itself call keptState() or another locking method. Section names are recorded even when no
// listener is set.
void SeedData::changed(const QStringList& sections)
{
    std::function<void()> listener;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!keeping_)
            return;
        for (const QString& name : sections)
            changedSections_.insert(name);
        listener = listener_;
    }
    if (listener)
        listener();
}
