#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// How the contact records read the service's contact objects: a text that is absent or not a JSON string
// is null (callers tell "no such field" from "empty" by it), a flag that is not a JSON boolean is false,
// and a non-text element of a code list is an empty entry.
namespace ContactJson {

QString text(const QJsonObject& json, const char* key);
bool flag(const QJsonObject& json, const char* key);
int number(const QJsonObject& json, const char* key);
QStringList texts(const QJsonObject& json, const char* key);

} // namespace ContactJson
