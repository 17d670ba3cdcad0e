#pragma once

#include "ConfigFile.h"
#include "DataCenter.h"
#include "TestEnv.h"

#include <QApplication>
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cstdio>
#include <cstring>

// The stored login as the next start of the program finds it: the test program is started again with
// "--stored-login <settings file>", loads that file as the program does and prints the record it
// deciphers. Tests with this check use TESSALY_MAIN_WITH_STORED_LOGIN in place of QTEST_MAIN.
namespace StoredLogin {
constexpr const char* kArgument = "--stored-login";

// The child's part: the record's JSON on standard output, or nothing.
inline int print(int argc, char** argv)
{
    QApplication app(argc, argv);
    ConfigFile::instance()->load(QString::fromLocal8Bit(argv[2]));
    const QByteArray json = DataCenter::instance()->getLoginInfoFromFile().toUtf8();
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    return 0;
}

// The record a new process reads from the settings file of this test; empty when it reads none.
inline QJsonObject readInNewProcess()
{
    QByteArray out;
    TestEnv::runProgram(QCoreApplication::applicationFilePath(),
                        {QString::fromLatin1(kArgument), TestEnv::root() + QStringLiteral("/Tessaly.ini")}, &out);
    return QJsonDocument::fromJson(out).object();
}
} // namespace StoredLogin

#define TESSALY_MAIN_WITH_STORED_LOGIN(TestObject)                                   \
    int main(int argc, char** argv)                                                 \
    {                                                                               \
        if (argc == 3 && std::strcmp(argv[1], StoredLogin::kArgument) == 0)         \
            return StoredLogin::print(argc, argv);                                  \
        QApplication app(argc, argv);                                               \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                    \
        TestObject tc;                                                              \
        QTEST_SET_MAIN_SOURCE_PATH                                                  \
        return QTest::qExec(&tc, argc, argv);                                       \
    }
