/*
 * Finds the puzzle library at run time and hands out its cutting function, or null after logging
 * why each candidate failed.
 */
#include "Logon/PuzzleModule.h"

#include "QsLog/Logger.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

namespace {
const char kModuleFile[] = "libtessaly_puzzle.so";
}

QStringList PuzzleModule::candidates()
{
    // The application's own directory comes first; the path from the environment is tried only if
    // that one fails.
    QStringList paths{QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kModuleFile)};
    const QString named = qEnvironmentVariable("TESSALY_PUZZLE_MODULE");
    if (!named.isEmpty())
        paths << named;
    return paths;
}

CutPuzzleFunction PuzzleModule::cutter()
{
    static QMutex mutex;
    static CutPuzzleFunction loaded = nullptr;
    QMutexLocker lock(&mutex);
    // Only success is remembered, so after a failure the next call tries all candidates again. The
    // mutex covers the whole search.
    if (loaded)
        return loaded;
    QStringList reasons;
    for (const QString& path : candidates()) {
        QLibrary library(path);
        // OpenCV stays loaded once it is: unloading it would only be paid for again with the next puzzle.
        library.setLoadHints(QLibrary::PreventUnloadHint);
        // resolve() loads the library if needed and returns null both for a file that cannot be
        // loaded and for a missing symbol.
        if (auto f = reinterpret_cast<CutPuzzleFunction>(library.resolve(TESSALY_CUT_PUZZLE))) {
            loaded = f;
            return loaded;
        }
        reasons << library.errorString();
    }
    APP_LOG(LOG_ERROR, QStringLiteral("puzzle module not loaded; the local captcha cannot be shown: %1")
                           .arg(reasons.join(QStringLiteral("; "))));
    return nullptr;
}
