// The plan badge of the my-info card under Xvfb: picture, cursor, enabled state and end date by kind; a
// click on a personal badge opens the service's plan page in the plan dialog, on the others nothing; the
// plan's name and its page in each language; the card's orders row opens the order page and the card stays.
#include "DataCenter.h"
#include "LoggedInFixture.h"
#include "Model/LoginInfoBean.h"
#include "Main/MainWindow.h"
#include "platform/bridge/QWebWidget.h"
#include "Settings/DialogPay.h"
#include "Settings/IOTInfo.h"
#include "Settings/MyInfo.h"
#include "StrayInstallationAddresses.h"
#include "TestWaits.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/WebCover.h"
#include "translation/LanguageSetup.h"
#include "translation/translateText.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTranslator>

namespace {
QList<DialogPay*> visiblePages()
{
    QList<DialogPay*> pages;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* page = qobject_cast<DialogPay*>(w); page && page->isVisible())
            pages << page;
    }
    return pages;
}

QPushButton* picture(IOTInfo* badge) { return badge->findChild<QPushButton*>(QStringLiteral("pushButton")); }
} // namespace

class TstPlanBadge : public QObject
{
    Q_OBJECT
private:
    LoggedInFixture m_fixture;

    LocalService& service() { return m_fixture.service.service; }

    // The page shown has loaded the service's `path` for the logged-in user. The first page starts the
    // web engine's processes, many times the work of a request: on a busy machine that outlasted the usual bound.
    bool pageLoaded(DialogPay* page, const QString& path)
    {
        const int bound = 3 * TestWaits::kEventMs;
        if (!QTest::qWaitFor([page] { return page->findChild<WebCover*>() == nullptr; }, bound))
            return false;
        const auto request = service().waitForRequest(path, bound);
        return request && request->queryValue(QStringLiteral("token")) == m_fixture.user.accessToken;
    }

    static void closePages()
    {
        for (DialogPay* page : visiblePages())
            page->close();
        QTRY_VERIFY(visiblePages().isEmpty());
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_fixture.start(&error), qPrintable(error));
        DialogHost::setWindow(m_fixture.window.get());
        m_fixture.logIn(QStringLiteral("13900000002"));
        LanguageSetup::registerCatalogues();
    }

    void cleanupTestCase() { m_fixture.stop(); }

    void init() { service().clearRequests(); }
    void cleanup() { closePages(); }

    // The kinds in the order given; the last decides.
    void kinds_data()
    {
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<QString>("endTime");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("personal"); // hand cursor, enabled, opens the plan page
        QTest::addColumn<QString>("date");  // empty: no date label
        QTest::newRow("0 personal free") << QList<int>{0} << "2027-01-16" << "iot_personfree" << true << "";
        QTest::newRow("1 personal paid") << QList<int>{1} << "2027-01-16 23:59:59" << "iot_personpay" << true << "有效期至：2027-01-16 23:59:59";
        QTest::newRow("1 without end date") << QList<int>{1} << "" << "iot_personpay" << true << "有效期至：";
        QTest::newRow("1 then 0") << QList<int>{1, 0} << "2027-01-16" << "iot_personfree" << true << "";
        QTest::newRow("2 province paid") << QList<int>{2} << "" << "iot_provincepay" << false << "";
        QTest::newRow("3 enterprise") << QList<int>{3} << "" << "iot_enterprise" << false << "";
        QTest::newRow("7 as enterprise") << QList<int>{1, 7} << "2027-01-16" << "iot_enterprise" << false << "";
        QTest::newRow("markup in the date") << QList<int>{1} << "<b>2027</b>" << "iot_personpay" << true << "有效期至：<b>2027</b>";
    }
    void kinds()
    {
        QFETCH(QList<int>, kinds);
        QFETCH(QString, endTime);
        QFETCH(QString, picture);
        QFETCH(bool, personal);
        QFETCH(QString, date);
        IOTInfo badge;
        badge.resize(288, 96);
        for (int kind : kinds)
            badge.setInfo(kind, endTime);
        badge.show();
        QVERIFY(QTest::qWaitForWindowExposed(&badge));
        QPushButton* button = ::picture(&badge);
        QCOMPARE(button->styleSheet(), QStringLiteral("QPushButton{border-image: url(:/res/settings/%1.png);border:none;}").arg(picture));
        QCOMPARE(button->cursor().shape(), personal ? Qt::PointingHandCursor : Qt::ArrowCursor);
        QCOMPARE(button->isEnabled(), personal);
        QCOMPARE(badge.dateLabel()->isVisible(), !date.isEmpty());
        if (!date.isEmpty()) {
            QCOMPARE(badge.dateLabel()->text(), date);
            QCOMPARE(badge.dateLabel()->textFormat(), Qt::PlainText);
            QCOMPARE(badge.dateLabel()->pos(), QPoint(72, 17));
        }

        QTest::mouseClick(button, Qt::LeftButton);
        if (!personal) {
            // The opener runs within the click: nothing was made.
            QVERIFY(m_fixture.window->findChildren<DialogPay*>().isEmpty());
            return;
        }
        QTRY_COMPARE(visiblePages().size(), 1);
        DialogPay* page = visiblePages().at(0);
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("label"))->text(), QStringLiteral("套餐选择"));
        QVERIFY(page->url().startsWith(service().baseUrl() + QStringLiteral("/pc/iot/index?token=")));
        QVERIFY(pageLoaded(page, QStringLiteral("/pc/iot/index")));
    }

    // The plan page is the session's service's, whatever the installation's own addresses hold.
    void planPageOnTheSessionService()
    {
        const StrayInstallationAddresses stray;
        IOTInfo badge;
        badge.resize(288, 96);
        badge.setInfo(0, QStringLiteral("2027-01-16"));
        badge.show();
        QVERIFY(QTest::qWaitForWindowExposed(&badge));
        QTest::mouseClick(::picture(&badge), Qt::LeftButton);
        QTRY_COMPARE(visiblePages().size(), 1);
        DialogPay* page = visiblePages().at(0);
        QVERIFY2(page->url().startsWith(service().baseUrl() + QStringLiteral("/pc/iot/index?token=")), qPrintable(page->url()));
        QVERIFY(pageLoaded(page, QStringLiteral("/pc/iot/index")));
    }

    // The card's badge in each language: it names the plan in that language, and a click opens the plan
    // page, whose web area shows the service's page (drawn: its grab is not one flat colour).
    void planPageByLanguage_data()
    {
        QTest::addColumn<QString>("setting"); // the stored language setting
        QTest::addColumn<QString>("plan");
        QTest::newRow("zh_CN") << "CN" << "个人免费版";
        QTest::newRow("en_US") << "US" << "Personal free plan";
        QTest::newRow("zh_TC") << "TC" << "個人免費版";
    }
    void planPageByLanguage()
    {
        QFETCH(QString, setting);
        QFETCH(QString, plan);
        const LanguageSetup language(setting);
        QTranslator translator;
        QVERIFY(translator.load(language.catalogPath()));
        QCoreApplication::installTranslator(&translator);
        ::translateLanguage = language.translateLanguage();
        DataCenter::instance()->languageCode = language.languageCode();
        const auto restore = qScopeGuard([&translator] {
            QCoreApplication::removeTranslator(&translator);
            ::translateLanguage = QStringLiteral("cn");
            DataCenter::instance()->languageCode = QStringLiteral("zh-CN");
        });
        MyInfo card;
        card.updateUI();
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        auto* badge = card.findChild<IOTInfo*>(QStringLiteral("widget_iotinfo"));
        QVERIFY(badge);
        auto* name = badge->findChild<QLabel*>(QStringLiteral("label_plan"));
        QVERIFY(name && name->isVisible());
        QCOMPARE(name->text(), plan);
        QTest::mouseClick(::picture(badge), Qt::LeftButton);
        QTRY_COMPARE(visiblePages().size(), 1);
        DialogPay* page = visiblePages().at(0);
        QVERIFY(pageLoaded(page, QStringLiteral("/pc/iot/index")));
        auto* web = page->findChild<QWebWidget*>(QStringLiteral("widgetWeb"));
        QVERIFY(web);
        const auto flat = [](const QImage& image) {
            const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < argb.height(); ++y) {
                for (int x = 0; x < argb.width(); ++x) {
                    if (argb.pixel(x, y) != argb.pixel(0, 0))
                        return false;
                }
            }
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(!flat(web->grab().toImage()), TestWaits::kEventMs);
    }

    // The orders row asks the service for the order page's address and opens it.
    void ordersRow()
    {
        MyInfo card;
        card.updateUI();
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        auto* orders = card.findChild<QPushButton*>(QStringLiteral("pushButton_order"));
        QVERIFY(orders->isVisible());
        QTest::mouseClick(orders, Qt::LeftButton);
        QTRY_COMPARE(visiblePages().size(), 1);
        DialogPay* page = visiblePages().at(0);
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("label"))->text(), QStringLiteral("订单管理"));
        QVERIFY(pageLoaded(page, QStringLiteral("/pc/iot/order")));
    }
};

QTEST_MAIN(TstPlanBadge)
#include "tst_planbadge.moc"
