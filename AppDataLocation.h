#pragma once

#include <QString>

// The per-user writable application data folder (without a trailing slash): the root of the settings
// file, the log folders, the local database and the temporary folder. It is not created here.
QString appDataLocation();
