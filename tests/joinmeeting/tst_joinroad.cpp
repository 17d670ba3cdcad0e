#include <QtTest>
class TstJoinRoad : public QObject { Q_OBJECT };
QTEST_MAIN(TstJoinRoad)
#include "tst_joinroad.moc"
