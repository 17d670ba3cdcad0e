// The participant dialog of a coming or running meeting against the local service over TLS: which pages
// it asks as the list scrolls (none twice, a short page not again, an empty page ends it), what the rows
// show, a failed page, closing while a page is out; and the participant row on its own.
#include "AppLog.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Meet/DetailDataSource.h"
#include "Meet/ParticipantsListView.h"
#include "Meet/PersonInfo.h"
#include "Meet/QParticipantsDialog.h"
#include "RequestTestService.h"
#include "ShownToUser.h"
#include "Tools/net/HttpRequrest.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString kDetail = QStringLiteral("/middle/meeting/detail");
const QString kCrowded = QStringLiteral("90100006"); // 45 participants listed, 47 counted

} // namespace

class TstParticipants : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    LoginInfoBean m_user;
    QPointer<QParticipantsDialog> m_dialog;

    LocalService& service() { return m_service.service; }
    HttpRequrest* sourceRequest() const { return m_dialog->source->findChild<HttpRequrest*>(); }
    bool settled()
    {
        return QTest::qWaitFor([this] { return !m_dialog || sourceRequest()->pendingCount() == 0; }, TestWaits::kEventMs);
    }

    // The dialog as the detail panel opens it, shown without blocking.
    void open(int count, const QString& number = kCrowded)
    {
        m_dialog = new QParticipantsDialog(false);
        m_dialog->setCount(count);
        m_dialog->source->setByConferenceId(true);
        m_dialog->source->setConferenceId(number);
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
    }

    // The view asks its first page from its layout, which runs in the event loop: the wait keeps that
    // loop going rather than block it.
    bool pageAsked()
    {
        return QTest::qWaitFor([this] { return service().requestCount(kDetail) > 0; }, TestWaits::kEventMs);
    }

    // The "page" of every participant request so far, in order; -1 for a request that is not one of the
    // meeting's pages of twenty.
    QList<int> pagesAsked()
    {
        QList<int> pages;
        for (const RecordedRequest& r : service().requests(kDetail)) {
            const QJsonObject body = r.json();
            const bool ours = body.value(QStringLiteral("pageSize")).toInt() == 20
                              && body.value(QStringLiteral("conferenceId")).toString() == kCrowded;
            pages << (ours ? body.value(QStringLiteral("page")).toInt() : -1);
        }
        return pages;
    }

    // Scrolls to the end until the source stops asking.
    void scrollThrough()
    {
        QScrollBar* bar = m_dialog->listView()->verticalScrollBar();
        for (int round = 0; round < 10; ++round) {
            const int asked = service().requestCount(kDetail);
            QVERIFY(settled());
            bar->setValue(bar->maximum());
            QTest::qWait(50);
            QVERIFY(settled());
            if (service().requestCount(kDetail) == asked)
                return;
        }
    }

    // The visible rows' names, "-" for a hidden row.
    QStringList shownNames()
    {
        QStringList names;
        ParticipantsListView* view = m_dialog->listView();
        for (int slot = 0; slot < view->visibleRowCapacity(); ++slot) {
            auto* row = qobject_cast<PersonInfo*>(view->rowWidget(slot));
            names << (row && row->isVisible() ? row->fullName() : QStringLiteral("-"));
        }
        return names;
    }

    PersonInfo* rowNamed(const QString& name)
    {
        for (PersonInfo* row : m_dialog->findChildren<PersonInfo*>()) {
            if (row->isVisible() && row->fullName() == name)
                return row;
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.startSession(&error), qPrintable(error));
        m_user.fromJson(service().data().section(QStringLiteral("user")));
        DataCenter::instance()->userInfo = &m_user;
        DataCenter::instance()->setLoginStatus(1);
    }

    void cleanupTestCase() { DataCenter::instance()->userInfo = nullptr; }

    void init()
    {
        service().clearScripts();
        service().clearRequests();
        ShownToUser::clear();
    }

    void cleanup()
    {
        delete m_dialog;
        QCoreApplication::processEvents();
    }

    // The title names the count; no participants, no request.
    void noParticipants()
    {
        open(0);
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral("与会者（0）"));
        QTest::qWait(300);
        QCOMPARE(service().requestCount(kDetail), 0);
        QCOMPARE(shownNames().count(QStringLiteral("-")), shownNames().size());
    }

    // Paging as the list scrolls: 45 counted asks pages 1 to 3; 47 counted over the same 45 asks page 4
    // once, which adds nobody and ends the paging. No page is asked twice, nobody is listed twice.
    void paging_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("45") << 45 << QList<int>{1, 2, 3};
        QTest::newRow("47 counted") << 47 << QList<int>{1, 2, 3, 4};
    }

    void paging()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, pages);
        open(count);
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral("与会者（%1）").arg(count));
        QVERIFY(pageAsked());
        scrollThrough();
        QCOMPARE(pagesAsked(), pages);
        QCOMPARE(m_dialog->source->size(), 45);
        QSet<QString> ids;
        for (int i = 0; i < m_dialog->source->size(); ++i)
            ids.insert(m_dialog->source->item(i).participantID);
        QCOMPARE(ids.size(), 45);
        // The last participant is on screen.
        QTRY_VERIFY(shownNames().contains(m_dialog->source->item(44).name));
        scrollThrough();
        QCOMPARE(pagesAsked(), pages);
    }

    // A page shorter than twenty before the end: the next page is asked, not the same one again.
    void shortPageNotAskedAgain()
    {
        QJsonArray fifteen;
        for (int i = 0; i < 15; ++i)
            fifteen.append(QJsonObject{{"participantID", QStringLiteral("s%1").arg(i)}, {"name", QStringLiteral("短页%1").arg(i)},
                                       {"accountId", QString::number(7000 + i)}});
        service().script(kDetail, ScriptedAnswer::ok(QJsonObject{{"participantInfos", fifteen}}));
        open(45);
        QVERIFY(pageAsked());
        scrollThrough();
        const QList<int> pages = pagesAsked();
        QCOMPARE(pages.value(0), 1);
        QCOMPARE(pages.count(1), 1);
        QCOMPARE(pages.mid(0, 3), (QList<int>{1, 2, 3}));
        // 15 + 20 + 5, then page 4 adds nobody.
        QCOMPARE(m_dialog->source->size(), 40);
        QCOMPARE(pages, (QList<int>{1, 2, 3, 4}));
    }

    // Rows: the host's shows "主持人" and no close button; nobody's row shows one in this dialog; a
    // participant invited by number, without an account, is listed like anybody else.
    void rows()
    {
        open(45);
        QVERIFY(pageAsked());
        QVERIFY(settled());
        const QJsonObject m = service().data().meeting(kCrowded);
        PersonInfo* host = nullptr;
        QTRY_VERIFY((host = rowNamed(m.value(QStringLiteral("creatorName")).toString())));
        QVERIFY(host->isHostRow());
        QVERIFY(!host->hasCloseButton());
        QCOMPARE(host->findChild<QLabel*>(QStringLiteral("label_master"))->text(), QStringLiteral("主持人"));
        // The fourth participant has no account id.
        const ParticipantInfoRecord guest = m_dialog->source->item(3);
        QVERIFY(!guest.hasAccountId());
        QVERIFY(!guest.name.isEmpty());
        PersonInfo* guestRow = rowNamed(guest.name);
        QVERIFY(guestRow);
        QVERIFY(!guestRow->isHostRow());
        for (PersonInfo* row : m_dialog->findChildren<PersonInfo*>())
            QVERIFY(!row->hasCloseButton());
        QVERIFY(!shownNames().mid(0, 10).contains(QStringLiteral("-")));
        // The business type of the record's "btype".
        QCOMPARE(guestRow->findChild<QLabel*>(QStringLiteral("device_type"))->text().isEmpty(), false);
        // Every row: the round avatar at the left, the name beside it with the business type below.
        for (PersonInfo* row : {host, guestRow}) {
            auto* avatar = row->findChild<QLabel*>(QStringLiteral("label"));
            auto* name = row->findChild<QLabel*>(QStringLiteral("username"));
            auto* type = row->findChild<QLabel*>(QStringLiteral("device_type"));
            QVERIFY(avatar && name && type);
            QVERIFY(avatar->isVisibleTo(row));
            QCOMPARE(avatar->size(), QSize(40, 40));
            const QRect nameAt(name->mapTo(row, QPoint(0, 0)), name->size());
            const QRect typeAt(type->mapTo(row, QPoint(0, 0)), type->size());
            QVERIFY(QRect(avatar->mapTo(row, QPoint(0, 0)), avatar->size()).right() < nameAt.left());
            QVERIFY(typeAt.top() > nameAt.bottom());
            // The picture is drawn: not one flat colour.
            const QImage drawn = avatar->grab().toImage();
            bool drawnPicture = false;
            for (int y = 0; y < drawn.height() && !drawnPicture; ++y) {
                for (int x = 0; x < drawn.width() && !drawnPicture; ++x)
                    drawnPicture = drawn.pixel(x, y) != drawn.pixel(0, 0);
            }
            QVERIFY(drawnPicture);
        }
    }

    // A failed page keeps the rows shown, writes its two log lines and is asked again on the next scroll.
    void failedPage()
    {
        open(45);
        QVERIFY(pageAsked());
        QVERIFY(settled());
        const QStringList before = shownNames();
        service().script(kDetail, ScriptedAnswer::error(400, 400, QStringLiteral("参会人列表暂不可用")));
        const int failures = AppLog::count(QStringLiteral("获取参会人列表=====》失败(1)"));
        scrollThrough();
        QTRY_VERIFY(AppLog::count(QStringLiteral("获取参会人列表=====》失败(1)")) > failures);
        QVERIFY(AppLog::count(QStringLiteral("参会人列表暂不可用")) >= 1);
        QCOMPARE(m_dialog->source->size(), 20);
        QScrollBar* bar = m_dialog->listView()->verticalScrollBar();
        bar->setValue(0);
        // Back at the top the view may ask the missing page at once; the rows it had show again.
        QVERIFY(settled());
        QTRY_COMPARE(shownNames(), before);
        scrollThrough();
        QCOMPARE(pagesAsked().mid(0, 3), (QList<int>{1, 2, 2}));
    }

    // Closing the dialog while a page is out: the answer finds nobody (checked under valgrind as well).
    void closedWhilePageOut()
    {
        service().script(kDetail, ScriptedAnswer::ok(QJsonObject{{"participantInfos", QJsonArray()}}).delayed(500));
        open(45);
        QVERIFY(pageAsked());
        QPointer<DetailDataSource> source = m_dialog->source;
        m_dialog->close();
        QTRY_VERIFY(!m_dialog);
        QVERIFY(!source);
        QTest::qWait(800);
        QCoreApplication::processEvents();
    }

    // The participant row as the booking forms use it: the second text is never shown; the host badge
    // hides the close button; a close button once shown stays when a later fill passes false.
    void personRow_data()
    {
        QTest::addColumn<bool>("host");
        QTest::addColumn<bool>("firstClose");
        QTest::addColumn<bool>("secondClose");
        QTest::addColumn<bool>("closeShown");
        QTest::newRow("host") << true << true << true << false;
        QTest::newRow("shown, then false") << false << true << false << true;
        QTest::newRow("never shown") << false << false << false << false;
        QTest::newRow("shown later") << false << false << true << true;
    }

    void personRow()
    {
        QFETCH(bool, host);
        QFETCH(bool, firstClose);
        QFETCH(bool, secondClose);
        QFETCH(bool, closeShown);
        PersonInfo row;
        row.show();
        QVERIFY(!row.hasCloseButton());
        row.setInfo(host, QStringLiteral("王晓明"), QStringLiteral("13800001001"), QStringLiteral("1"), firstClose);
        row.setInfo(host, QStringLiteral("王晓明"), QStringLiteral("13800001001"), QStringLiteral("1"), secondClose);
        QCOMPARE(row.hasCloseButton(), closeShown);
        QCOMPARE(row.isHostRow(), host);
        for (QLabel* label : row.findChildren<QLabel*>())
            QVERIFY2(!label->text().contains(QStringLiteral("13800001001")), qPrintable(label->text()));
        QSignalSpy closed(&row, &PersonInfo::widgetClose);
        if (closeShown) {
            QTest::mouseClick(row.closeButton(), Qt::LeftButton);
            QCOMPARE(closed.count(), 1);
        }
    }
};

QTEST_MAIN(TstParticipants)
#include "tst_participants.moc"
