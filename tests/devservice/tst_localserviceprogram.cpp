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
#include <QtTest>

namespace {
const QString kProgram = QStringLiteral(TESSALY_LOCAL_SERVICE_PROGRAM);

struct Running {
    int port = 0;
    QString baseUrl;
    QString ca;
    QString keyLine;
};

// Reads the lines the program prints once it serves.
bool waitUntilServing(QProcess& process, Running* out)
{
    QByteArray text;
    QElapsedTimer timer;
    timer.start();
    while (!text.contains("rsa_public_key: ") || !text.endsWith('\n')) {
        if (timer.elapsed() > 30000 || process.state() == QProcess::NotRunning)
            return false;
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
    return out->port > 0;
}

QJsonObject ask(const Running& running, const QJsonObject& request)
{
    const QJsonObject plan{{QStringLiteral("base"), running.baseUrl},
                           {QStringLiteral("ca"), running.ca},
                           {QStringLiteral("key"), running.keyLine},
                           {QStringLiteral("requests"), QJsonArray{request}}};
    QByteArray out;
    QByteArray err;
    if (TestEnv::runPython({QStringLiteral(TESSALY_TEST_DIR "/service_client.py")}, &out, &err, QJsonDocument(plan).toJson()) != 0)
        qWarning("%s", err.constData());
    return QJsonDocument::fromJson(out).array().at(0).toObject();
}

bool stopWithSigterm(QProcess& process)
{
    process.terminate();
    return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
}

class TestLocalServiceProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::prepare(); }
    void servesKeepsStateAndStops();
    void seedFileChangesAnswers();
    void refusesBadArgumentsAndBusyPort();
};

void TestLocalServiceProgram::servesKeepsStateAndStops()
{
    QTemporaryDir state;
    const QString installation = state.filePath(QStringLiteral("service.ini"));
    const QString base = state.filePath(QStringLiteral("base.ini"));
    QFile baseFile(base);
    QVERIFY(baseFile.open(QIODevice::WriteOnly));
    baseFile.write("; development values\n[service]\nbase_url=\"https://127.0.0.1:8443\"\nai_host=\"ai.local\"\n"
                   "rsa_public_key=\"old\"\n\n[log]\nkey=\"00ff\"\n");
    baseFile.close();
    const QStringList args{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--state-dir"), state.path(),
                           QStringLiteral("--installation-out"), installation, QStringLiteral("--installation-base"), base};
    QProcess process;
    process.start(kProgram, args);
    Running first;
    QVERIFY2(waitUntilServing(process, &first), process.readAllStandardError().constData());
    QCOMPARE(first.baseUrl, QStringLiteral("https://127.0.0.1:%1").arg(first.port));
    QCOMPARE(first.ca, state.filePath(QStringLiteral("certs/ca.pem")));
    QVERIFY(QFile::exists(state.filePath(QStringLiteral("service-key.pem"))));

    // The written installation, read the way the client reads it: the service's values over the base file.
    InstallationSettings* settings = InstallationSettings::instance();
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
    QVERIFY(result.value(QStringLiteral("deciphered")).toBool());

    QVERIFY(stopWithSigterm(process));
    QVERIFY(process.readAllStandardOutput().contains("stopped"));
    QVERIFY(process.readAllStandardError().contains("POST /middle/auth/net/check (enciphered) -> 200"));

    // A second run takes the same key and CA, so an installation set up once keeps working.
    process.start(kProgram, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--state-dir"), state.path()});
    Running second;
    QVERIFY(waitUntilServing(process, &second));
    QCOMPARE(second.keyLine, first.keyLine);
    QCOMPARE(second.ca, first.ca);
    QCOMPARE(ask(second, {{QStringLiteral("path"), QStringLiteral("/middle/auth/net/check")}}).value(QStringLiteral("status")).toInt(), 200);
    QVERIFY(stopWithSigterm(process));
}

void TestLocalServiceProgram::seedFileChangesAnswers()
{
    QTemporaryDir state;
    const QString seed = state.filePath(QStringLiteral("seed.json"));
    QFile file(seed);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"update": {"version": "2.5.0", "appCode": 1, "url": "https://127.0.0.1/files/Tessaly-2.5.0.exe"}})");
    file.close();
    QProcess process;
    process.start(kProgram, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--state-dir"), state.path(),
                             QStringLiteral("--seed"), seed, QStringLiteral("--quiet")});
    Running running;
    QVERIFY(waitUntilServing(process, &running));
    const QJsonObject answer = ask(running, {{QStringLiteral("path"), QStringLiteral("/middle/sys/env/client/update")},
                                             {QStringLiteral("json"), QJsonObject{{QStringLiteral("platform"), QStringLiteral("PC_WIN")},
                                                                                  {QStringLiteral("version"), QStringLiteral("2.4.2")}}}})
                                   .value(QStringLiteral("json")).toObject();
    QCOMPARE(answer.value(QStringLiteral("version")).toString(), QStringLiteral("2.5.0"));
    QCOMPARE(answer.value(QStringLiteral("appCode")).toInt(), 1);
    // Members the seed does not name keep their built-in values.
    QVERIFY(answer.contains(QStringLiteral("md5")));
    QVERIFY(stopWithSigterm(process));
    QVERIFY(process.readAllStandardError().isEmpty());
}

void TestLocalServiceProgram::refusesBadArgumentsAndBusyPort()
{
    QByteArray out;
    QByteArray err;
    QCOMPARE(TestEnv::runProgram(kProgram, {QStringLiteral("--bogus")}, &out, &err), 2);
    QVERIFY(err.contains("unknown argument --bogus"));
    QCOMPARE(TestEnv::runProgram(kProgram, {QStringLiteral("--port"), QStringLiteral("x")}, &out, &err), 2);

    QTemporaryDir state;
    QFile seed(state.filePath(QStringLiteral("bad.json")));
    QVERIFY(seed.open(QIODevice::WriteOnly));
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
    QCOMPARE(TestEnv::runProgram(kProgram, {QStringLiteral("--port"), QString::number(running.port), QStringLiteral("--state-dir"), state.path()},
                                 &out, &err),
             1);
    QVERIFY2(err.contains("cannot listen on 127.0.0.1:"), err.constData());
    QVERIFY(stopWithSigterm(process));
}

QTEST_GUILESS_MAIN(TestLocalServiceProgram)
#include "tst_localserviceprogram.moc"
