#include "AppDataLocation.h"

#include <QStandardPaths>

QString appDataLocation()
{
    // The folder follows the organisation ("Norvane") and application ("Tessaly") names, which start-up
    // sets before anything asks for it.
    QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}
