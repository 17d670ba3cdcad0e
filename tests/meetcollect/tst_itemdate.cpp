/*
 * Checks the text and colours of the day header row, and the signal sent by the delete pop-up.
 * Each data row gives a day relative to today, a grey flag and a language, and the test builds one
 * header from them and compares it with text it works out itself. The language goes through the
 * shared DataCenter object, so it has to be set before the header is built and put back
 * afterwards.
 */
#include "DataCenter.h"
#include "Meet/DeleteBtn.h"
#include "Meet/ItemDate.h"
#include "translation/LanguageSetup.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

// The day header row of the meeting lists and the delete pop-up.
class TstItemDate : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every data row, also when a check has ended the test early, so no language leaks
    // into the next one.
    void cleanup() { DataCenter::instance()->languageCode = QStringLiteral("zh-CN"); }

    void headerText_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("grey");
        QTest::addColumn<QString>("language");
        // An empty word means that the date stands alone, as in the grey rows.
        QTest::addColumn<QString>("word"); // "weekday": the weekday name of the interface language

        QTest::newRow("today") << 0 << false << "zh-CN" << "今天";
        QTest::newRow("tomorrow") << 1 << false << "zh-CN" << "明天";
        QTest::newRow("yesterday") << -1 << false << "zh-CN" << "昨天";
        QTest::newRow("today, English") << 0 << false << "en-US" << "Today";
        QTest::newRow("tomorrow, English") << 1 << false << "en-US" << "Tomorrow";
        QTest::newRow("yesterday, English") << -1 << false << "en-US" << "Yesterday";
        QTest::newRow("two days ahead, Chinese") << 2 << false << "zh-CN" << "weekday";
        QTest::newRow("two days ahead, English") << 2 << false << "en-US" << "weekday";
        QTest::newRow("two days back, English") << -2 << false << "en-US" << "weekday";
        QTest::newRow("grey today") << 0 << true << "zh-CN" << "";
        QTest::newRow("grey tomorrow, English") << 1 << true << "en-US" << "";
    }

    void headerText()
    {
        QFETCH(int, offset);
        QFETCH(bool, grey);
        QFETCH(QString, language);
        QFETCH(QString, word);
        DataCenter::instance()->languageCode = language;
        // The English interface runs with the English catalogue installed, as the program does.
        QTranslator english;
        // The catalogue has to be in place while the header is constructed. It is removed again
        // before the checks, so they read the text fixed at construction.
        if (language == QLatin1String("en-US")) {
            LanguageSetup::registerCatalogues();
            QVERIFY(english.load(QStringLiteral(":/Tessaly_en_US.qm")));
            QCoreApplication::installTranslator(&english);
        }
        const QDate date = QDate::currentDate().addDays(offset);
        const ItemDate row(date, grey);
        QCoreApplication::removeTranslator(&english);

        // Month and day are padded to two digits: 7 May 2024 gives "2024-05-07".
        const QString day = QStringLiteral("%1-%2-%3")
                                .arg(date.year())
                                .arg(date.month(), 2, 10, QLatin1Char('0'))
                                .arg(date.day(), 2, 10, QLatin1Char('0'));
        if (word == QLatin1String("weekday")) {
            const bool english = language == QLatin1String("en-US");
            // The locale is named outright, so the expected weekday does not depend on the
            // machine's default.
            word = QLocale(english ? QLocale::English : QLocale::Chinese).dayName(date.dayOfWeek());
        }
        QCOMPARE(row.text(), word.isEmpty() ? day : word + QLatin1Char(' ') + day);
        const QString colour = grey ? QStringLiteral("#8E98B4") : QStringLiteral("#0894F7");
        QVERIFY(row.findChild<QLabel*>(QStringLiteral("label_icon"))->styleSheet().contains(colour));
        QVERIFY(row.findChild<QLabel*>(QStringLiteral("label_text"))->styleSheet().contains(colour));
    }

    // Arabic-Indic digits must not reach the row under a locale that would use them.
    void digitsAreLatin()
    {
        // Copies the current default locale. It is restored before the comparison, because a
        // failing QCOMPARE returns at once and would leave the Arabic default set.
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
        const ItemDate row(QDate(2024, 5, 7), true);
        QLocale::setDefault(saved);
        QCOMPARE(row.text(), QStringLiteral("2024-05-07"));
    }

    void deleteEmitsOnce()
    {
        DeleteBtn popup;
        QVERIFY(popup.windowFlags().testFlag(Qt::FramelessWindowHint));
        // Qt::Popup shares the Window bit with other window types, so the whole mask is compared.
        QCOMPARE(popup.windowFlags() & Qt::Popup, Qt::Popup);
        QSignalSpy spy(&popup, &DeleteBtn::pushButtonClicked);
        auto* button = popup.findChild<QPushButton*>(QStringLiteral("pushButton_delete"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("删除"));
        popup.show();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        // The argument is a fixed word, not the button's Chinese label.
        QCOMPARE(spy.first().first().toString(), QStringLiteral("delete"));
    }
};

QTEST_MAIN(TstItemDate)
#include "tst_itemdate.moc"
