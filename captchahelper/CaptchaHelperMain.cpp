// The captcha helper program: the service's slider page in a process of its own, whose window the client
// takes into its captcha window (Logon/CaptchaWebProcess). The web engine starts and ends with it.
//   TessalyCaptcha '<settings JSON>'   (Logon/CaptchaHelperSettings; lines on stdin/stdout: CaptchaHelperProtocol)
#include "Logon/CaptchaHelperSession.h"
#include "Logon/CaptchaHelperSettings.h"
#include "QsLog/Logger.h"

#include <QApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Norvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessaly"));
    // The client's scaling, so that the card has the size the client expects.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication app(argc, argv);
    QGuiApplication::setQuitOnLastWindowClosed(false);

    CaptchaHelperSettings settings;
    if (argc != 2 || !CaptchaHelperSettings::fromJson(QByteArray(argv[1]), &settings)) {
        std::fprintf(stderr, "usage: %s '<settings JSON>'\n", argv[0]);
        return 2;
    }
    settings.apply();
    APP_LOG(LOG_INFO, QStringLiteral("captcha helper started for %1").arg(settings.serviceBaseUrl));

    CaptchaHelperSession session(STDIN_FILENO, stdout);
    QObject::connect(&session, &CaptchaHelperSession::finished, &app, &QCoreApplication::quit);
    session.begin();
    const int status = app.exec();
    APP_LOG(LOG_INFO, QStringLiteral("captcha helper ended"));
    Logger::instance()->flush();
    return status;
}
