#include <QtTest>
class TstEngineSettings : public QObject { Q_OBJECT };
QTEST_MAIN(TstEngineSettings)
#include "tst_enginesettings.moc"
