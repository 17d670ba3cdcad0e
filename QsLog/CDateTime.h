#pragma once

#include <QDateTime>
#include <QString>

// A timestamp that formats independently of the user's locale (C locale: English names, plain digits).
class CDateTime : public QDateTime
{
public:
    CDateTime() = default;
    CDateTime(const QDateTime& other) : QDateTime(other) {}
    static CDateTime currentDateTime();
    // "Invalid DateTime" for an empty date-time, whatever the pattern.
    QString toString(const QString& pattern) const;
};
