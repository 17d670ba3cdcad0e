// Interface placeholder: completed with the INI parser.
#include "ConfigFile.h"

ConfigFile::ConfigFile(QObject* parent) : QObject(parent) {}
ConfigFile::~ConfigFile() = default;
ConfigFile* ConfigFile::instance() { static ConfigFile* c = new ConfigFile; return c; }
void ConfigFile::load(const QString&) {}
QString ConfigFile::value(const QString&) { return QString(); }
void ConfigFile::setValue(const QString&, const QString&) {}
void ConfigFile::remove(const QString&) {}
bool ConfigFile::exists(const QString&) { return false; }
bool ConfigFile::boolValue(const QString& key) { return value(key) == QLatin1String("true"); }
void ConfigFile::setBoolValue(const QString& key, bool v) { setValue(key, v ? QStringLiteral("true") : QStringLiteral("false")); }
void ConfigFile::saveDownloadRecord(const QString&, const QString&, const QString&, const QString&, const QString&) {}
void ConfigFile::removeSection(const QString&) {}
void ConfigFile::downloadSections(QStringList*) {}
