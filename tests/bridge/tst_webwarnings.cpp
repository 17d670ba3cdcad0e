// The two web-runtime notices offscreen: their texts in both languages, the notice kept and shown again
// by its owner, long texts wrapping in the fixed column, and the browser dialog's button ending exec.
#include "DataCenter.h"
#include "platform/bridge/NoWebWarnning.h"
#include "platform/bridge/defBrowserWarning.h"

#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class TstWebWarnings : public QObject
{
    Q_OBJECT
private:
    template <class T>
    static QString text(QWidget* w, const QString& name)
    {
        T* child = w->findChild<T*>(name);
        return child ? child->text() : QStringLiteral("<missing %1>").arg(name);
    }

private slots:
    void cleanup() { DataCenter::instance()->languageCode = QStringLiteral("zh-CN"); }

    void noWebTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("texts"); // title, text, button
        QTest::newRow("Chinese") << "zh-CN"
                                 << QStringList{"无法使用此功能",
                                                "当前系统版本过低，缺少必要的网页运行环境，为保障功能稳定，仅该功能暂无法使用。您可尝试以下方式：\n"
                                                "1.升级操作系统至 Windows 10 或更高版本",
                                                "我知道了"};
        QTest::newRow("English") << "en-US"
                                 << QStringList{"This feature is unavailable",
                                                "Your current system version is too low and lacks the necessary web runtime environment. "
                                                "To ensure stable functionality, this feature is temporarily unavailable.You can try the "
                                                "following methods:\n1.Upgrade your operating system to Windows 10 or later",
                                                "I see"};
    }

    // The owner keeps one notice: the button only hides it, and showing it again brings back the same
    // window with the same texts.
    void noWebTexts()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, texts);
        DataCenter::instance()->languageCode = language;
        QWidget owner;
        owner.show();
        QPointer<NoWebWarnning> notice = new NoWebWarnning(&owner);
        for (int round = 0; round < 2; ++round) {
            notice->show();
            QVERIFY(QTest::qWaitForWindowExposed(notice));
            QCOMPARE(text<QLabel>(notice, "labelTitle"), texts.at(0));
            QCOMPARE(text<QLabel>(notice, "labelTopic"), texts.at(1));
            QCOMPARE(text<QPushButton>(notice, "pushButtonISee"), texts.at(2));
            QCOMPARE(notice->windowModality(), Qt::WindowModal);
            QTest::mouseClick(notice->findChild<QPushButton*>("pushButtonISee"), Qt::LeftButton);
            QVERIFY(!notice->isVisible());
            QVERIFY(notice);
        }
        QCOMPARE(owner.findChildren<NoWebWarnning*>().size(), 1);
    }

    // A longer text wraps inside the 308-pixel column and the window grows in height, not in width.
    void longTextWraps()
    {
        const QString shortText = QStringLiteral("未检测到默认浏览器");
        const QString longText = shortText.repeated(12);
        defBrowserWarning small(QStringLiteral("浏览器不支持"), shortText, QStringLiteral("我知道了"));
        defBrowserWarning large(QStringLiteral("浏览器不支持"), longText, QStringLiteral("我知道了"));
        auto* content = large.findChild<QLabel*>("labelContent");
        QCOMPARE(content->width(), 308);
        QVERIFY(content->wordWrap());
        QVERIFY(large.height() > small.height());
        QCOMPARE(large.width(), small.width());

        // The English explanation needs more lines than the Chinese one: the notice is taller, as wide.
        NoWebWarnning chinese(nullptr);
        DataCenter::instance()->languageCode = QStringLiteral("en-US");
        NoWebWarnning english(nullptr);
        auto* topic = english.findChild<QLabel*>("labelTopic");
        QCOMPARE(topic->maximumWidth(), 308);
        QVERIFY(topic->heightForWidth(308) > chinese.findChild<QLabel*>("labelTopic")->heightForWidth(308));
        QVERIFY(english.height() > chinese.height());
        QCOMPARE(english.width(), chinese.width());
    }

    void browserDialog_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("no browser, Chinese") << QStringList{"浏览器不支持", "未检测到默认浏览器，请安装 Chrome 或 Edge 并设置为默认浏览器后重试", "我知道了"};
        QTest::newRow("Internet Explorer, English")
            << QStringList{"Browser Not Supported",
                           "This system does not support Internet Explorer. Please install Google Chrome or Microsoft Edge, set it as "
                           "your default browser, and try again",
                           "I see"};
    }

    // The caller's texts are shown as given; the button ends the modal loop with 0.
    void browserDialog()
    {
        QFETCH(QStringList, texts);
        defBrowserWarning dialog(texts.at(0), texts.at(1), texts.at(2));
        QCOMPARE(text<QLabel>(&dialog, "labelTitle"), texts.at(0));
        QCOMPARE(text<QLabel>(&dialog, "labelContent"), texts.at(1));
        QCOMPARE(text<QPushButton>(&dialog, "pushButtonISee"), texts.at(2));
        QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
        bool shown = false;
        QTimer::singleShot(50, &dialog, [&] {
            shown = dialog.isVisible();
            QTest::mouseClick(dialog.findChild<QPushButton*>("pushButtonISee"), Qt::LeftButton);
        });
        dialog.setResult(7);
        QCOMPARE(dialog.exec(), 0);
        QVERIFY(shown);
        QVERIFY(!dialog.isVisible());
    }
};

QTEST_MAIN(TstWebWarnings)
#include "tst_webwarnings.moc"
