#include <QTest>
class T : public QObject { Q_OBJECT };
QTEST_MAIN(T)
#include "engine_job_test.moc"
