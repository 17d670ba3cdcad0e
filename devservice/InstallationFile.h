#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The installation file the service writes for the client: its own settings put into the lines of a
// base file, each section once. A key the base has in its section is replaced where it stands; a key it
// lacks is added at the end of its section; a section it lacks is added at the end. Comments and every
// other line of the base stay as they are.
class InstallationFile
{
public:
    struct Setting {
        QByteArray section;
        QByteArray key;
        QByteArray value; // written quoted
    };

    static QByteArray merged(const QByteArray& base, const QList<Setting>& settings);
    // merged() over the file `basePath` (none when empty), written to `path`.
    static bool write(const QString& path, const QString& basePath, const QList<Setting>& settings);
};
