#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Gives a test its own home: XDG folders (so the app-data folder, settings and logs live in a temporary
// folder) and its own installation file with the development values of the log cipher and other keys.
class TestEnv
{
public:
    // Call before QApplication exists: sets XDG_* variables, organisation "Norvane" and application "Tessaly".
    static void prepare();
    // The temporary root that prepare() made.
    static QString root();
    // Writes an installation file from `values` ("section/key" -> value) over the defaults below,
    // loads it into InstallationSettings and returns its path.
    static QString writeInstallation(const QMap<QString, QString>& values = {});
    static QMap<QString, QString> defaultInstallation();

    // Runs /usr/bin/python3 with `args`; returns its exit code, standard output in `out` and error in `err`.
    static int runPython(const QStringList& args, QByteArray* out = nullptr, QByteArray* err = nullptr,
                         const QByteArray& input = QByteArray(), int timeoutMs = 60000);
    // Runs any program with an argument list (never a shell).
    static int runProgram(const QString& program, const QStringList& args, QByteArray* out = nullptr,
                          QByteArray* err = nullptr, const QByteArray& input = QByteArray(), int timeoutMs = 60000);

    // Ends a started program: SIGTERM, then SIGKILL if it has not ended 10 s later.
    static void stopProcess(QProcess* process);

    static QString supportDir();
};
