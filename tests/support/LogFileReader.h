#pragma once

#include "TestEnv.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

struct LogRecord
{
    QString file;
    qint64 offset = 0;
    int length = 0;  // the record's length field: tag + ciphertext
    QString text;
};

// Reads log files with the independent reader tests/support/read_log.py (Python, AES-GCM of the
// cryptography package) under the test installation's key, IV and additional data.
class LogFileReader
{
public:
    static QStringList keyArguments()
    {
        const QMap<QString, QString> values = TestEnv::defaultInstallation();
        return {QStringLiteral("--key"), values.value(QStringLiteral("log/key")), QStringLiteral("--iv"),
                values.value(QStringLiteral("log/iv")), QStringLiteral("--aad"), values.value(QStringLiteral("log/aad"))};
    }

    // The records of `files` in order. `exitCode` gets the reader's status (0 when every record was good).
    static QList<LogRecord> read(const QStringList& files, int* exitCode = nullptr, QByteArray* errors = nullptr)
    {
        QByteArray out;
        QByteArray err;
        const int code = TestEnv::runPython(QStringList{TestEnv::supportDir() + QStringLiteral("/read_log.py"), QStringLiteral("--json")}
                                                + keyArguments() + files,
                                            &out, &err);
        if (exitCode)
            *exitCode = code;
        if (errors)
            *errors = err;
        QList<LogRecord> records;
        for (const QByteArray& line : out.split('\n')) {
            if (line.isEmpty())
                continue;
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            records.append({o.value(QStringLiteral("file")).toString(), qint64(o.value(QStringLiteral("offset")).toDouble()),
                            o.value(QStringLiteral("length")).toInt(), o.value(QStringLiteral("text")).toString()});
        }
        return records;
    }

    static QStringList texts(const QList<LogRecord>& records)
    {
        QStringList result;
        for (const LogRecord& r : records)
            result.append(r.text);
        return result;
    }
};
