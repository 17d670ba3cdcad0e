#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

// Puts stand-ins for the programs the client starts first on PATH: each is the script
// stand_in_program.sh under the program's name, which records how it was called in a file this object
// reads. The desktop's opener ("xdg-open") is always among them, unless it is named among the programs
// that are found but cannot start (an interpreter that does not exist): nothing of those runs or is
// recorded. PATH is restored when this object goes.
class ProgramCalls
{
public:
    explicit ProgramCalls(const QStringList& names = {}, const QStringList& unstartable = {});
    ~ProgramCalls();
    ProgramCalls(const ProgramCalls&) = delete;
    ProgramCalls& operator=(const ProgramCalls&) = delete;

    // Makes the stand-in `name` one that is found but cannot start, or a recording one again.
    void setStartable(const QString& name, bool startable);

    // How the stand-ins started from now on end (0: success) and what they print.
    void setExitCode(int code);
    void setOutput(const QString& text);

    // Every call recorded, oldest first: the program (a stand-in of this object by its name, any other by
    // its path), then its arguments. Waits first until the desktop openers the client started have
    // ended, so an opener started before this call is in the list.
    QList<QStringList> calls() const;
    // The addresses handed to the desktop's opener, as it got them (fully encoded).
    QStringList opened() const;
    QList<QUrl> openedUrls() const;
    // Forgets the calls recorded so far.
    void clear();

    // The folder holding the stand-ins.
    QString folder() const { return m_dir.path(); }
    // The stand-in `name`, for a program the client is given by its path rather than finds on PATH.
    QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
    QMap<QByteArray, QByteArray> m_oldValues;
    QString m_log;
};
