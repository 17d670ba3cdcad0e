// The program tessaly-local-service as the README's run command starts it: it prints what the client's
// installation needs, serves an independent client, keeps its key and CA between runs and stops on SIGTERM.

#include "InstallationSettings.h"
#include "TestEnv.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The path of the built program. The macro has to arrive from the build as a quoted string
// literal, because QStringLiteral accepts nothing else.
const QString kProgram = QStringLiteral(TESSALY_LOCAL_SERVICE_PROGRAM);

// What one run printed about itself. It holds for that run only: the tests ask for port 0, so the
// system may pick another port each time, and base_url changes with it. A port of 0 means that no
// usable port line was read.
struct Running {
    int port = 0;
    QString baseUrl;
    QString ca;
    QString keyLine;
};

// Reads the lines the program prints once it serves.
bool waitUntilServing(QProcess& process, Running* out)
{
    // Output arrives in arbitrary pieces, so it is gathered here until the key line is complete.
    // Seeing "rsa_public_key: " alone is not enough, since the piece may end in the middle of the
    // key; the trailing newline shows that it does not. Everything read here is gone from the
    // process, so a later consoleLine() sees only what is printed afterwards.
    QByteArray text;
    QElapsedTimer timer;
    timer.start();
    while (!text.contains("rsa_public_key: ") || !text.endsWith('\n')) {
        // The 30 seconds cover the whole wait, not each read. A program that refused to start ends
        // the loop at once, with its standard error left for the caller to show.
        if (timer.elapsed() > 30000 || process.state() == QProcess::NotRunning)
            return false;
        // Short waits let the loop look at the timer and the process state again even when nothing
        // is printed.
        process.waitForReadyRead(200);
        text += process.readAllStandardOutput();
    }
    for (const QByteArray& line : text.split('\n')) {
        const int colon = line.indexOf(": ");
        const QString key = QString::fromUtf8(line.left(colon));
        const QString value = QString::fromUtf8(line.mid(colon + 2));
        if (key == QLatin1String("port"))
            out->port = value.toInt();
        else if (key == QLatin1String("base_url"))
            out->baseUrl = value;
        else if (key == QLatin1String("ca"))
            out->ca = value;
        else if (key == QLatin1String("rsa_public_key"))
            out->keyLine = value;
    }
    // toInt() gives 0 for a missing or malformed number, so this also rejects a port line that
    // could not be read.
    return out->port > 0;
}

// Sends one request through the Python client in a process of its own, using only the address, CA
// and key that the program printed. The plan and the answer are JSON arrays, here of one element.
// If the client prints nothing usable, the result is an empty object whose "status" reads as 0, so
// the callers' comparisons fail instead of crashing.
QJsonObject ask(const Running& running, const QJsonObject& request)
{
    const QJsonObject plan{{QStringLiteral("base"), running.baseUrl},
                           {QStringLiteral("ca"), running.ca},
                           {QStringLiteral("key"), running.keyLine},
                           {QStringLiteral("requests"), QJsonArray{request}}};
    QByteArray out;
    QByteArray err;
    // A failed client is only logged: the QtTest check macros return without a value and so cannot
    // be used in a function that returns one. The caller's check on the answer then fails, with
    // this text next to it in the test log.
    if (TestEnv::runPython({QStringLiteral(TESSALY_TEST_DIR "/service_client.py")}, &out, &err, QJsonDocument(plan).toJson()) != 0)
        qWarning("%s", err.constData());
    return QJsonDocument::fromJson(out).array().at(0).toObject();
}

// Asks for exit code 0 as well as a normal exit: a program that SIGTERM simply kills is reported
// as CrashExit, so true means that it handled the signal and shut down itself. Output not read yet
// can still be read afterwards.
bool stopWithSigterm(QProcess& process)
{
    process.terminate();
    return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The rest of the next line of the program's output that starts with `prefix`; lines before it are read.
QString consoleLine(QProcess& process, const QString& prefix)
{
    // An empty result means that the program exited or 30 seconds passed without a match. Since
    // skipped lines are lost, callers must ask for lines in the order in which the program prints
    // them.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000) {
        // canReadLine() leaves a half-arrived line in the buffer until its newline comes, so a
        // prefix is never compared with a fragment.
        while (process.canReadLine()) {
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            if (line.startsWith(prefix))
                return line.mid(prefix.size());
        }
        // Looked at only after the buffered lines are used up, so a line printed just before the
        // program ended is still found.
        if (process.state() == QProcess::NotRunning)
            break;
        process.waitForReadyRead(200);
    }
    return QString();
}

// An SMS-code login at the program as a person at its console makes it: the captcha token typed for, the
// code read off the console. Returns the new access token.
QString logInAtConsole(QProcess& process, const Running& running, const QString& mobile)
{
    // write() only queues the line. No event loop runs during a test function, so it is the
    // waiting in consoleLine() that passes the line on to the program.
    process.write("sms-tokenx\n");
    const QString tokenX = consoleLine(process, QStringLiteral("tokenX: "));
    const QJsonObject send{{QStringLiteral("account"), mobile}, {QStringLiteral("tokenX"), tokenX}};
    // The send request must succeed before the console is searched for a code; otherwise the
    // search would use up its full 30 seconds. The empty string tells the caller that the login
    // failed.
    if (ask(running, {{QStringLiteral("path"), QStringLiteral("/middle/auth/login/verify/send")}, {QStringLiteral("account"), mobile},
                      {QStringLiteral("json"), send}})
            .value(QStringLiteral("status")).toInt() != 200)
        return QString();
    // The prefix contains the number, for example "SMS code for 13700000003: ", so a code for
    // another account is not taken by mistake.
    const QString code = consoleLine(process, QStringLiteral("SMS code for %1: ").arg(mobile));
    const QJsonObject login{{QStringLiteral("mobile"), mobile}, {QStringLiteral("smsCode"), code}, {QStringLiteral("deviceId"), QStringLiteral("d1")}};
    return ask(running, {{QStringLiteral("path"), QStringLiteral("/middle/auth/verify/login")}, {QStringLiteral("account"), mobile},
                         {QStringLiteral("json"), login}})
        .value(QStringLiteral("json")).toObject().value(QStringLiteral("accessToken")).toString();
}

// Used as a probe for whether the program knows a token: the tests expect 200 for a valid login
// and 401 for one it has lost.
int infoStatus(const Running& running, const QString& token)
{
    return ask(running, {{QStringLiteral("path"), QStringLiteral("/middle/auth/login/info")}, {QStringLiteral("token"), token}})
        .value(QStringLiteral("status")).toInt();
}
}

// Each test starts the program itself, on a port chosen by the system and with a temporary state
// directory, so no test depends on what another left behind. The functions ending in _data supply
// the rows for the test of the same name, which runs once for each row.
class TestLocalServiceProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::prepare(); }
    void servesKeepsStateAndStops();
    void seedFileChangesAnswers();
    void refusesBadArgumentsAndBusyPort();
    void offersAnUpdate_data();
    void offersAnUpdate();
    void installationHasEachSectionOnce_data();
    void installationHasEachSectionOnce();
};

// Three runs over one state directory, whose order matters: the first creates the key, CA and a
// login, the second must find them again, and the third meets a state file damaged in between. The
// token from the first run is carried through all three.
void TestLocalServiceProgram::servesKeepsStateAndStops()
{
    QTemporaryDir state;
    const QString installation = state.filePath(QStringLiteral("service.ini"));
    const QString base = state.filePath(QStringLiteral("base.ini"));
    QFile baseFile(base);
    QVERIFY(baseFile.open(QIODevice::WriteOnly));
    // The three service values are old ones that the program must replace, while the [log] key is
    // not its own and must come through unchanged.
    baseFile.write("; development values\n[service]\nbase_url=\"https://127.0.0.1:8443\"\nai_host=\"ai.local\"\n"
                   "rsa_public_key=\"old\"\n\n[log]\nkey=\"00ff\"\n");
    baseFile.close();
    const QStringList args{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--state-dir"), state.path(),
                           QStringLiteral("--installation-out"), installation, QStringLiteral("--installation-base"), base};
    QProcess process;
    process.start(kProgram, args);
    Running first;
    QVERIFY2(waitUntilServing(process, &first), process.readAllStandardError().constData());
    // Port 0 was requested, so the address must carry the port actually taken.
    QCOMPARE(first.baseUrl, QStringLiteral("https://127.0.0.1:%1").arg(first.port));
    QCOMPARE(first.ca, state.filePath(QStringLiteral("certs/ca.pem")));
    QVERIFY(QFile::exists(state.filePath(QStringLiteral("service-key.pem"))));

    // The written installation, read the way the client reads it: the service's values over the base file.
    InstallationSettings* settings = InstallationSettings::instance();
    // Loaded through the client's own class, which gives the values without the quotes they have
    // in the file.
    QVERIFY(settings->load(installation));
    QCOMPARE(settings->value(QStringLiteral("service/base_url")), first.baseUrl);
    QCOMPARE(settings->value(QStringLiteral("service/web_origin")), first.baseUrl);
    QCOMPARE(settings->value(QStringLiteral("service/rsa_public_key")), first.keyLine);
    QCOMPARE(settings->value(QStringLiteral("service/ca_bundle")), first.ca);
    // The service is the AI assistant too.
    QCOMPARE(settings->value(QStringLiteral("service/ai_host")), first.baseUrl);
    QCOMPARE(settings->value(QStringLiteral("log/key")), QStringLiteral("00ff"));
    // Server notices are taken only from the service's own account.
    QCOMPARE(settings->value(QStringLiteral("im/notice_senders")), QStringLiteral("administrator"));
    // The SIM help page is the service's own.
    QCOMPARE(settings->value(QStringLiteral("login/sim_help_host")), QStringLiteral("127.0.0.1:%1").arg(first.port));

    const QJsonObject result = ask(first, {{QStringLiteral("path"), QStringLiteral("/middle/auth/net/check")}});
    QCOMPARE(result.value(QStringLiteral("status")).toInt(), 200);
    // The client's side of the enciphered exchange; the program's side is checked below in its
    // request log.
    QVERIFY(result.value(QStringLiteral("deciphered")).toBool());
    const QString token = logInAtConsole(process, first, QStringLiteral("13700000003"));
    QVERIFY(!token.isEmpty());
    QCOMPARE(infoStatus(first, token), 200);

    QVERIFY(stopWithSigterm(process));
    // Standard output is read only after the exit, so the farewell line has arrived by then.
    QVERIFY(process.readAllStandardOutput().contains("stopped"));
    // Requests are logged to standard error because this run has no --quiet;
    // seedFileChangesAnswers() checks that the option silences them.
    QVERIFY(process.readAllStandardError().contains("POST /middle/auth/net/check (enciphered) -> 200"));

    // A second run takes the same key and CA, so an installation set up once keeps working.
    process.start(kProgram, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--state-dir"), state.path()});
    Running second;
    QVERIFY(waitUntilServing(process, &second));
    // Compared with what the first run printed, so a newly generated key would show here even
    // though requests would still succeed with it.
    QCOMPARE(second.keyLine, first.keyLine);
    QCOMPARE(second.ca, first.ca);
    QCOMPARE(ask(second, {{QStringLiteral("path"), QStringLiteral("/middle/auth/net/check")}}).value(QStringLiteral("status")).toInt(), 200);
    // ... and the logins made before: a stored login stays valid.
    QVERIFY(QFile::exists(state.filePath(QStringLiteral("state.json"))));
    // The token was issued by the first process, so this one can know it only from the state
    // directory.
    QCOMPARE(infoStatus(second, token), 200);
    QVERIFY(stopWithSigterm(process));

    // A state file that is not one: the seed, said on the console.
    QFile broken(state.filePath(QStringLiteral("state.json")));
    // Done while no program is running, between the second run's exit and the third start.
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Cut off inside "tokens": the start looks like a proper state file, but the whole does not
    // parse as JSON.
    broken.write("{\"format\": 1, \"tokens\": {");
    broken.close();
    process.start(kProgram, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--state-dir"), state.path(), QStringLiteral("--quiet")});
    // This line has to be read before waitUntilServing(), which would swallow it with the rest of
    // the output. It is expected even though the run is quiet.
    const QString said = consoleLine(process, QStringLiteral("state file ") + broken.fileName());
    QVERIFY2(said.contains(QStringLiteral(" is unreadable (")) && said.contains(QStringLiteral("starting from the seed")), qPrintable(said));
    Running third;
    QVERIFY(waitUntilServing(process, &third));
    // The login went with the damaged file, while the token that belongs to the seed is accepted:
    // the program started afresh instead of refusing to run.
    QCOMPARE(infoStatus(third, token), 401);
    QCOMPARE(infoStatus(third, QStringLiteral("local-access-token-10001")), 200);
    QVERIFY(stopWithSigterm(process));
}

void TestLocalServiceProgram::seedFileChangesAnswers()
{
    QTemporaryDir state;
    const QString seed = state.filePath(QStringLiteral("seed.json"));
    QFile file(seed);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Only the update answer is named, and without an md5, so that the test can tell merging with
    // the built-in values from replacing them.
    file.write(R"({"update": {"version": "2.5.0", "appCode": 1, "url": "https://127.0.0.1/files/Tessaly-2.5.0.exe"}})");
    file.close();
    QProcess process;
    process.start(kProgram, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--state-dir"), state.path(),
                             QStringLiteral("--seed"), seed, QStringLiteral("--quiet")});
    Running running;
    QVERIFY(waitUntilServing(process, &running));
    // The request states version 2.4.2, older than the 2.5.0 in the seed.
    const QJsonObject answer = ask(running, {{QStringLiteral("path"), QStringLiteral("/middle/sys/env/client/update")},
                                             {QStringLiteral("json"), QJsonObject{{QStringLiteral("platform"), QStringLiteral("PC_WIN")},
                                                                                  {QStringLiteral("version"), QStringLiteral("2.4.2")}}}})
                                   .value(QStringLiteral("json")).toObject();
    QCOMPARE(answer.value(QStringLiteral("version")).toString(), QStringLiteral("2.5.0"));
    QCOMPARE(answer.value(QStringLiteral("appCode")).toInt(), 1);
    // Members the seed does not name keep their built-in values.
    QVERIFY(answer.contains(QStringLiteral("md5")));
    QVERIFY(stopWithSigterm(process));
    // A request was served in this run, so an empty standard error shows that --quiet holds back
    // the request log.
    QVERIFY(process.readAllStandardError().isEmpty());
}

void TestLocalServiceProgram::offersAnUpdate_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("appCode");
    // The two kinds differ in the answer's appCode: 1 for an optional update, 0 for a forced one.
    QTest::newRow("optional") << "optional" << 1;
    QTest::newRow("forced") << "forced" << 0;
}

// The run command's update offer: the answer names a package of this service whose bytes have the
// answer's digest, and the installation names the installer stand-in.
void TestLocalServiceProgram::offersAnUpdate()
{
    QFETCH(QString, kind);
    QFETCH(int, appCode);
    QTemporaryDir state;
    const QString installation = state.filePath(QStringLiteral("installation.ini"));
    QProcess process;
    // {package} is passed as plain text. The program must copy it to the installation unexpanded,
    // as the last check of this test requires.
    process.start(kProgram, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--state-dir"), state.path(),
                             QStringLiteral("--quiet"), QStringLiteral("--offer-update"), kind, QStringLiteral("--installer"),
                             QStringLiteral("/opt/stand-in {package}"), QStringLiteral("--installation-out"), installation});
    Running running;
    QVERIFY(waitUntilServing(process, &running));
    const QJsonObject answer = ask(running, {{QStringLiteral("path"), QStringLiteral("/middle/sys/env/client/update")},
                                             {QStringLiteral("json"), QJsonObject{{QStringLiteral("platform"), QStringLiteral("PC_WIN")},
                                                                                  {QStringLiteral("version"), QStringLiteral("2.4.2")}}}})
                                   .value(QStringLiteral("json")).toObject();
    QCOMPARE(answer.value(QStringLiteral("appCode")).toInt(), appCode);
    QCOMPARE(answer.value(QStringLiteral("version")).toString(), QStringLiteral("2.5.0"));
    const QString url = answer.value(QStringLiteral("url")).toString();
    // Built from the printed base URL, because the port differs from run to run.
    QCOMPARE(url, running.baseUrl + QStringLiteral("/files/tessaly_2.5.0_amd64.deb"));
    const QString package = state.filePath(QStringLiteral("package.deb"));
    // With -f curl exits non-zero on an HTTP error instead of saving the error page as the
    // package. --cacert makes it accept the service's certificate only through the printed CA.
    QCOMPARE(TestEnv::runProgram(QStringLiteral("curl"), {QStringLiteral("-sf"), QStringLiteral("--cacert"), running.ca,
                                                          QStringLiteral("-o"), package, url}),
             0);
    QByteArray digest;
    // The digest is worked out from the downloaded bytes, independently of the program. print()
    // ends it with a newline, hence the trimming below.
    TestEnv::runPython({QStringLiteral("-c"),
                        QStringLiteral("import hashlib,sys; print(hashlib.md5(open(sys.argv[1],'rb').read()).hexdigest())"), package},
                       &digest);
    QCOMPARE(answer.value(QStringLiteral("md5")).toString(), QString::fromLatin1(digest.trimmed()));
    QFile file(installation);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compared as raw text, so the key must directly follow its section header and the value must
    // be in quotes.
    QVERIFY(file.readAll().contains("[update]\ninstaller=\"/opt/stand-in {package}\""));
    QVERIFY(stopWithSigterm(process));
}

// The exit codes tell two kinds of failure apart: 2 for a command line that cannot be understood,
// 1 for valid arguments whose seed file or port cannot be used.
void TestLocalServiceProgram::refusesBadArgumentsAndBusyPort()
{
    QByteArray out;
    QByteArray err;
    QCOMPARE(TestEnv::runProgram(kProgram, {QStringLiteral("--bogus")}, &out, &err), 2);
    QVERIFY(err.contains("unknown argument --bogus"));
    QCOMPARE(TestEnv::runProgram(kProgram, {QStringLiteral("--offer-update"), QStringLiteral("maybe")}, &out, &err), 2);
    QCOMPARE(TestEnv::runProgram(kProgram, {QStringLiteral("--port"), QStringLiteral("x")}, &out, &err), 2);

    QTemporaryDir state;
    QFile seed(state.filePath(QStringLiteral("bad.json")));
    QVERIFY(seed.open(QIODevice::WriteOnly));
    // An array that is never closed, so it is neither valid JSON nor an object.
    seed.write("[1, 2");
    seed.close();
    QCOMPARE(TestEnv::runProgram(kProgram, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--state-dir"), state.path(),
                                            QStringLiteral("--seed"), seed.fileName()}, &out, &err),
             1);
    QVERIFY(err.contains("is not a JSON object"));

    QProcess process;
    process.start(kProgram, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--state-dir"), state.path(), QStringLiteral("--quiet")});
    Running running;
    QVERIFY(waitUntilServing(process, &running));
    // The first program must already be serving, or the port would still be free; its printed
    // number is given to the second one explicitly.
    QCOMPARE(TestEnv::runProgram(kProgram, {QStringLiteral("--port"), QString::number(running.port), QStringLiteral("--state-dir"), state.path()},
                                 &out, &err),
             1);
    QVERIFY2(err.contains("cannot listen on 127.0.0.1:"), err.constData());
    // The first program must have survived the attempt and still stop cleanly.
    QVERIFY(stopWithSigterm(process));
}

// The installation the program writes over a base file: each section once (Python's configparser, strict
// as the log reader uses it, reads it), the service's values in their sections, every other line kept.
void TestLocalServiceProgram::installationHasEachSectionOnce_data()
{
    // A base of "-" is a marker as well: the program is then started without --installation-base.
    QTest::addColumn<QByteArray>("base"); // empty: the repository's installation.ini
    QTest::newRow("the repository's installation") << QByteArray();
    // Every section the service writes to is present with an old value, so replacing must happen
    // in place. db_key shares [im] with a replaced key and must survive.
    QTest::newRow("keys in their sections")
        << QByteArray("; development values\n[service]\nbase_url=\"https://127.0.0.1:8443\"\nai_host=\"ai.local\"\n\n"
                      "[im]\nnotice_senders=\"someone\"\ndb_key=\"k7qm2xv9rt4pwn8ja3hc6fz1bd5se0yu\"\n\n"
                      "[login]\nsim_help_host=\"operator.example\"\n\n[log]\nkey=\"00ff\"\n");
    // A commented-out key does not count as set, yet its section exists and must be used instead
    // of a second one. [im] is absent and has to be added.
    QTest::newRow("keys commented out")
        << QByteArray("[service]\n; base_url=\n\n[login]\n; sim_help_host=\n\n[log]\nkey=\"00ff\"\n");
    // All three of the service's sections have to be created beside the one that is there.
    QTest::newRow("sections missing") << QByteArray("[log]\nkey=\"00ff\"\n");
    QTest::newRow("no base") << QByteArray("-");
}

void TestLocalServiceProgram::installationHasEachSectionOnce()
{
    QFETCH(QByteArray, base);
    static QTemporaryDir state; // one key and CA for every row
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("installation.ini"));
    QString basePath = QStringLiteral(TESSALY_TEST_DIR "/../../installation.ini");
    // The file closes at the end of this block, which flushes it before the program starts and
    // reads it.
    if (!base.isEmpty()) {
        basePath = dir.filePath(QStringLiteral("base.ini"));
        QFile f(basePath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(base);
    }
    QStringList args{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--state-dir"), state.path(), QStringLiteral("--quiet"),
                     QStringLiteral("--installation-out"), out};
    if (base != "-")
        args << QStringLiteral("--installation-base") << basePath;
    QProcess process;
    process.start(kProgram, args);
    Running running;
    QVERIFY(waitUntilServing(process, &running));
    QVERIFY(stopWithSigterm(process));

    // Every section with its keys, as a strict configparser reads them.
    const QString dump = QStringLiteral(
        "import configparser, json, sys\n"
        "def read(path):\n"
        "    c = configparser.ConfigParser(strict=True, interpolation=None)\n"
        "    c.read(path, encoding='utf-8')\n"
        "    return {s: dict(c[s]) for s in c.sections()}\n"
        "json.dump([read(sys.argv[1]), read(sys.argv[2]) if sys.argv[2] != '-' else {}], sys.stdout)\n");
    QByteArray json;
    QByteArray err;
    // A strict configparser raises an error on a repeated section or key, so a duplicate makes the
    // script exit non-zero and fails here. Interpolation is off so that a percent sign in a value
    // is plain text.
    QCOMPARE(TestEnv::runPython({QStringLiteral("-c"), dump, out, base == "-" ? QStringLiteral("-") : basePath}, &json, &err), 0);
    QVERIFY2(err.isEmpty(), err.constData());
    const QJsonArray both = QJsonDocument::fromJson(json).array();
    const QJsonObject written = both.at(0).toObject();
    const QJsonObject original = both.at(1).toObject();

    // configparser keeps the quotes as part of a value, so the expected values need them too.
    const auto quoted = [](const QString& text) { return QStringLiteral("\"%1\"").arg(text); };
    // The values the service owns, by "section/key". The map serves three checks: these must be
    // written, they are exempt from being kept as in the base, and they alone may be added to it.
    const QMap<QString, QString> service{{QStringLiteral("service/base_url"), quoted(running.baseUrl)},
                                         {QStringLiteral("service/web_origin"), quoted(running.baseUrl)},
                                         {QStringLiteral("service/ai_host"), quoted(running.baseUrl)},
                                         {QStringLiteral("service/rsa_public_key"), quoted(running.keyLine)},
                                         {QStringLiteral("service/ca_bundle"), quoted(running.ca)},
                                         {QStringLiteral("im/notice_senders"), quoted(QStringLiteral("administrator"))},
                                         {QStringLiteral("login/sim_help_host"), quoted(QStringLiteral("127.0.0.1:%1").arg(running.port))}};
    // "im/notice_senders" is looked up as key notice_senders in section im. A missing section or
    // key reads as an empty string, which never equals a quoted value.
    for (auto it = service.cbegin(); it != service.cend(); ++it) {
        const QStringList parts = it.key().split(QLatin1Char('/'));
        QCOMPARE(written.value(parts.at(0)).toObject().value(parts.at(1)).toString(), it.value());
    }
    // Nothing of the base is lost, and nothing but the service's values is added.
    for (auto s = original.begin(); s != original.end(); ++s) {
        const QJsonObject keys = s.value().toObject();
        for (auto k = keys.begin(); k != keys.end(); ++k) {
            // Keys the service replaces are skipped, as they were compared above. For the others a
            // lost key reads as empty and differs from the base's value.
            if (!service.contains(s.key() + QLatin1Char('/') + k.key()))
                QCOMPARE(written.value(s.key()).toObject().value(k.key()).toString(), k.value().toString());
        }
    }
    for (auto s = written.begin(); s != written.end(); ++s) {
        const QJsonObject keys = s.value().toObject();
        // Only the presence of a key is checked here, its value having been compared in one of the
        // loops above. Without a base the original is empty, so only the service's own keys pass.
        for (auto k = keys.begin(); k != keys.end(); ++k)
            QVERIFY2(service.contains(s.key() + QLatin1Char('/') + k.key()) || original.value(s.key()).toObject().contains(k.key()),
                     qPrintable(s.key() + QLatin1Char('/') + k.key()));
    }

    // The log reader takes its keys from the file.
    if (written.contains(QStringLiteral("log")) && written.value(QStringLiteral("log")).toObject().contains(QStringLiteral("iv"))) {
        // Of the rows above, only the repository's installation can lead here, since none of the
        // others has an iv under [log]. The log is empty, so the run tests that the script accepts
        // the written installation, not that it decodes entries.
        const QString empty = dir.filePath(QStringLiteral("APP_empty.log"));
        QFile log(empty);
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.close();
        QCOMPARE(TestEnv::runPython({TestEnv::supportDir() + QStringLiteral("/read_log.py"), QStringLiteral("--installation"), out, empty},
                                    nullptr, &err),
                 0);
    }
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestLocalServiceProgram)
#include "tst_localserviceprogram.moc"
