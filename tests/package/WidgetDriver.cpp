// A test aid preloaded into an installed client (LD_PRELOAD), which knows nothing of it: once the
// application object exists it watches the client's widgets and clicks buttons by their object names,
// as a user would, and writes what it saw to a file. The package's test starts the client from its
// desktop entry's command with it.
//   TESSALY_DRIVE_LOG    file the lines below are appended to
//   TESSALY_DRIVE_WATCH  class names separated by commas: "shown <class>" and "hidden <class>" when the
//                        first visible widget of that class appears or the last one goes
//   TESSALY_DRIVE_CLICK  button object names separated by commas, clicked in this order as each becomes
//                        visible and enabled ("clicked <name>"); a name ending in "?" is skipped when it
//                        has not shown within two seconds of the click before it
// The first line is "pid <the client's process id>". Children of the client do not inherit the preload.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace {

class WidgetDriver : public QObject
{
public:
    explicit WidgetDriver(QObject* parent) : QObject(parent)
    {
        m_log.setFileName(QString::fromLocal8Bit(qgetenv("TESSALY_DRIVE_LOG")));
        m_log.open(QIODevice::Append | QIODevice::WriteOnly);
        m_watch = QString::fromLocal8Bit(qgetenv("TESSALY_DRIVE_WATCH")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        m_steps = QString::fromLocal8Bit(qgetenv("TESSALY_DRIVE_CLICK")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        write(QStringLiteral("pid %1").arg(QCoreApplication::applicationPid()));
        m_sinceStep.start();
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_timer.start(100);
    }

private:
    void write(const QString& line)
    {
        m_log.write(line.toUtf8() + '\n');
        m_log.flush();
    }

    void tick()
    {
        QSet<QString> visible;
        QAbstractButton* step = nullptr;
        const QString name = m_steps.value(m_next);
        const bool optional = name.endsWith(QLatin1Char('?'));
        const QString object = optional ? name.chopped(1) : name;
        for (QWidget* w : QApplication::allWidgets()) {
            if (!w->isVisible())
                continue;
            visible.insert(QString::fromLatin1(w->metaObject()->className()));
            if (!object.isEmpty() && !step && w->objectName() == object && w->isEnabled())
                step = qobject_cast<QAbstractButton*>(w);
        }
        for (const QString& cls : m_watch) {
            if (visible.contains(cls) && !m_shown.contains(cls)) {
                m_shown.insert(cls);
                write(QStringLiteral("shown ") + cls);
            } else if (!visible.contains(cls) && m_shown.contains(cls)) {
                m_shown.remove(cls);
                write(QStringLiteral("hidden ") + cls);
            }
        }
        if (step) {
            ++m_next;
            m_sinceStep.restart();
            write(QStringLiteral("clicked ") + object);
            QTest::mouseClick(step, Qt::LeftButton);
        } else if (optional && m_sinceStep.elapsed() > 2000) {
            ++m_next;
            m_sinceStep.restart();
            write(QStringLiteral("skipped ") + object);
        }
    }

    QFile m_log;
    QStringList m_watch;
    QStringList m_steps;
    int m_next = 0;
    QSet<QString> m_shown;
    QTimer m_timer;
    QElapsedTimer m_sinceStep;
};

void startDriver()
{
    // The client's helpers and the installer it hands a package to run without the driver.
    unsetenv("LD_PRELOAD");
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) && !qEnvironmentVariableIsEmpty("TESSALY_DRIVE_LOG"))
        new WidgetDriver(QCoreApplication::instance()); // owned by the application object
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriver)
