#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

// Hands an address (a web page, a folder) to the desktop's opener program, "xdg-open" unless the maker
// names another, run as a child process whose output the program reads: the opener prints the address it
// was given, and an address may sign the user in (an access token, a portal nonce), so nothing of it may
// reach the terminal. A failure (the program missing, an exit code other than 0, a crash) reaches the
// caller with what the opener printed; a success says nothing. The opener may run as long as the program
// it starts (a browser that was not running), so a failure is known when it ends, never by a time limit.
// Openers still running when this object goes are ended; what they started goes on.
class DesktopOpener : public QObject
{
    Q_OBJECT
public:
    // Gets what the opener printed, or why it did not start. The text may hold the whole address.
    using Failed = std::function<void(const QString& output)>;

    explicit DesktopOpener(QString program = QStringLiteral("xdg-open"), QObject* parent = nullptr);
    ~DesktopOpener() override;

    // Starts the opener on `target`; `failed` runs on this object's thread once it has failed. False when
    // the opener could not start at all (`failed` has run then).
    bool open(const QUrl& target, Failed failed);

    // The program's opener, owned by the application object.
    static DesktopOpener* shared();

private:
    QString m_program;
};
