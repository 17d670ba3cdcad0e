// log_exit_writer <folder> <count>: opens the application channel in <folder>, logs <count> lines and
// returns straight away, before the logger's timer has fired.
#include "QsLog/Logger.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    Logger::instance()->openChannel(0, QString::fromLocal8Bit(argv[1]), QStringLiteral("APP"));
    const int count = QByteArray(argv[2]).toInt();
    for (int i = 0; i < count; ++i)
        APP_LOG(LOG_INFO, QStringLiteral("exit line %1").arg(i));
    return 0;
}
