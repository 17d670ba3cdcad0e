// tessaly-local-service: the local stand-in of the Tessaly service, for running the client on one machine.
// Prints its address, the CA file and the public key the client's installation needs, then serves until
// it gets SIGINT or SIGTERM.

#include "ImPaths.h"
#include "InstallationFile.h"
#include "LocalService.h"
#include "OneTimeTokens.h"
#include "UpdatePackage.h"
#include "VerificationCodes.h"

#include <QList>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>

namespace {
// Goes to stdout when asked for with --help and to stderr after an unknown argument. The defaults
// are written out as text here, so a changed default has to be changed in this text too.
void usage(FILE* out)
{
    std::fputs(
        "usage: tessaly-local-service [options]\n"
        "  --port N                  port on 127.0.0.1 (default 8443; 0 picks a free one)\n"
        "  --state-dir DIR           where the certificates, the service key and the state are kept\n"
        "                            (default: <data folder>/tessaly-local-service)\n"
        "  --state-file FILE         what users change (accounts, tokens, changed data): read at start,\n"
        "                            written on change (default: <state dir>/state.json)\n"
        "  --cert-dir DIR            CA and server certificate: loaded from DIR, or made there\n"
        "  --rsa-key FILE            service private key (PEM): loaded, or made there\n"
        "  --rsa-bits N              size of a newly made service key (default 2048)\n"
        "  --seed FILE               JSON data merged into the built-in data\n"
        "  --files DIR               files offered for download below /files/\n"
        "  --threads N               worker threads (default 48)\n"
        "  --no-token-check          answer signed-in paths without a valid bearer token\n"
        "  --reject-header-problems  refuse requests whose common headers are wrong\n"
        "  --installation-out FILE   write the [service] settings the client needs to FILE\n"
        "  --installation-base FILE  ... together with every other setting of FILE\n"
        "  --quiet                   no line per request\n"
        "  --code-lifetime-ms N      lifetime of an SMS code (default 300000)\n"
        "  --code-resend-gap-ms N    least time between two codes to a number (default 60000)\n"
        "  --tokenx-lifetime-ms N    lifetime of a captcha token (default 300000)\n"
        "  --offer-update KIND       offer a fake package of version 2.5.0: optional or forced\n"
        "  --installer COMMAND       the client's installer command for the installation file\n"
        "                            ([update] installer; \"{package}\" stands for the package)\n",
        out);
}

// Moves `i` onto the value, so the caller's loop continues with the argument after it. The next
// argument is taken whatever it looks like, so a value may begin with dashes. When nothing
// follows, `i` and `value` stay as they were.
bool takeValue(const QStringList& args, int& i, QString& value)
{
    if (i + 1 >= args.size()) {
        std::fprintf(stderr, "%s needs a value\n", qPrintable(args.at(i)));
        return false;
    }
    value = args.at(++i);
    return true;
}

// Accepts whole numbers from 0 up to the largest int. Refusing negative ones is what lets main use
// -1 for "not given". On failure `value` may already be overwritten, so the caller must not go on
// with it.
bool takeNumber(const QStringList& args, int& i, int& value)
{
    QString text;
    if (!takeValue(args, i, text))
        return false;
    bool ok = false;
    // toInt reports text that is not a number and numbers too large for an int alike, through
    // `ok`.
    value = text.toInt(&ok);
    if (!ok || value < 0) {
        // takeValue has already moved `i` to the value, so the option's name is one place back.
        std::fprintf(stderr, "%s takes a number, not %s\n", qPrintable(args.at(i - 1)), qPrintable(text));
        return false;
    }
    return true;
}

// The settings the client needs for this service, put into the lines of `basePath` (when given), so
// that one file carries the whole installation.
bool writeInstallation(const QString& path, const QString& basePath, const LocalService& service,
                       const QString& installer)
{
    // The address goes into three settings and must be the one the service really listens on, so
    // this runs only after a successful start.
    const QByteArray base = service.baseUrl().toUtf8();
    QList<InstallationFile::Setting> settings{
        {"service", "base_url", base},
        {"service", "web_origin", base},
        // The service is also the AI assistant.
        {"service", "ai_host", base},
        {"service", "rsa_public_key", service.publicKeyLine()},
        {"service", "ca_bundle", service.caFile().toUtf8()},
        // Notices are acted on only when they come from the service's own account.
        {"im", "notice_senders", ImPaths::noticeSender().toUtf8()},
        // The service serves the SIM help page itself.
        {"login", "sim_help_host", QUrl(service.baseUrl()).authority().toUtf8()}};
    // Without a command no entry is added at all, rather than an entry with an empty command.
    if (!installer.isEmpty())
        settings.append({"update", "installer", installer.toUtf8()});
    return InstallationFile::write(path, basePath, settings);
}
}

// Runs in a fixed order: read the options, fill in the paths that depend on them, block the stop
// signals, set up the service, start it, write and print what a client needs, then wait for a
// signal. The exit code is 0 after a normal stop or --help, 1 when the service cannot start or the
// installation file cannot be written, and 2 for wrong arguments.
int main(int argc, char** argv)
{
    QStringList args;
    // Decoded with the locale's encoding, as file names given on the command line may hold more
    // than ASCII.
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    LocalService::Options options;
    options.port = 8443;
    QString stateDir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/tessaly-local-service");
    QString installationOut;
    QString installationBase;
    bool quiet = false;
    // -1 means "not given" and leaves the service's own value alone. 0 is a real setting: a resend
    // gap of 0 lets a new code be sent at once, and a code lifetime of 0 makes each code expire as
    // soon as it is sent.
    int codeLifetimeMs = -1;
    int codeResendGapMs = -1;
    int tokenLifetimeMs = -1;
    QString offerUpdate;
    QString installer;
    // An option with a value moves `i` itself, so each pass starts at an option. `args` is not
    // changed in the loop, which keeps the reference `a` valid while `i` advances. A repeated
    // option overwrites its earlier value.
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        bool ok = true;
        if (a == QLatin1String("--port"))
            ok = takeNumber(args, i, options.port);
        else if (a == QLatin1String("--state-dir"))
            ok = takeValue(args, i, stateDir);
        else if (a == QLatin1String("--state-file"))
            ok = takeValue(args, i, options.stateFile);
        else if (a == QLatin1String("--cert-dir"))
            ok = takeValue(args, i, options.certDir);
        else if (a == QLatin1String("--rsa-key"))
            ok = takeValue(args, i, options.rsaKeyFile);
        else if (a == QLatin1String("--rsa-bits"))
            ok = takeNumber(args, i, options.rsaBits);
        else if (a == QLatin1String("--seed"))
            ok = takeValue(args, i, options.seedFile);
        else if (a == QLatin1String("--files"))
            ok = takeValue(args, i, options.filesDir);
        else if (a == QLatin1String("--threads"))
            ok = takeNumber(args, i, options.threads);
        else if (a == QLatin1String("--no-token-check"))
            options.requireToken = false;
        else if (a == QLatin1String("--reject-header-problems"))
            options.rejectHeaderProblems = true;
        else if (a == QLatin1String("--installation-out"))
            ok = takeValue(args, i, installationOut);
        else if (a == QLatin1String("--installation-base"))
            ok = takeValue(args, i, installationBase);
        else if (a == QLatin1String("--code-lifetime-ms"))
            ok = takeNumber(args, i, codeLifetimeMs);
        else if (a == QLatin1String("--code-resend-gap-ms"))
            ok = takeNumber(args, i, codeResendGapMs);
        else if (a == QLatin1String("--tokenx-lifetime-ms"))
            ok = takeNumber(args, i, tokenLifetimeMs);
        else if (a == QLatin1String("--offer-update"))
            ok = takeValue(args, i, offerUpdate);
        else if (a == QLatin1String("--installer"))
            ok = takeValue(args, i, installer);
        else if (a == QLatin1String("--quiet"))
            quiet = true;
        else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            // Returns from inside the loop, before a service exists, so options standing before
            // --help have no effect.
            usage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "unknown argument %s\n", qPrintable(a));
            usage(stderr);
            return 2;
        }
        // The helper has already printed the reason, so nothing more is written here.
        if (!ok)
            return 2;
    }
    // Checked here because the later call only compares with "forced": a misspelt kind would
    // otherwise quietly become an optional update.
    if (!offerUpdate.isEmpty() && offerUpdate != QLatin1String("optional") && offerUpdate != QLatin1String("forced")) {
        std::fprintf(stderr, "--offer-update takes optional or forced, not %s\n", qPrintable(offerUpdate));
        return 2;
    }
    // These defaults wait until all options are read, so --state-dir works wherever it stands on
    // the command line. With "--state-dir /tmp/s" alone, the certificates go to /tmp/s/certs, the
    // key to /tmp/s/service-key.pem and the state to /tmp/s/state.json.
    if (options.certDir.isEmpty())
        options.certDir = stateDir + QStringLiteral("/certs");
    if (options.rsaKeyFile.isEmpty())
        options.rsaKeyFile = stateDir + QStringLiteral("/service-key.pem");
    if (options.stateFile.isEmpty())
        options.stateFile = stateDir + QStringLiteral("/state.json");

    // The service's threads inherit this mask, so the signals reach only the wait below.
    sigset_t stopSignals;
    // This has to happen before the service is constructed, as a thread takes its mask from its
    // creator. A signal that arrives during start-up stays pending until the wait picks it up.
    // Unblocked, its default action would end the process without stopping the service.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    LocalService service(options);
    // The limits are set before the start, so the first request already meets them.
    if (codeLifetimeMs >= 0)
        service.codes().setLifetimeMs(codeLifetimeMs);
    if (codeResendGapMs >= 0)
        service.codes().setResendGapMs(codeResendGapMs);
    if (tokenLifetimeMs >= 0)
        service.captchaTokens().setLifetimeMs(tokenLifetimeMs);
    // The request log goes to stderr and the notices to stdout, so the two can be redirected
    // separately.
    if (!quiet) {
        service.setLogSink([](const QString& line) {
            std::fprintf(stderr, "%s\n", qPrintable(line));
            std::fflush(stderr);
        });
    }
    // Codes and other things the person at the console must see: printed whatever --quiet says.
    service.setNoticeSink([](const QString& line) {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    });
    // Offered before the start, so a client that asks early already finds the update.
    if (!offerUpdate.isEmpty())
        UpdatePackage::offer(service, offerUpdate == QLatin1String("forced"));
    QString error;
    // From here on the address is settled. With --port 0 the number is known only once the port is
    // bound, so the installation file and the printed lines must come after this.
    if (!service.start(&error)) {
        std::fprintf(stderr, "tessaly-local-service: %s\n", qPrintable(error));
        return 1;
    }
    // A failed write ends the program, since a client set up from a missing or old file would not
    // find this service.
    if (!installationOut.isEmpty() && !writeInstallation(installationOut, installationBase, service, installer)) {
        std::fprintf(stderr, "tessaly-local-service: cannot write %s\n", qPrintable(installationOut));
        return 1;
    }
    std::printf("port: %d\nbase_url: %s\nca: %s\nrsa_public_key: %s\n", service.port(), qPrintable(service.baseUrl()),
                qPrintable(service.caFile()), service.publicKeyLine().constData());
    // Into a pipe or file, stdout is buffered in blocks, so a script waiting for the address would
    // see nothing without the flush.
    std::fflush(stdout);

    // Lines typed at the console play the phone's side of a login (see "help").
    std::thread console([&service] {
        char line[1024];
        // At end of input fgets returns null and only this thread ends; the service goes on
        // without a console. A line longer than 1023 bytes arrives in pieces, each run as a line
        // of its own.
        while (std::fgets(line, sizeof line, stdin)) {
            // Tested after the read, because the thread may have been waiting in fgets while the
            // service stopped; such a line is dropped.
            if (!service.isRunning())
                break;
            const QString answer = service.runConsoleLine(QString::fromLocal8Bit(line).trimmed());
            if (!answer.isEmpty()) {
                std::printf("%s\n", qPrintable(answer));
                std::fflush(stdout);
            }
        }
    });
    // Joining could hang the exit, since fgets returns only on the next line or at end of input.
    console.detach();

    int signalNumber = 0;
    // Blocks the main thread until one of the two signals arrives. Both lead to the same orderly
    // stop, so the number is not looked at.
    sigwait(&stopSignals, &signalNumber);
    service.stop();
    std::printf("stopped\n");
    return 0;
}
