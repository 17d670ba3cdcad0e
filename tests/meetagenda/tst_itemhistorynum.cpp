/*
 * Checks one row of the number drop-down: how it groups the digits of a meeting number, when it
 * cuts the topic and adds a tip, and how it looks under the pointer. Rows are filled through
 * setData and read back through their labels or a grabbed image. The scale test starts this same
 * program twice, has each child run printElidedTopic, and compares the files they write.
 */
#include "Meet/ItemHistoryNum.h"
#include "Find.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kLongTopic = QStringLiteral("一个特别特别特别特别特别特别特别特别长的会议主题，放不下的那种");
const char* const kPrintTo = "ITEMHISTORYNUM_PRINT_TO";
} // namespace

// The row of the recent-meeting-number drop-down.
class TstItemHistoryNum : public QObject
{
    Q_OBJECT
private slots:
    void grouping_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("shown");
        // Groups are counted by length: 9 digits split 3-3-3, 10 split 3-3-4, 11 split 3-4-4 and
        // 12 split 4-4-4.
        QTest::newRow("9 digits") << "123456789" << "123 456 789";
        QTest::newRow("10 digits") << "1234567890" << "123 456 7890";
        QTest::newRow("11 digits") << "12345678901" << "123 4567 8901";
        QTest::newRow("12 digits") << "123456789012" << "1234 5678 9012";
    }

    void grouping()
    {
        QFETCH(QString, number);
        QFETCH(QString, shown);
        ItemHistoryNum row;
        row.setData({number, QStringLiteral("早会")});
        QCOMPARE(row.number(), shown);
        QCOMPARE(Find::child<QLabel>(&row, QStringLiteral("labelNum"))->objectName(), QStringLiteral("labelNum"));
        QCOMPARE(Find::child<QLabel>(&row, QStringLiteral("labelNum"))->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    }

    // Only a cut topic has a tip, and the tip shows it whole, as written.
    void toolTipOnlyWhenCut_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<bool>("cut");
        // The short topic contains markup too, so it also proves that the label keeps the tags as
        // written.
        QTest::newRow("fits") << "<b>评审</b>" << false;
        QTest::newRow("cut") << kLongTopic + QStringLiteral("<i>") << true;
    }

    void toolTipOnlyWhenCut()
    {
        QFETCH(QString, topic);
        QFETCH(bool, cut);
        ItemHistoryNum row;
        row.setData({QStringLiteral("123456789"), topic});
        QLabel* label = Find::child<QLabel>(&row, QStringLiteral("labelTopic"));
        QCOMPARE(label->objectName(), QStringLiteral("labelTopic"));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // One flag drives three checks that must agree: the text differs from the topic, it ends
        // in an ellipsis, and there is a tip.
        QCOMPARE(label->text() != topic, cut);
        QCOMPARE(label->text().endsWith(QChar(0x2026)), cut);
        QCOMPARE(!label->toolTip().isEmpty(), cut);
        if (cut) {
            QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
            QVERIFY(label->toolTip().contains(QStringLiteral("&lt;i&gt;")));
        }
    }

    // The pointer over the row highlights it.
    void hover()
    {
        ItemHistoryNum row;
        row.setData({QStringLiteral("123456789"), QStringLiteral("早会")});
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QEvent enter(QEvent::Enter);
        // sendEvent delivers the event before it returns, so the state can be read at once and no
        // real pointer is needed.
        QApplication::sendEvent(&row, &enter);
        QVERIFY(row.isHovered());
        const QImage lit = row.grab().toImage();
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&row, &leave);
        QVERIFY(!row.isHovered());
        const QImage plain = row.grab().toImage();
        // A point at the middle of the top edge, one pixel down, where the plain row is white
        // background.
        const QPoint corner(row.width() / 2, 1);
        QCOMPARE(plain.pixelColor(corner), QColor(Qt::white));
        QVERIFY(lit.pixelColor(corner) != QColor(Qt::white));
    }

    // The topic is cut to the same text whatever the screen's scale: font metrics and the label's
    // width are both logical.
    void sameTextAtEveryScale()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString shownAt[2];
        for (int i = 0; i < 2; ++i) {
            const QString out = dir.filePath(QStringLiteral("elided-%1.txt").arg(i + 1));
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // Qt reads the scale factor when the application starts, so each scale, 1 and then 2,
            // needs its own process.
            env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(i + 1));
            env.insert(QString::fromLatin1(kPrintTo), out);
            QProcess child;
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("printElidedTopic")});
            QVERIFY(child.waitForFinished(TestWaits::kEventMs));
            // A skipped test also exits with 0, but it writes no file, so opening the output below
            // would fail.
            QCOMPARE(child.exitCode(), 0);
            QFile file(out);
            QVERIFY(file.open(QIODevice::ReadOnly));
            shownAt[i] = QString::fromUtf8(file.readAll());
        }
        // Makes sure the topic was really cut; two empty or uncut texts would be equal as well.
        QVERIFY(shownAt[0].endsWith(QChar(0x2026)));
        QCOMPARE(shownAt[1], shownAt[0]);
    }

    // Run in a child process by sameTextAtEveryScale: writes the elided topic where it is told to.
    void printElidedTopic()
    {
        // As a private slot this also runs in a normal pass, where the variable is not set and the
        // test skips itself.
        const QString out = qEnvironmentVariable(kPrintTo);
        if (out.isEmpty())
            QSKIP("run by sameTextAtEveryScale");
        ItemHistoryNum row;
        row.setData({QStringLiteral("123456789"), kLongTopic});
        QFile file(out);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Find::child<QLabel>(&row, QStringLiteral("labelTopic"))->text().toUtf8());
    }
};

QTEST_MAIN(TstItemHistoryNum)
#include "tst_itemhistorynum.moc"
