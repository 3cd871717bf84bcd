#include <QTest>
class T : public QObject { Q_OBJECT };
QTEST_MAIN(T)
#include "about_box_test.moc"
