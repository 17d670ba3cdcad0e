#pragma once

#include <QByteArray>
#include <QHash>
#include <QReadWriteLock>
#include <QString>

// Read-only settings of the installation: service addresses, keys and other values that differ between
// installations and must never be built into the program. The file is the one the environment variable
// TESSALY_INSTALLATION names, else the system's (systemPath(): an installed package's, which a deployment
// edits) when it exists, else "installation.ini" beside the program (InstallationLookup.h).
//
// Keys are "section/name". Known keys (see installation.ini in the source tree for the development values):
//   service/base_url, service/web_origin, service/ai_host, service/rsa_public_key, service/ca_bundle
//   log/key, log/iv, log/aad                  (hex: 32, 12 and 16 bytes)
//   jwt/hmac_key, jwt/client_id
//   report/app_id, report/signing_key
//   probe/app_code, meeting/app_key, im/app_id, test/exempt_mobile
//   net/timeout_ms, net/connect_timeout_ms, net/probe_timeout_ms, net/max_answer_bytes
//   im/notice_senders (accounts whose IM messages are notices), im/db_key (the IM database key)
//   ai/user_key, ai/user_iv (AES-128-CBC key and IV of the AI assistant's user id: 16 characters each)
//   login/sim_help_host (host[:port] of the mobile operator's SIM quick-login help page; empty: none)
class InstallationSettings
{
public:
    static InstallationSettings* instance();

    // Reads `path` (replacing what was read before). Returns false when the file cannot be read;
    // the settings are then empty and callers fall back to their defaults.
    bool load(const QString& path);
    QString path() const;

    QString value(const QString& key, const QString& defaultValue = QString()) const;
    // A value written as hexadecimal digits, decoded. Empty when missing or not hexadecimal.
    QByteArray hexValue(const QString& key) const;
    bool contains(const QString& key) const;

    // Largest API answer a transfer keeps in memory ("net/max_answer_bytes"): 64 MiB unless the file gives
    // another positive number; at most 1 GiB (an answer is held whole, and copied when it is deciphered).
    qint64 maxAnswerBytes() const;

    // Changes a value in memory only (tests, and values derived at start-up such as a test service's port).
    void setValue(const QString& key, const QString& value);

    // The file read at the first use (see above).
    static QString defaultPath();
    // The system's installation file: "/etc/tessaly/installation.ini" unless the build names another
    // (TESSALY_SYSTEM_INSTALLATION).
    static QString systemPath();

private:
    InstallationSettings();

    mutable QReadWriteLock m_lock;
    QString m_path;
    QHash<QString, QString> m_values;
};
