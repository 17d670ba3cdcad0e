// One start of a single-instance program for the two-process tests. The first start prints "primary" and
// then one line per message it receives: "message <hex of the UTF-8 text>". A later start sends its first
// argument (or "db" without one), prints "sent 1" or "sent 0" and exits 0, as the program does.
// With --message-file FILE the message is read from FILE instead (for long messages).
#include "Main/QtSingleApplication.h"

#include <QFile>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    QtSingleApplication app(QStringLiteral("TessalyPeer"), argc, argv);
    QStringList args = QCoreApplication::arguments();
    QString message = QStringLiteral("db");
    if (args.size() >= 3 && args.at(1) == QLatin1String("--message-file")) {
        QFile file(args.at(2));
        if (file.open(QIODevice::ReadOnly))
            message = QString::fromUtf8(file.readAll());
    } else if (args.size() >= 2) {
        message = args.at(1);
    }
    if (app.isRunning()) {
        const bool sent = app.sendMessage(message, 5000);
        std::printf("sent %d\n", sent ? 1 : 0);
        std::fflush(stdout);
        return 0;
    }
    QObject::connect(&app, &QtSingleApplication::messageReceived, [](const QString& text) {
        std::printf("message %s\n", text.toUtf8().toHex().constData());
        std::fflush(stdout);
    });
    std::printf("primary %s\n", qPrintable(app.socketPath()));
    std::fflush(stdout);
    return app.exec();
}
