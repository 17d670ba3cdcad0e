// The contact picker against the local service over TLS: the modes (tip, limit, minimum, entries,
// counter), the row rules and the selection, select-all and confirm; browsing the seeded directory with
// the paths and bodies the service receives, crumbs, paging one page at a time, empty panels, answers of
// a place the user has left and a service that stops; the search (what is sent where, grouped results
// with more rows, older keywords, the network-wide lookup).
#include "AccountNumbers.h"
#include "Book/AddrBookGroupItem.h"
#include "Book/AddrBookMultiSelect.h"
#include "Book/AddrBookMultiSelectGlobalSearchItem.h"
#include "Book/AddrBookSelectItemContact.h"
#include "Book/BookCompanyGroup.h"
#include "Book/ContactMultiSelectEmpty.h"
#include "Book/ContactMultiSelectFirst.h"
#include "Book/DirBottons.h"
#include "Book/DirButton.h"
#include "Book/SearchContactMore.h"
#include "Book/SearchContactTitle.h"
#include "ContactPageFixture.h"
#include "ContactSeed.h"
#include "DataCenter.h"
#include "HeldRequests.h"
#include "Main/MainWindow.h"
#include "ShownToUser.h"
#include "Tools/list/MListWidget.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/widgets/ArrowLabel.h"
#include "Tools/widgets/ButtonWithIcon.h"
#include "Tools/widgets/CheckBox.h"
#include "Tools/widgets/LineEditWithIcon.h"
#include "Tools/widgets/PasswordTips.h"
#include "Tools/widgets/QContextMenuEdit.h"
#include "translation/translateText.h"
#include "Find.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Id that the tests treat as the signed-in user's own. A row with this id is not pickable in the
// cases of rowRules: it is disabled (2) in mode 0 and locked (3) in mode 3.
const QString kOwnId = QStringLiteral("10001");

// Builds a contact record that is pickable by default, so a test names just what differs in
// `extra`. The mobile is "1370000" plus the last four characters of the id, padded on the left
// with zeros: "u0001" and "20001" both end in 0001 and so share one number. Tests that need
// distinct numbers have to pass their own.
QJsonObject person(const QString& userId, const QString& name, const QJsonObject& extra = {})
{
    QJsonObject p{{"userId", userId},
                  {"userName", name},
                  {"mobile", QStringLiteral("1370000%1").arg(userId.right(4), 4, QLatin1Char('0'))},
                  {"corpId", "C1001"},
                  {"isInvite", true},
                  {"businessTypes", QJsonArray{"DESKTOP_CLIENT"}}};
    // A null in `extra` takes the key out instead of sending a JSON null. That lets a test tell an
    // absent corpId, which disables a row when booking, from an empty one, which does not.
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        if (it.value().isUndefined() || it.value().isNull())
            p.remove(it.key());
        else
            p.insert(it.key(), it.value());
    }
    return p;
}

// The number is padded to four digits in the id but not in the name: people("u", 1, 3) gives u0001
// to u0003 with names ending in 1 to 3. The padding makes the text order of the ids the same as
// their numeric order up to 9999, which matters where picked ids are compared in ascending order.
QJsonArray people(const QString& prefix, int first, int count)
{
    QJsonArray out;
    for (int i = first; i < first + count; ++i)
        out.append(person(QStringLiteral("%1%2").arg(prefix).arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("人员%1").arg(i)));
    return out;
}

// A negative `total` stands for the number of results given. The page size is stated as 50
// whatever is passed, so one answer may carry 320 rows while claiming pages of 50, and a large
// `total` can be claimed to make a page number lie inside or beyond the last page.
QByteArray page(const QJsonArray& results, int number = 1, int total = -1)
{
    return QJsonDocument(QJsonObject{{"page", number}, {"pageSize", 50}, {"total", total < 0 ? results.size() : total}, {"results", results}}).toJson();
}

// A member already present at the caller's side. Its name deliberately differs from the one
// person() is given for the same id, so a row that turns out locked was matched by userId and not
// by name.
CMember member(const QString& userId)
{
    CMember m;
    m.userId = userId;
    m.userName = QStringLiteral("已有") + userId;
    return m;
}

} // namespace

// Two ways lead into the picker here. feed() hands it a made-up answer directly, for row and
// selection rules; entry(), open(id) and search() go through real requests to the local service,
// whose record paths() reads. Results come back as rows() for the list and picked() for the
// confirm signal. init() builds a new picker and spy for each data row, so no selection or place
// carries over.
class TstContactPicker : public QObject
{
    Q_OBJECT

    ContactPageFixture f;
    // Made in init() and deleted in cleanup(); modes() replaces it in between. Whoever swaps it
    // has to renew `spy` as well, since a spy stays tied to the picker it was made for.
    AddrBookMultiSelect* picker = nullptr;

    LocalService& service() { return f.service.service; }
    MListWidget* list() const { return picker->listWidget(); }
    // Looks among the direct children alone, so a request object owned by a nested widget would
    // not be counted in place of the picker's own.
    int pending() const { return picker->findChild<HttpRequrest*>(QString(), Qt::FindDirectChildrenOnly)->pendingCount(); }
    // True at once when no request is pending, false when the time runs out. A search still
    // waiting on its timer is not a pending request, so settled() alone does not wait for it;
    // search() does that first.
    bool settled() { return QTest::qWaitFor([this] { return pending() == 0; }, TestWaits::kEventMs); }
    // Index 0 is the first level with its entries, 1 the list of rows, 2 the panel with the empty
    // text.
    int stack() const { return picker->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentIndex(); }
    QString emptyText() const { return picker->findChild<ContactMultiSelectEmpty*>()->text(); }
    CheckBox* selectAll() const { return picker->findChild<CheckBox*>(QStringLiteral("checkBox_all")); }
    DirBottons* breadcrumb() const { return picker->findChild<DirBottons*>(QStringLiteral("departments")); }
    QString count() const { return picker->findChild<QLabel*>(QStringLiteral("select_count"))->text(); }
    LineEditWithIcon* field() const { return picker->findChild<LineEditWithIcon*>(QStringLiteral("widget_search")); }
    // Takes the first timer that is a direct child of the picker. A second timer added there would
    // make this lookup ambiguous and mislead the search tests.
    QTimer* searchTimer() const { return picker->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly); }

    // An answer handed to the picker as its request would bring it, for the current place.
    void feed(const QString& tag, const QByteArray& body, const QVariantMap& extra = {})
    {
        QVariantMap options = extra;
        // The picker drops answers that carry an older step than its current one, as staleAnswers
        // shows. Stamping the present step makes the fed answer count for the place the picker is
        // in now. It is inserted last, so a value in `extra` cannot override it.
        options.insert(RequestOption::Carried, picker->navigationStep());
        picker->handleHttpResponse(0, body, tag, options);
    }

    AddrBookSelectItemContact* contactRow(int i) const { return qobject_cast<AddrBookSelectItemContact*>(list()->itemWidget(list()->item(i))); }
    QList<AddrBookSelectItemContact*> contactRows() const
    {
        QList<AddrBookSelectItemContact*> out;
        for (int i = 0; i < list()->count(); ++i) {
            if (auto* row = contactRow(i))
                out << row;
        }
        return out;
    }
    AddrBookSelectItemContact* rowOf(const QString& userId) const
    {
        for (AddrBookSelectItemContact* row : contactRows()) {
            if (row->userId() == userId)
                return row;
        }
        return nullptr;
    }

    // The rows: "c:<userId>:<state>" for contacts, "<kind>:<id>:<name>" for directory and group rows,
    // "t:<title>" for titles, "more:<key>", "globalsearch:<number>", "label:<text>".
    QStringList rows() const
    {
        // The number after a contact's id is its check state: 0 unchecked, 1 checked, 2 disabled,
        // 3 locked. Items without a widget add nothing to the result, so an index into rows()
        // equals the item index for clickItem() only while each item has a widget.
        QStringList out;
        for (int i = 0; i < list()->count(); ++i) {
            QWidget* w = list()->itemWidget(list()->item(i));
            if (auto* c = qobject_cast<AddrBookSelectItemContact*>(w))
                out << QStringLiteral("c:%1:%2").arg(c->userId()).arg(c->checkState());
            else if (auto* t = qobject_cast<SearchContactTitle*>(w))
                out << QStringLiteral("t:") + t->title();
            else if (auto* m = qobject_cast<SearchContactMore*>(w))
                out << QStringLiteral("more:") + m->category();
            else if (auto* g = qobject_cast<AddrBookMultiSelectGlobalSearchItem*>(w))
                out << QStringLiteral("globalsearch:") + g->searchText();
            else if (auto* l = qobject_cast<QLabel*>(w))
                out << QStringLiteral("label:") + l->text();
            else if (w)
                out << BookCompanyGroup::rowFields(w->objectName()).join(QLatin1Char(':'));
        }
        return out;
    }

    // Gives each crumb as "text=data". The texts after the first carry their ">" sign, and the
    // data is empty except under the enterprise groups, where it is the level: 1 for the groups, 2
    // for one group's enterprises, 3 for an enterprise and its departments.
    QStringList crumbs() const
    {
        QStringList out;
        for (DirButton* b : breadcrumb()->buttons())
            out << QStringLiteral("%1=%2").arg(b->text(), b->data().toString());
        return out;
    }

    // The row is scrolled into view first because the rectangle of an off-screen row lies outside
    // the viewport and a click there would miss. The event goes to the viewport, so the list's own
    // click handling is exercised, not the check box inside the row.
    void clickItem(int i)
    {
        list()->scrollToItem(list()->item(i));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(i)).center());
    }

    // A click on the row whose row fields or contact id are `id`.
    bool open(const QString& id)
    {
        // The first matching row is clicked, so for a person listed twice use clickItem() with the
        // index. For rows that are not contacts the id is the second row field, which requires
        // rowFields() to give at least two fields for their object names. False means no row
        // matched and nothing was clicked.
        for (int i = 0; i < list()->count(); ++i) {
            QWidget* w = list()->itemWidget(list()->item(i));
            auto* c = qobject_cast<AddrBookSelectItemContact*>(w);
            if ((c && c->userId() == id) || (!c && w && BookCompanyGroup::rowFields(w->objectName()).at(1) == id)) {
                clickItem(i);
                return true;
            }
        }
        return false;
    }

    // Enters a first-level entry and waits for its answers. The indexes are 0 frequent contacts, 1
    // groups, 2 the user's company, 3 the user's department, 4 enterprise groups.
    bool entry(int index)
    {
        picker->selectFirstClick(index);
        return settled();
    }

    // Index 0 is the root crumb, which returns to the first level. It does not wait, so a crumb
    // that loads something must be followed by settled().
    void pressCrumb(int index) { breadcrumb()->buttons().at(index)->click(); }

    void scrollToEnd()
    {
        QScrollBar* bar = list()->verticalScrollBar();
        bar->setValue(bar->maximum());
        // setValue() emits nothing when the bar already stands at its maximum, so the signal is
        // sent by hand. A second call in a row therefore still reaches the picker as another
        // scroll to the end, which paging() needs to show that a page is not asked for twice.
        emit bar->valueChanged(bar->value());
    }

    // Targets in the order received since the last clearRequests(), still percent-encoded, so
    // encoding faults would show up in the comparison.
    QStringList paths() const
    {
        QStringList out;
        for (const RecordedRequest& r : f.service.service.requests())
            out << r.target;
        return out;
    }

    // setText() replaces the text in one step and emits textChanged but not textEdited, so the
    // picker has to listen to the former. Setting the text already in the field emits no change
    // and starts no wait.
    void type(const QString& text) { field()->lineEdit()->setText(text); }
    // The search sent as the timer would send it: the timer must run, and its timeout sends.
    bool search(const QString& text)
    {
        // A text the picker does not search leaves the timer stopped, and false comes back at once
        // instead of after a timeout. The timer is seen stopped only after its timeout has been
        // handled, so a request sent there is already pending when settled() looks. A place that
        // sends no request still gives true.
        type(text);
        if (!searchTimer()->isActive())
            return false;
        return QTest::qWaitFor([this] { return !searchTimer()->isActive(); }, TestWaits::kEventMs) && settled();
    }

    // Brings the picker to its first level in the given mode with nothing picked. The selection of
    // a previous round is gone afterwards: modes() relies on it when it counts one new member
    // after a select-all of hundreds. With `inviteOnly` false, a contact that is not invitable can
    // be picked too.
    void open(int mode, bool inviteOnly = true)
    {
        picker->resetData(inviteOnly);
        picker->setMode(mode);
    }

    // Records the confirm signal of the current picker; its count tells whether a confirm went
    // through.
    QSignalSpy* spy = nullptr;
    // The members of the latest confirm. The result is an empty list both when nothing was emitted
    // and when an empty selection was, so a test that expects no confirm has to check the spy's
    // count.
    QList<CMember> picked() const { return spy->isEmpty() ? QList<CMember>() : spy->last().at(0).value<QList<CMember>>(); }
    QStringList pickedIds() const
    {
        QStringList ids;
        for (const CMember& m : picked())
            ids << m.userId;
        return ids;
    }
    // Presses the real button, so the mode's minimum is applied: with too few new members no
    // signal comes and the picker stays open.
    void confirm() { QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("checkResult")), Qt::LeftButton); }

private slots:
    void initTestCase()
    {
        // The signal spy has to know this type to keep the argument of selectMemberSignal, and
        // picked() reads it back from a QVariant.
        qRegisterMetaType<QList<CMember>>();
        QString error;
        // When this check fails, Qt Test runs none of the test functions, so they may take the
        // host and the service for granted.
        QVERIFY2(f.startWithHost(QSize(900, 640), &error), qPrintable(error));
    }

    // A row's name and group are elided in the font they are drawn in, to the columns they are drawn in:
    // a name that fits its column shows whole, a longer group keeps more than its first character.
    void rowColumnsShowWhatFits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("nameWhole");
        // Six wide characters have to fit the name column whole, while the long Latin name must be
        // cut. The flag pins this down, because the checks in the loop accept either outcome as
        // long as text and column agree.
        QTest::newRow("six characters") << "第二测试用户" << "第二用户的群" << true;
        QTest::newRow("latin name") << "Alexandra Richardson-Montgomery" << "Sales" << false;
    }
    void rowColumnsShowWhatFits()
    {
        QFETCH(QString, name);
        QFETCH(QString, group);
        QFETCH(bool, nameWhole);
        AddrBookSelectItemContact row;
        CMember m = member(QStringLiteral("20009"));
        m.userName = name;
        row.setMember(m, QString());
        row.setSubText(group);
        row.resize(328, 56);
        row.show();
        // The fonts and the column widths are final only once the row has been shown and laid out.
        // Measured earlier, the labels could still have default sizes and the comparisons would
        // say nothing about what is drawn.
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        for (const char* column : {"name", "source"}) {
            auto* label = row.findChild<QLabel*>(QLatin1String(column));
            const QString whole = qstrcmp(column, "name") == 0 ? name : group;
            // Measures the shown text with the label's own font metrics. Eliding done with another
            // font, or for another width, makes the text wider than the column and fails here.
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
                     qPrintable(QStringLiteral("\"%1\" in %2 px").arg(label->text()).arg(label->width())));
            // A text that fits must not be cut. One that does not fit must end in the ellipsis
            // character and be longer than three characters: three characters and the ellipsis
            // make 4 and pass, one character and the ellipsis make 2 and fail.
            if (label->fontMetrics().horizontalAdvance(whole) <= label->contentsRect().width())
                QCOMPARE(label->text(), whole);
            else
                QVERIFY2(label->text().endsWith(QChar(0x2026)) && label->text().size() > 3, qPrintable(label->text()));
        }
        QCOMPARE(row.findChild<QLabel*>(QStringLiteral("name"))->text() == name, nameWhole);
        // The columns side by side, none over the next, the number whole.
        const auto* nameColumn = row.findChild<QLabel*>(QStringLiteral("name"));
        // QRect::right() is left + width - 1, so columns that touch still pass: one at x 0 with
        // width 100 has its right at 99, below a neighbour's left at 100. An overlap by a single
        // pixel fails.
        const auto* mobileColumn = row.findChild<QLabel*>(QStringLiteral("mobile"));
        const auto* sourceColumn = row.findChild<QLabel*>(QStringLiteral("source"));
        QVERIFY(nameColumn->geometry().right() < mobileColumn->geometry().left());
        QVERIFY(mobileColumn->geometry().right() < sourceColumn->geometry().left());
        QVERIFY(sourceColumn->geometry().right() < row.width());
        QVERIFY(mobileColumn->fontMetrics().horizontalAdvance(mobileColumn->text()) <= mobileColumn->width());
    }

    void init()
    {
        // Some tests replace the contacts section, take away the enterprise right or change the
        // trial flag and language. These are put back before the picker is built, so that it
        // starts from the same data and account whatever ran before, including a test that stopped
        // at a failed check.
        f.resetContacts();
        f.user.userFunction.canEnterpriseContacts = true;
        f.user.trialFlag = 0;
        LoggedInFixture::dc()->languageCode = QStringLiteral("zh-CN");
        picker = new AddrBookMultiSelect(f.host.get(), 640, 375, false);
        picker->setGeometry(500, 0, 376, 640);
        // The spy has to be attached before a test can confirm, since it records nothing from
        // earlier.
        spy = new QSignalSpy(picker, &AddrBookMultiSelect::selectMemberSignal);
        open(4);
        picker->show();
        // Cleared last, after the picker is built and shown, so paths() and the request counts
        // begin with what the test itself causes.
        service().clearRequests();
        ShownToUser::clear();
    }

    void cleanup()
    {
        // A test that stopped at a failed check may have left a request held. Unless it is let go
        // first, the pending count below could never reach zero. Waiting for zero also means no
        // answer is still under way when the picker is deleted.
        f.held->release();
        QTRY_COMPARE(pending(), 0);
        delete spy;
        delete picker;
        picker = nullptr;
        ShownToUser::clear();
    }

    void cleanupTestCase()
    {
        f.stop();
    }

    // The modes are 0 adding frequent contacts, 1 creating a group, 2 adding members to a group, 3
    // booking a meeting, 4 meeting. The rows with a trial flag other than 0 lose entries 2 to 4,
    // the enterprise ones. Entry 0 stays in modes 1 and 2, entries 0 and 1 in modes 3 and 4.
    void modes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("trialFlag");
        QTest::addColumn<QString>("picture"); // empty: no bubble
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QSize>("bubble");
        QTest::addColumn<QList<int>>("entries"); // shown first-level entries
        QTest::addColumn<QString>("counter");
        QTest::addColumn<int>("limit");          // selected by select-all over 320 rows, nobody present
        QTest::addColumn<QString>("overLimit");
        QTest::addColumn<bool>("oneConfirms");   // one new member is enough

        const QString contacts = QStringLiteral(":/res/main/addrBook/tips_contacts.png");
        const QString group = QStringLiteral(":/res/main/addrBook/tips_group.png");
        const QString meet = QStringLiteral(":/res/main/addrBook/tips_meet.png");
        const QString contactsTip = QStringLiteral("单次仅支持添加常用联系人200人");
        const QString groupTip = QStringLiteral("群组成员上限为300人");
        const QString meetTip = QStringLiteral("预约会议时仅支持邀请200人，入会后可继续添加与会人");
        // In modes 1 and 2 the counter shows the selected number against 300; in the others it
        // shows the selected number alone.
        QTest::newRow("0 zh") << 0 << "zh-CN" << 0 << contacts << contactsTip << QSize(240, 60) << QList<int>{2, 3, 4} << "已选择: 0" << 200
                              << "您本次添加的成员已达上限" << true;
        QTest::newRow("0 en") << 0 << "en-US" << 0 << contacts << "Only 200 frequent contacts can be added at once." << QSize(240, 90)
                              << QList<int>{2, 3, 4} << "Selected: 0" << 200 << "You've reached the member addition limit." << true;
        QTest::newRow("1 zh") << 1 << "zh-CN" << 0 << group << groupTip << QSize(173, 60) << QList<int>{0, 2, 3, 4} << "已选择: 0/300" << 300
                              << "您添加的成员已达上限" << false;
        QTest::newRow("1 en personal") << 1 << "en-US" << 1 << group << "Group max is 300 people." << QSize(202, 60) << QList<int>{0}
                                       << "Selected: 0/300" << 300 << "Member limit reached." << false;
        QTest::newRow("2 zh personal paid") << 2 << "zh-CN" << 3 << group << groupTip << QSize(173, 60) << QList<int>{0} << "已选择: 0/300" << 300
                                            << "您添加的成员已达上限" << true;
        QTest::newRow("3 zh") << 3 << "zh-CN" << 0 << meet << meetTip << QSize(225, 80) << QList<int>{0, 1, 2, 3, 4} << "已选择: 0" << 200
                              << "您当前添加的人数已超上限" << true;
        QTest::newRow("3 zh province") << 3 << "zh-CN" << 2 << meet << meetTip << QSize(225, 80) << QList<int>{0, 1} << "已选择: 0" << 200
                                       << "您当前添加的人数已超上限" << true;
        QTest::newRow("3 en") << 3 << "en-US" << 0 << meet << "You can invite up to 200 people when booking a meeting and add more after joining."
                              << QSize(260, 120) << QList<int>{0, 1, 2, 3, 4} << "Selected: 0" << 200 << "The number of people you are adding exceeds the limit." << true;
        // Mode 4 shows no bubble and has no over-limit text. Its 320 is simply the number of rows
        // fed below: select-all checks them all and no toast appears.
        QTest::newRow("4 zh") << 4 << "zh-CN" << 0 << QString() << QString() << QSize() << QList<int>{0, 1, 2, 3, 4} << "已选择: 0" << 320
                              << QString() << true;
        QTest::newRow("4 zh personal") << 4 << "zh-CN" << 1 << QString() << QString() << QSize() << QList<int>{0, 1} << "已选择: 0" << 320
                                       << QString() << true;
    }

    // What each mode sets up, and what its limit, over-limit text and minimum do to a page of contacts.
    void modes()
    {
        QFETCH(int, mode);
        QFETCH(QString, language);
        QFETCH(int, trialFlag);
        QFETCH(QString, picture);
        QFETCH(QString, tip);
        QFETCH(QSize, bubble);
        QFETCH(QList<int>, entries);
        QFETCH(QString, counter);
        QFETCH(int, limit);
        QFETCH(QString, overLimit);
        QFETCH(bool, oneConfirms);

        // Both language settings are in place before the picker is built, as its texts are
        // expected in the row's language from the start. The picker made by init() was built in
        // Chinese and cannot serve here.
        LoggedInFixture::dc()->languageCode = language;
        translateLanguage = language == QLatin1String("en-US") ? QStringLiteral("en") : QStringLiteral("cn");
        f.user.trialFlag = trialFlag;
        auto* fresh = new AddrBookMultiSelect(f.host.get(), 640, 375, false);
        // After the swap `fresh` points to the old picker, which is then deleted. The old spy goes
        // with it, since it would never see a signal of the new picker.
        std::swap(fresh, picker);
        delete fresh;
        delete spy;
        spy = new QSignalSpy(picker, &AddrBookMultiSelect::selectMemberSignal);
        picker->show();
        open(mode);
        // init() does not set this global, so it is put back before the first check that could end
        // the test early and leave English to later tests. The data center's language stays as it
        // is, and the toasts below are still expected in the row's language.
        translateLanguage = QStringLiteral("cn");

        auto* label = picker->findChild<ArrowLabel*>(QStringLiteral("label_bubble"));
        QCOMPARE(label->isVisibleTo(picker), !picture.isEmpty());
        if (!picture.isEmpty()) {
            QCOMPARE(label->tips().imagePath(), picture);
            QCOMPARE(label->tips().label()->text(), tip);
            QCOMPARE(label->tips().size(), bubble);
        }
        auto* first = picker->findChild<ContactMultiSelectFirst*>();
        QList<int> shown;
        for (int i = 0; i < 5; ++i) {
            // Visibility is asked relative to the first-level page, so an entry hidden by the mode
            // is told apart from one that merely sits on a page that is not in front.
            if (first->entry(i)->isVisibleTo(first))
                shown << i;
        }
        QCOMPARE(shown, entries);
        QCOMPARE(count(), counter);

        // 320 rows in a single answer exceed both limits, 200 and 300, so one feed serves each
        // mode without paging.
        feed(QStringLiteral("MEMBERS"), page(people("u", 1, 320)));
        QCOMPARE(contactRows().size(), 320);
        QTest::mouseClick(Find::child<QPushButton>(selectAll(), QStringLiteral("btn_check_box")), Qt::LeftButton);
        int checked = 0;
        for (AddrBookSelectItemContact* row : contactRows())
            checked += row->checkState() == CheckBox::Checked;
        QCOMPARE(checked, limit);
        QCOMPARE(ShownToUser::toasts(), overLimit.isEmpty() ? QStringList() : QStringList{overLimit});
        ShownToUser::clear();
        // The limit holds for a row checked by hand too.
        if (limit < 320) {
            // After a select-all that stopped at 200 or 300, the last of the 320 rows is still
            // unchecked. Its own box is pressed this time, not the row: the box must fall back to
            // unchecked and the toast must come again.
            QTest::mouseClick(Find::child<QPushButton>(contactRows().last()->checkBox(), QStringLiteral("btn_check_box")), Qt::LeftButton);
            QCOMPARE(contactRows().last()->checkState(), int(CheckBox::Unchecked));
            QCOMPARE(ShownToUser::toasts(), QStringList{overLimit});
        }

        // The minimum: one new member confirms, or does nothing and leaves the picker open.
        open(mode);
        // The repeated open() has emptied the selection, so the single row picked next is the only
        // new member. Mode 1 is the one that wants two, hence no signal and a picker still on
        // screen there.
        feed(QStringLiteral("MEMBERS"), page(people("u", 1, 2)));
        QVERIFY(open(QStringLiteral("u0001")));
        confirm();
        QCOMPARE(spy->count(), oneConfirms ? 1 : 0);
        QCOMPARE(picker->isVisible(), !oneConfirms);
        LoggedInFixture::dc()->languageCode = QStringLiteral("zh-CN");
    }

    // The groups page switches one picker between creating a group (two members at least, the user
    // present) and adding members (none required, the group's count against the 300).
    void groupModesAlternate()
    {
        open(1);
        // The user is handed over as present, so the own row is locked and does not count as
        // picked: with two others checked the counter reads 2/300. Picking u0002 alone is one new
        // member, so the first confirm does nothing; u0001 makes two.
        picker->setSelectedMembers({member(kOwnId)}, {});
        QJsonArray listed = people("u", 1, 3);
        listed.prepend(person(kOwnId, "我"));
        feed(QStringLiteral("MEMBERS"), page(listed));
        QCOMPARE(rows(), (QStringList{"c:10001:3", "c:u0001:0", "c:u0002:0", "c:u0003:0"}));
        QVERIFY(open(QStringLiteral("u0002")));
        confirm();
        QCOMPARE(spy->count(), 0);
        QVERIFY(open(QStringLiteral("u0001")));
        QCOMPARE(count(), QStringLiteral("已选择: 2/300"));
        confirm();
        QCOMPARE(pickedIds(), (QStringList{"u0001", "u0002"}));
        QVERIFY(!picker->isVisible());

        // The confirm has hidden the picker. The same object is shown again and reset, which is
        // the point: the minimum of two from mode 1 must not survive into mode 2.
        picker->show();
        picker->resetData(true);
        picker->setSelectedMembers({member("u0001")}, {});
        picker->setMode(2);
        // 298 in the group plus u0002 and u0003 make 300, so u0004 is refused with the toast and
        // stays at 0. The present u0001 is not added on top of the 298. Unchecking u0003 then
        // leaves one new member, enough to confirm in this mode.
        picker->setExistingMemberCount(298);
        feed(QStringLiteral("MEMBERS"), page(people("u", 1, 5)));
        QCOMPARE(rows().first(), QStringLiteral("c:u0001:3"));
        QVERIFY(open(QStringLiteral("u0002")));
        QVERIFY(open(QStringLiteral("u0003")));
        QVERIFY(open(QStringLiteral("u0004")));
        QCOMPARE(ShownToUser::toasts(), QStringList{"您添加的成员已达上限"});
        QCOMPARE(rows(), (QStringList{"c:u0001:3", "c:u0002:1", "c:u0003:1", "c:u0004:0", "c:u0005:0"}));
        QVERIFY(open(QStringLiteral("u0003")));
        confirm();
        QCOMPARE(pickedIds(), QStringList{"u0002"});

        picker->show();
        picker->resetData(true);
        picker->setMode(1);
        feed(QStringLiteral("MEMBERS"), page(people("u", 1, 2)));
        QVERIFY(open(QStringLiteral("u0001")));
        confirm();
        // Still the two signals of the earlier confirms: back in mode 1, one member is again too
        // few.
        QCOMPARE(spy->count(), 2);
    }

    // Expected states: 0 pickable, 2 disabled, 3 locked. The mixed cases fix the order of the
    // rules. Present comes before not invitable (3, not 2), and not invitable before the own row
    // (2, not 3, in mode 3).
    void rowRules_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("inviteOnly");
        QTest::addColumn<QJsonObject>("changes"); // to an invitable desktop member; null removes a key
        QTest::addColumn<bool>("present");
        QTest::addColumn<int>("state");

        const QJsonValue gone(QJsonValue::Null);
        QTest::newRow("selectable") << 4 << true << QJsonObject{} << false << 0;
        QTest::newRow("present") << 4 << true << QJsonObject{} << true << 3;
        QTest::newRow("present before not invitable") << 4 << true << QJsonObject{{"isInvite", false}} << true << 3;
        QTest::newRow("not invitable") << 4 << true << QJsonObject{{"isInvite", false}} << false << 2;
        QTest::newRow("not invitable, anyone may be picked") << 4 << false << QJsonObject{{"isInvite", false}} << false << 0;
        QTest::newRow("no meeting type") << 0 << true << QJsonObject{{"businessTypes", QJsonArray{"FRONTDESK_HUB"}}} << false << 2;
        QTest::newRow("no types") << 0 << true << QJsonObject{{"businessTypes", QJsonArray{}}} << false << 2;
        QTest::newRow("room type") << 0 << true << QJsonObject{{"businessTypes", QJsonArray{"VIVID_ROOM"}}} << false << 0;
        // An absent corpId disables a row in modes 3 and 4 but not in mode 1. An empty corpId
        // counts as there, so that row stays pickable.
        QTest::newRow("no corpId, booking") << 3 << true << QJsonObject{{"corpId", gone}} << false << 2;
        QTest::newRow("no corpId, meeting") << 4 << true << QJsonObject{{"corpId", gone}} << false << 2;
        QTest::newRow("no corpId, group") << 1 << true << QJsonObject{{"corpId", gone}} << false << 0;
        QTest::newRow("empty corpId, booking") << 3 << true << QJsonObject{{"corpId", ""}} << false << 0;
        // The own row is disabled in mode 0 but locked in mode 3, although the record is the same
        // apart from the id.
        QTest::newRow("own, frequent contacts") << 0 << true << QJsonObject{{"userId", kOwnId}} << false << 2;
        QTest::newRow("own, booking") << 3 << true << QJsonObject{{"userId", kOwnId}} << false << 3;
        QTest::newRow("own, not invitable") << 3 << true << QJsonObject{{"userId", kOwnId}, {"isInvite", false}} << false << 2;
        QTest::newRow("no userId") << 4 << true << QJsonObject{{"userId", ""}} << false << 2;
        QTest::newRow("no userId key") << 4 << true << QJsonObject{{"userId", gone}} << false << 2;
    }

    // Which rows can be picked: the first of "disabled" and "locked" a row gets holds, in the rules' order.
    void rowRules()
    {
        QFETCH(int, mode);
        QFETCH(bool, inviteOnly);
        QFETCH(QJsonObject, changes);
        QFETCH(bool, present);
        QFETCH(int, state);

        open(mode, inviteOnly);
        // Given after open() and before the feed, so the row is built with the present members
        // already known.
        picker->setSelectedMembers(present ? QList<CMember>{member("u0001")} : QList<CMember>{}, {});
        feed(QStringLiteral("MEMBERS"), page(QJsonArray{person("u0001", "甲", changes)}));
        QCOMPARE(contactRows().size(), 1);
        QCOMPARE(contactRows().first()->checkState(), state);
        // A click changes a pickable row only.
        clickItem(0);
        // State 0 becomes 1 on a click, while 2 and 3 have to stay as they were.
        QCOMPARE(contactRows().first()->checkState(), state == 0 ? 1 : state);
    }

    // The same person under two search categories: checked and unchecked together, returned once,
    // with the group's id when picked from a group.
    void samePersonTwice()
    {
        open(3);
        QVERIFY(search(QStringLiteral("张三")));
        // Titles are items too, so the four rows of the person are items 1, 3, 5 and 6. The two
        // under the groups title are the same person in two groups.
        QCOMPARE(rows(), (QStringList{"t:常用联系人 (1)", "c:20001:0", "t:企业通讯录 (1)", "c:20001:0", "t:群组 (2)", "c:20001:0", "c:20001:0"}));
        // Checks the row of the company directory. The other three follow, yet the counter says 1,
        // as it counts people and not rows. The click on item 6 below unchecks all four from a
        // different row.
        clickItem(3);
        QCOMPARE(rows().filter("c:").join(','), QStringLiteral("c:20001:1,c:20001:1,c:20001:1,c:20001:1"));
        QCOMPARE(count(), QStringLiteral("已选择: 1"));
        clickItem(6);
        QCOMPARE(rows().filter("c:").join(','), QStringLiteral("c:20001:0,c:20001:0,c:20001:0,c:20001:0"));
        QCOMPARE(count(), QStringLiteral("已选择: 0"));
        // Item 5 is the first row under the groups title. The returned member carries that group's
        // name, so what comes back depends on the row that was clicked and not just on the person.
        clickItem(5);
        confirm();
        QCOMPARE(pickedIds(), QStringList{"20001"});
        QCOMPARE(picked().first().groupName, QStringLiteral("项目组"));
    }

    // Select-all leaves locked, own, not invitable (in the directory) and present rows alone, and
    // also the caller's locked members while they are locked; unchecking it clears what it checked.
    void selectAllSkips()
    {
        open(4, false);
        // u0002 is present and gets state 3. u0003 is in the second list, the caller's locked
        // members: its row stays at 0 and can be clicked by hand, but select-all passes over it
        // while the flag in the next call is true.
        picker->setSelectedMembers({member("u0002")}, {member("u0003")});
        picker->setMemberLimit(5, true, 200);
        // The rows are fed while the picker stands in the directory, because there select-all also
        // leaves contacts that are not invitable alone, even though open(4, false) lets them be
        // picked by hand.
        QVERIFY(entry(2));
        QCOMPARE(rows(), (QStringList{"department:D1001:研发部", "department:D1004:市场部", "department:D1006:行政部"}));
        QJsonArray listed{person(kOwnId, "我"), person("u0001", "甲"), person("u0002", "乙"), person("u0003", "丙"),
                          person("u0004", "丁", {{"isInvite", false}}), person("u0005", "戊", {{"corpId", QJsonValue::Null}}), person("u0006", "己")};
        feed(QStringLiteral("MEMBERS"), page(listed));
        QVERIFY(selectAll()->isVisibleTo(picker));
        QTest::mouseClick(Find::child<QPushButton>(selectAll(), QStringLiteral("btn_check_box")), Qt::LeftButton);
        // Of the seven rows only u0001 and u0006 get checked, hence the counter of 2. The own row
        // and u0002 are locked, u0005 has no corpId and is disabled, and u0003 and u0004 are
        // pickable but skipped.
        QCOMPARE(rows().filter("c:"), (QStringList{"c:10001:3", "c:u0001:1", "c:u0002:3", "c:u0003:0", "c:u0004:0", "c:u0005:2", "c:u0006:1"}));
        QCOMPARE(count(), QStringLiteral("已选择: 2"));
        QTest::mouseClick(Find::child<QPushButton>(selectAll(), QStringLiteral("btn_check_box")), Qt::LeftButton);
        QCOMPARE(rows().filter("c:"), (QStringList{"c:10001:3", "c:u0001:0", "c:u0002:3", "c:u0003:0", "c:u0004:0", "c:u0005:2", "c:u0006:0"}));
        // Checking every pickable row by hand checks select-all.
        for (const QString id : {"u0001", "u0003", "u0004"})
            QVERIFY(open(id));
        // Select-all follows the pickable rows, including those it skips itself. With u0001, u0003
        // and u0004 checked, u0006 is still open, so the box is unchecked; the fourth click
        // completes the set.
        QCOMPARE(selectAll()->state(), int(CheckBox::Unchecked));
        QVERIFY(open(QStringLiteral("u0006")));
        QCOMPARE(selectAll()->state(), int(CheckBox::Checked));
    }

    // Confirm hands back the new members by ascending id, never the present ones, and emits once; the
    // close button only asks the caller to close.
    void confirmAndClose()
    {
        open(4);
        feed(QStringLiteral("MEMBERS"), page(QJsonArray{person("u0009", "丁"), person("u0001", "甲"), person("u0005", "乙")}));
        for (const QString id : {"u0009", "u0001", "u0005"})
            QVERIFY(open(id));
        // A member the caller turns present after it was checked is not returned either.
        picker->setSelectedMembers({member("u0005")}, {});
        QSignalSpy closing(picker, &AddrBookMultiSelect::closeSignal);
        picker->headWidget()->show();
        QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("head_close")), Qt::LeftButton);
        QCOMPARE(closing.count(), 1);
        QVERIFY(picker->isVisible());
        QCOMPARE(spy->count(), 0);
        confirm();
        QCOMPARE(spy->count(), 1);
        QCOMPARE(pickedIds(), (QStringList{"u0001", "u0009"}));
        QVERIFY(!picker->isVisible());
        // Confirming hides the picker without asking the caller to close it: the count is still
        // the one from the close button.
        QCOMPARE(closing.count(), 1);
    }

    void entries_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QStringList>("sent");   // targets, in order
        QTest::addColumn<QJsonObject>("body");   // of the last one
        QTest::addColumn<QStringList>("crumbs");
        QTest::addColumn<QStringList>("first");  // the first rows

        QTest::newRow("frequent contacts") << 0 << QStringList{"/middle/contact/private/0/user/list"} << QJsonObject{{"page", 1}, {"pageSize", 50}}
                                           << QStringList{"通讯录=", ">常用联系人="} << QStringList{"c:20001:0", "c:20002:0"};
        QTest::newRow("groups") << 1 << QStringList{"/middle/contact/group/list"} << QJsonObject{} << QStringList{"通讯录=", ">群组通讯录="}
                                << QStringList{"label:我创建的群组", "group:g-team:项目组"};
        QTest::newRow("my company") << 2 << QStringList{"/middle/contact/department/0/E1001/0/list"} << QJsonObject{}
                                    << QStringList{"通讯录=", ">本地测试企业="} << QStringList{"department:D1001:研发部", "department:D1004:市场部"};
        // A department sends two requests, first for its sub-departments and then for its members,
        // so `body` is that of the member request. At an enterprise's top, as in the case above, a
        // "0" stands in the department's place and no members are asked for.
        QTest::newRow("my department") << 3 << QStringList{"/middle/contact/department/0/E1001/D1001/list", "/middle/contact/user/0/E1001/D1001/list"}
                                       << QJsonObject{{"page", 1}, {"pageSize", 50}} << QStringList{"通讯录=", ">研发部="}
                                       << QStringList{"department:D1002:客户端组", "department:D1005:测试组", "c:10001:2", "c:20001:0"};
        QTest::newRow("enterprise groups") << 4 << QStringList{"/middle/contact/orgGroup/list"} << QJsonObject{} << QStringList{"通讯录=", ">企业群组=1"}
                                           << QStringList{"department:OG1:合作企业群", "department:OG/2?#:行业联盟"};
    }

    // Each first-level entry: what it asks, its crumbs and what it lists.
    void entries()
    {
        QFETCH(int, entry);
        QFETCH(QStringList, sent);
        QFETCH(QJsonObject, body);
        QFETCH(QStringList, crumbs);
        QFETCH(QStringList, first);

        open(3);
        QCOMPARE(stack(), 0);
        // The fetched `entry` and `crumbs` hide the methods of the same name, so the methods are
        // reached through `this`.
        QVERIFY(this->entry(entry));
        QCOMPARE(paths(), sent);
        QCOMPARE(service().requests().last().json(), body);
        QCOMPARE(this->crumbs(), crumbs);
        QCOMPARE(rows().mid(0, first.size()), first);
        QCOMPARE(stack(), 1);
        QVERIFY(breadcrumb()->isEnabled());
        QCOMPARE(picker->findChild<QWidget*>(QStringLiteral("widget"))->height(), 120);

        // Back to the first level.
        pressCrumb(0);
        QCOMPARE(stack(), 0);
        QVERIFY(!breadcrumb()->isVisibleTo(picker));
        QCOMPARE(list()->count(), 0);
    }

    // Departments and groups by rows and crumbs, with the "-1"-free paths and encoded segments.
    void departmentsAndGroups()
    {
        open(4);
        QVERIFY(entry(2));
        // Each step has to settle before the next, because the row to open next arrives with the
        // previous answer.
        QVERIFY(open("D1001") && settled());
        QCOMPARE(paths().mid(1), (QStringList{"/middle/contact/department/0/E1001/D1001/list", "/middle/contact/user/0/E1001/D1001/list"}));
        QVERIFY(open("D1002") && settled());
        QVERIFY(open("D1003") && settled());
        QCOMPARE(rows(), QStringList{"c:20009:2"}); // not invitable
        QCOMPARE(crumbs(), (QStringList{"通讯录=", ">本地测试企业=", ">研发部=", ">客户端组=", ">桌面端小组="}));
        service().clearRequests();
        // Crumb 2 is the department two levels up. Going back loads it again with both of its
        // requests instead of showing kept rows.
        pressCrumb(2);
        QVERIFY(settled());
        QCOMPARE(paths(), (QStringList{"/middle/contact/department/0/E1001/D1001/list", "/middle/contact/user/0/E1001/D1001/list"}));
        QCOMPARE(rows().first(), QStringLiteral("department:D1002:客户端组"));

        // A group's id goes as one segment; the name is all after the second separator.
        pressCrumb(0);
        QVERIFY(entry(1));
        service().clearRequests();
        // This id holds a slash, a question mark, a hash, a space and two dots. Unencoded they
        // would split the path, begin a query or a fragment, or be taken for the parent folder, so
        // the expected target has them as %2F, %3F, %23, %20 and %2E.
        QVERIFY(open(QStringLiteral("家/群?#1 ..")) && settled());
        QCOMPARE(paths(), QStringList{"/middle/contact/group/%E5%AE%B6%2F%E7%BE%A4%3F%231%20%2E%2E/user/list"});
        QCOMPARE(rows(), (QStringList{"c:10001:2", "c:20004:0"})); // the user's own type cannot meet
        QCOMPARE(crumbs().last(), QStringLiteral(">家人="));
        pressCrumb(1);
        QVERIFY(settled());
        QVERIFY(rows().contains(QStringLiteral("group:g_joined_1:读书_会")));
        QVERIFY(rows().contains(QStringLiteral("label:我加入的群组")));
    }

    // Enterprise groups: levels 1 to 3 by rows, the crumbs' levels, and back to an enterprise's top.
    void enterpriseGroupLevels()
    {
        open(4);
        QVERIFY(entry(4));
        QVERIFY(open("OG/2?#") && settled());
        QCOMPARE(paths().last(), QStringLiteral("/middle/contact/enterprise/OG%2F2%3F%23/list"));
        QCOMPARE(service().requests().last().json(), (QJsonObject{{"page", 1}, {"pageSize", 50}}));
        pressCrumb(1);
        QVERIFY(settled());
        QVERIFY(open("OG1") && settled());
        QCOMPARE(rows(), (QStringList{"department:E2001:北辰科技", "department:E2002:南岭物流", "department:E2003:东岳医疗", "department:E2004:西江制造"}));
        QVERIFY(open("E2004") && settled());
        QCOMPARE(paths().last(), QStringLiteral("/middle/contact/department/OG1/E2004/0/list"));
        QVERIFY(open("W-D1") && settled());
        QCOMPARE(paths().mid(paths().size() - 2),
                 (QStringList{"/middle/contact/department/OG1/E2004/W-D1/list", "/middle/contact/user/OG1/E2004/W-D1/list"}));
        QCOMPARE(rows(), (QStringList{"department:W-D11:一车间", "department:W-D12:二车间", "c:80001:0"}));
        QVERIFY(contactRows().first()->findChild<QLabel*>(QStringLiteral("source"))->toolTip().contains(QStringLiteral("生产部")));
        QCOMPARE(crumbs(), (QStringList{"通讯录=", ">企业群组=1", ">合作企业群=2", ">西江制造=3", ">生产部=3"}));
        service().clearRequests();
        // Crumb 3 is the enterprise. It shares level 3 with the department below it, so the level
        // alone cannot tell them apart; the target has to end in "0/list" and no member request
        // may follow.
        pressCrumb(3);
        QVERIFY(settled());
        QCOMPARE(paths(), QStringList{"/middle/contact/department/OG1/E2004/0/list"});
        QCOMPARE(rows(), (QStringList{"department:W-D1:生产部", "department:W-D2:行政部"}));
    }

    // Pages of 50 on scrolling, one at a time; a page past the last is ignored; a later empty page
    // leaves the rows.
    void paging()
    {
        open(4);
        QVERIFY(entry(2));
        QVERIFY(open("D1004") && settled());
        QCOMPARE(contactRows().size(), 50);
        const QString heldPath = QStringLiteral("/middle/contact/user/0/E1001/D1004/list");
        // The hold keeps page 2 unanswered while the end is reached twice. The second scroll must
        // not send anything, and the breadcrumb stays disabled until the answer is in.
        f.held->hold(heldPath);
        service().clearRequests();
        scrollToEnd();
        scrollToEnd();
        QTRY_COMPARE(service().requestCount(heldPath), 1);
        QCOMPARE(service().requests(heldPath).first().json(), (QJsonObject{{"page", 2}, {"pageSize", 50}}));
        QVERIFY(!breadcrumb()->isEnabled());
        f.held->release();
        QVERIFY(settled());
        QCOMPARE(contactRows().size(), 100);
        QVERIFY(breadcrumb()->isEnabled());
        scrollToEnd();
        QVERIFY(settled());
        QCOMPARE(service().requests(heldPath).last().json().value("page").toInt(), 3);

        // The picker holds three pages, 150 rows. A total of 3000 at 50 a page ends with page 60,
        // so page 200 lies past the last and its five rows are not added. Page 4 is within the
        // range but empty: the rows stay and the empty panel does not appear.
        feed(QStringLiteral("MEMBERS"), page(people("x", 1, 5), 200, 3000));
        QCOMPARE(contactRows().size(), 150);
        feed(QStringLiteral("MEMBERS"), page(QJsonArray{}, 4, 3000));
        QCOMPARE(contactRows().size(), 150);
        QCOMPARE(stack(), 1);
    }

    // `contacts` replaces whole keys of the seeded section. An empty `text` means that rows are
    // expected instead of a panel.
    void emptyPanels_data()
    {
        QTest::addColumn<QJsonObject>("contacts"); // section changes
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("row");          // then opened; empty for none
        QTest::addColumn<QString>("text");

        QTest::newRow("no groups") << QJsonObject{{"groups", QJsonArray{}}} << 1 << QString() << "暂无群组";
        QTest::newRow("department with rows") << QJsonObject{} << 2 << "D1001" << QString();
        QTest::newRow("no enterprise groups") << QJsonObject{{"orgGroups", QJsonArray{}}} << 4 << QString() << "暂无联系人";
        QTest::newRow("no frequent contacts") << QJsonObject{{"frequent", QJsonObject{}}} << 0 << QString() << "暂无联系人";
    }

    void emptyPanels()
    {
        QFETCH(QJsonObject, contacts);
        QFETCH(int, entry);
        QFETCH(QString, row);
        QFETCH(QString, text);

        QJsonObject section = ContactSeed::defaults();
        for (auto it = contacts.begin(); it != contacts.end(); ++it)
            section.insert(it.key(), it.value());
        // Set before the entry is clicked, as the service answers that click from this section.
        service().data().setSection(QStringLiteral("contacts"), section);
        open(4);
        QVERIFY(this->entry(entry));
        if (!row.isEmpty())
            QVERIFY(open(row) && settled());
        if (text.isEmpty()) {
            QCOMPARE(stack(), 1);
        } else {
            QCOMPARE(stack(), 2);
            QCOMPARE(emptyText(), text);
        }
        // "直接添加" stays hidden.
        QVERIFY(!picker->findChild<ContactMultiSelectEmpty*>()->findChild<QPushButton*>(QStringLiteral("pushButton"))->isVisibleTo(picker));
    }

    void staleAnswers_data()
    {
        QTest::addColumn<QString>("leave"); // how the user leaves the department while its members load
        QTest::addColumn<bool>("refused");  // the service refuses the members instead
        QTest::newRow("resetData") << "reset" << false;
        QTest::newRow("a sub-department") << "row" << false;
        QTest::newRow("resetData, refused") << "reset" << true;
        QTest::newRow("a sub-department, refused") << "row" << true;
    }

    // Members of a department the user has left never show, nor does a refusal of them, and their answer
    // clears its pending flag.
    void staleAnswers()
    {
        QFETCH(QString, leave);
        QFETCH(bool, refused);
        open(4);
        QVERIFY(entry(2));
        const QString heldPath = QStringLiteral("/middle/contact/user/0/E1001/D1001/list");
        // The refusal is scripted for the same path that is held, so it is delivered only after
        // the user has moved on, just like a normal answer.
        if (refused)
            service().script(heldPath, ScriptedAnswer::error(500, 500, QStringLiteral("成员服务繁忙")));
        f.held->hold(heldPath);
        QVERIFY(open("D1001"));
        // Makes sure the member request has really gone out before the user leaves. Otherwise
        // there would be no late answer to drop.
        QTRY_COMPARE(service().requestCount(heldPath), 1);
        QVERIFY(!breadcrumb()->isEnabled());
        if (leave == QLatin1String("reset")) {
            open(4);
            picker->selectFirstClick(2);
        } else {
            // The sub-department's row can be clicked although the members are still held, since
            // the list of sub-departments is a request of its own and has been answered.
            QVERIFY(open("D1002"));
        }
        f.held->release();
        QVERIFY(settled());
        const QStringList shown = rows();
        // 20001 is a member of the department that was left, so this row could only come from the
        // late answer. The check after it rules out passing merely because the list is blank.
        QVERIFY2(!shown.contains(QStringLiteral("c:20001:0")), qPrintable(shown.join(',')));
        QVERIFY(!shown.isEmpty());
        // The breadcrumb is disabled while members load. It being enabled shows that the dropped
        // answer still cleared the pending flag; otherwise the user could no longer navigate.
        QVERIFY(breadcrumb()->isEnabled());
        QVERIFY(!ShownToUser::openBox());
    }

    // Failures reach the picker: a refusal shows its box, a stopped service only the common toast;
    // either way the breadcrumb comes back.
    void failures()
    {
        open(4);
        QVERIFY(entry(2));
        service().script(QStringLiteral("/middle/contact/department/0/E1001/D1001/list"), ScriptedAnswer::error(500, 500, QStringLiteral("部门服务繁忙")));
        QVERIFY(open("D1001") && settled());
        QVERIFY(breadcrumb()->isEnabled());
        QTRY_COMPARE(ShownToUser::openBoxTitle(), QStringLiteral("部门服务繁忙"));
        // The box is closed here, as the second half checks that a dropped connection opens none.
        ShownToUser::pressButton(ShownToUser::openBox());

        service().script(QStringLiteral("/middle/contact/department/0/E1001/D1004/list"), ScriptedAnswer::dropConnection());
        // Back to the enterprise's top, where the row of the next department is listed.
        pressCrumb(1);
        QVERIFY(settled());
        QVERIFY(open("D1004") && settled());
        QVERIFY(breadcrumb()->isEnabled());
        QVERIFY(!ShownToUser::openBox());
        pressCrumb(0);
        QCOMPARE(stack(), 0);
    }

    // A text of digits alone needs at least three of them, while one letter is enough. Blanks at
    // the ends do not count: " 12 " is two digits and is not sent.
    void searchSends_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("sent");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks") << "   " << false;
        QTest::newRow("one digit") << "1" << false;
        QTest::newRow("two digits") << " 12 " << false;
        QTest::newRow("three digits") << "123" << true;
        QTest::newRow("one letter") << "a" << true;
        QTest::newRow("two letters") << "张三" << true;
    }

    // Which texts are searched: the wait restarts with each accepted change and the request follows it;
    // a text that is not searched ends an earlier text's wait.
    void searchSends()
    {
        QFETCH(QString, text);
        QFETCH(bool, sent);
        open(3);
        // Starts a wait that the next text has to restart or end. In both cases "abc" itself must
        // never be sent.
        type(QStringLiteral("abc"));
        QVERIFY(searchTimer()->isActive());
        QCOMPARE(searchTimer()->interval(), 1000);
        type(text);
        QCOMPARE(searchTimer()->isActive(), sent);
        if (sent) {
            QCOMPARE(searchTimer()->interval(), 1000);
            QVERIFY(searchTimer()->remainingTime() > 500);
            // Typing alone sends nothing. After the wait a single request comes, and it carries
            // the trimmed second text.
            QCOMPARE(service().requestCount(), 0);
            QTRY_COMPARE(service().requestCount(), 1);
            QCOMPARE(service().requests().first().json().value("keyword").toString(), text.trimmed());
        }
        QVERIFY(settled());
        // With the timer stopped and no request on record, nothing is left that could send "abc"
        // later.
        if (!sent)
            QCOMPARE(service().requestCount(), 0);
    }

    // On the first level the mode decides what the combined search excludes: mode 0 private
    // contacts and groups, modes 1 and 2 groups, mode 3 nothing. Elsewhere the search uses the
    // place's own member list with the keyword and page 1. An empty `path` means that the wait
    // runs out without a request.
    void searchPlace_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("entry");   // -1: first level
        QTest::addColumn<QString>("row"); // opened after the entry
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");

        QTest::newRow("first level, frequent contacts mode")
            << 0 << -1 << QString() << "/middle/contact/user/search" << QJsonObject{{"keyword", "张"}, {"excludeRange", QJsonArray{"PRIVATE", "GROUP"}}};
        QTest::newRow("first level, group mode") << 1 << -1 << QString() << "/middle/contact/user/search"
                                                 << QJsonObject{{"keyword", "张"}, {"excludeRange", QJsonArray{"GROUP"}}};
        QTest::newRow("first level, adding members") << 2 << -1 << QString() << "/middle/contact/user/search"
                                                     << QJsonObject{{"keyword", "张"}, {"excludeRange", QJsonArray{"GROUP"}}};
        QTest::newRow("first level, booking") << 3 << -1 << QString() << "/middle/contact/user/search" << QJsonObject{{"keyword", "张"}};
        QTest::newRow("a department") << 4 << 3 << QString() << "/middle/contact/user/0/E1001/D1001/list"
                                      << QJsonObject{{"keyword", "张"}, {"page", 1}, {"pageSize", 50}};
        QTest::newRow("an enterprise's top") << 4 << 2 << QString() << "/middle/contact/user/0/E1001/list"
                                             << QJsonObject{{"keyword", "张"}, {"page", 1}, {"pageSize", 50}};
        QTest::newRow("group list") << 4 << 1 << QString() << "/middle/contact/group/0/user/list"
                                    << QJsonObject{{"keyword", "张"}, {"page", 1}, {"pageSize", 50}};
        QTest::newRow("a group") << 4 << 1 << "g-team" << "/middle/contact/group/g-team/user/list"
                                 << QJsonObject{{"keyword", "张"}, {"page", 1}, {"pageSize", 50}};
        QTest::newRow("frequent contacts") << 4 << 0 << QString() << "/middle/contact/private/0/user/list"
                                           << QJsonObject{{"keyword", "张"}, {"page", 1}, {"pageSize", 50}};
        QTest::newRow("enterprise groups") << 4 << 4 << QString() << QString() << QJsonObject{};
        QTest::newRow("a group's enterprises") << 4 << 4 << "OG1" << QString() << QJsonObject{};
        QTest::newRow("an enterprise of a group") << 4 << 4 << "OG1/E2004" << "/middle/contact/user/OG1/E2004/list"
                                                  << QJsonObject{{"keyword", "张"}, {"page", 1}, {"pageSize", 50}};
    }

    // Where a search runs: the place decides the request.
    void searchPlace()
    {
        QFETCH(int, mode);
        QFETCH(int, entry);
        QFETCH(QString, row);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);

        open(mode);
        if (entry >= 0)
            QVERIFY(this->entry(entry));
        // `row` is a chain of ids parted by slashes, opened one after the other: "OG1/E2004" goes
        // into the group and then the enterprise. An id that contains a slash cannot be used in
        // this column.
        for (const QString& id : row.split(QLatin1Char('/'), Qt::SkipEmptyParts))
            QVERIFY(open(id) && settled());
        // Drops the requests made on the way to the place, leaving the search as the only one to
        // compare.
        service().clearRequests();
        QVERIFY(search(QStringLiteral("张")));
        QCOMPARE(paths(), path.isEmpty() ? QStringList() : QStringList{path});
        if (!path.isEmpty())
            QCOMPARE(service().requests().first().json(), body);
        QVERIFY(!breadcrumb()->isVisibleTo(picker));
        // Emptying the field goes back to the first level.
        type(QString());
        QCOMPARE(stack(), 0);
        QCOMPARE(list()->count(), 0);
    }

    // Three things remove categories: without the enterprise right both enterprise titles go, with
    // the guests locked in mode 3 the frequent contacts and groups go, and the mode itself leaves
    // out groups in mode 1 and both of these in mode 0.
    void searchResults_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("lockExisting");
        QTest::addColumn<bool>("enterpriseRight");
        QTest::addColumn<QStringList>("titles");

        QTest::newRow("meeting") << 4 << false << true << QStringList{"t:常用联系人 (7)", "t:企业通讯录 (1)", "t:群组 (8)", "t:企业群组 (1)"};
        QTest::newRow("no enterprise right") << 4 << false << false << QStringList{"t:常用联系人 (7)", "t:群组 (8)"};
        QTest::newRow("seminar, guests locked") << 3 << true << true << QStringList{"t:企业通讯录 (1)", "t:企业群组 (1)"};
        QTest::newRow("frequent contacts") << 0 << false << true << QStringList{"t:企业通讯录 (1)", "t:企业群组 (1)"};
        QTest::newRow("group") << 1 << false << true << QStringList{"t:常用联系人 (7)", "t:企业通讯录 (1)", "t:企业群组 (1)"};
    }

    // Grouped results: titles with counts, three rows a category, three more a press, by what the mode
    // and the caller leave out.
    void searchResults()
    {
        QFETCH(int, mode);
        QFETCH(bool, lockExisting);
        QFETCH(bool, enterpriseRight);
        QFETCH(QStringList, titles);

        // Seven frequent contacts and eight group members named "联络员", one of each enterprise.
        QJsonObject section = ContactSeed::defaults();
        // people() gives names that the keyword would not match, so each is renamed.
        // QJsonValue::toObject() and toArray() return copies, so each edited copy has to be put
        // back into its parent here and below; without that the section would stay unchanged.
        QJsonArray frequent = people("f", 1, 7);
        for (int i = 0; i < frequent.size(); ++i) {
            QJsonObject c = frequent.at(i).toObject();
            c.insert("userName", QStringLiteral("联络员%1").arg(i + 1));
            frequent.replace(i, c);
        }
        section.insert("frequent", QJsonObject{{"13800000001", frequent}});
        QJsonArray groups = section.value("groups").toArray();
        QJsonObject team = groups.at(0).toObject();
        QJsonArray members = team.value("members").toArray();
        for (int i = 1; i <= 8; ++i)
            members.append(person(QStringLiteral("g%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("联络员组%1").arg(i)));
        team.insert("members", members);
        groups.replace(0, team);
        section.insert("groups", groups);
        QJsonArray enterprises = section.value("enterprises").toArray();
        for (int e = 0; e < enterprises.size(); ++e) {
            QJsonObject enterprise = enterprises.at(e).toObject();
            const QString id = enterprise.value("enterpriseId").toString();
            // One is the user's own company, the other belongs to an enterprise group, so each of
            // the two enterprise titles gets exactly one hit.
            if (id != QLatin1String("E1001") && id != QLatin1String("E2001"))
                continue;
            QJsonArray departments = enterprise.value("departments").toArray();
            QJsonObject d = departments.at(0).toObject();
            QJsonArray staff = d.value("members").toArray();
            staff.append(person(id == QLatin1String("E1001") ? "e0001" : "o0001", QStringLiteral("联络员%1").arg(id)));
            d.insert("members", staff);
            departments.replace(0, d);
            enterprise.insert("departments", departments);
            enterprises.replace(e, enterprise);
        }
        section.insert("enterprises", enterprises);
        service().data().setSection(QStringLiteral("contacts"), section);
        f.user.userFunction.canEnterpriseContacts = enterpriseRight;

        open(mode);
        // Comes after open() so that the lock flag applies to the mode just set.
        picker->setMemberLimit(0, lockExisting, 200);
        QVERIFY(search(QStringLiteral("联络员")));
        QCOMPARE(rows().filter(QRegularExpression("^t:")), titles);
        // The rows between this title and the next one. An absent title gives index -1 and the
        // walk would begin at row 0, so call it only for a title known to be in the list.
        auto category = [this](const QString& title) {
            QStringList out;
            const QStringList all = rows();
            for (int i = all.indexOf(title) + 1; i < all.size() && !all.at(i).startsWith(QLatin1String("t:")); ++i)
                out << all.at(i);
            return out;
        };
        if (titles.contains(QStringLiteral("t:常用联系人 (7)"))) {
            QCOMPARE(category("t:常用联系人 (7)"), (QStringList{"c:f0001:0", "c:f0002:0", "c:f0003:0", "more:my"}));
            // Three rows are shown at first; one press makes six, the next seven and not nine,
            // since there are only seven hits. The "more" row is then gone.
            for (int shown : {6, 7}) {
                // Looked up again in each round, because a press changes the rows and an earlier
                // pointer need not belong to the list any longer.
                SearchContactMore* more = nullptr;
                for (int i = 0; i < list()->count(); ++i) {
                    auto* m = qobject_cast<SearchContactMore*>(list()->itemWidget(list()->item(i)));
                    if (m && m->category() == QLatin1String("my"))
                        more = m;
                }
                QVERIFY(more);
                more->findChild<QPushButton*>()->click();
                QTRY_COMPARE(category("t:常用联系人 (7)").filter("c:").size(), shown);
            }
            QCOMPARE(category("t:常用联系人 (7)").filter("c:").size(), 7);
            QVERIFY(!category("t:常用联系人 (7)").contains(QStringLiteral("more:my")));
        }
        if (titles.contains(QStringLiteral("t:群组 (8)")))
            QCOMPARE(category("t:群组 (8)").last(), QStringLiteral("more:group"));
        // The last more row has no line under it.
        QList<SearchContactMore*> mores;
        for (int i = 0; i < list()->count(); ++i) {
            if (auto* m = qobject_cast<SearchContactMore*>(list()->itemWidget(list()->item(i))))
                mores << m;
        }
        // In the cases where each category has a single hit there is no "more" row, so there is
        // nothing to check.
        if (!mores.isEmpty())
            QVERIFY(mores.last()->separatorHidden());
        // Not checkable from the search: the select-all box stays hidden.
        QVERIFY(!selectAll()->isVisibleTo(picker));
    }

    // An older keyword's answer is dropped when it comes after a newer search went out.
    void olderKeywordDropped()
    {
        open(4);
        const QString heldPath = QStringLiteral("/middle/contact/user/search");
        f.held->hold(heldPath);
        type(QStringLiteral("张三"));
        // The first keyword must be on its way before the second is typed. Otherwise the second
        // would only restart the wait and the first would never be asked.
        QTRY_COMPARE(service().requestCount(heldPath), 1);
        type(QStringLiteral("李四"));
        f.held->release();
        // The second text has its own wait of a second before it is sent. Together with settled()
        // this puts the checks below after both answers have been handled.
        QTRY_COMPARE(service().requestCount(heldPath), 2);
        QVERIFY(settled());
        QCOMPARE(contactRows().first()->member().userName, QStringLiteral("李四"));
        // 20001 is the person the first keyword finds, so a single such row would mean that the
        // older answer was used.
        for (AddrBookSelectItemContact* row : contactRows())
            QVERIFY(row->userId() != QLatin1String("20001"));
    }

    void networkLookup_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("row");    // the offered network row, empty for none
        QTest::addColumn<QString>("result"); // after clicking it: a contact row or the empty text

        QTest::newRow("other enterprise") << "13700090001" << "globalsearch:13700090001" << "c:90001:0";
        QTest::newRow("nobody") << "13799999999" << "globalsearch:13799999999" << "搜索无结果";
        QTest::newRow("letters") << "zzzz" << QString() << "搜索无结果";
        // Nine digits are one short of the ten from which the lookup is offered.
        QTest::newRow("nine digits") << "137999999" << QString() << "搜索无结果";
        // Eleven characters that Unicode counts as digits but which are not 0 to 9. They must not
        // offer the lookup, so a test for digits in the wide sense would be wrong here.
        QTest::newRow("other digits") << QStringLiteral("١٣٧٠٠٠٩٠٠٠١") << QString() << "搜索无结果";
    }

    // No hit: a number of 10 to 20 digits offers the network-wide lookup of the number the row shows
    // (the field may have changed), encoded as one segment; a hit from another enterprise can be invited.
    void networkLookup()
    {
        QFETCH(QString, text);
        QFETCH(QString, row);
        QFETCH(QString, result);

        open(4, true);
        QVERIFY(search(text));
        if (row.isEmpty()) {
            QCOMPARE(stack(), 2);
            QCOMPARE(emptyText(), result);
            return;
        }
        QCOMPARE(rows(), QStringList{row});
        service().clearRequests();
        // Leaves two digits in the field, too few to start a search, so the offered row stays. The
        // request must still carry the whole number from the row and not what the field now says.
        field()->lineEdit()->setText(text.left(2));
        QVERIFY(!searchTimer()->isActive());
        clickItem(0);
        QVERIFY(settled());
        QCOMPARE(paths(), QStringList{QStringLiteral("/middle/contact/user/%1/simple/info").arg(text)});
        if (result.startsWith(QLatin1String("c:"))) {
            QCOMPARE(rows(), QStringList{result});
            clickItem(0);
            confirm();
            QCOMPARE(pickedIds(), QStringList{"90001"});
            // The person belongs to another enterprise, yet the picker was opened for invitable
            // contacts only. The row is pickable and the returned member is marked as invitable.
            QVERIFY(picked().first().isInvite);
        } else {
            QCOMPARE(stack(), 2);
            QCOMPARE(emptyText(), result);
        }
    }

    // The booking picker finds every account of the service that the user's searches do not reach by
    // its number: the seeded accounts of every kind and one made by a first login.
    void accountsFoundByNumber_data() { AccountNumbers::rows(); }
    void accountsFoundByNumber()
    {
        QFETCH(QString, number);
        QFETCH(bool, madeByLogin);
        QFETCH(QString, name);
        // For an account made by a first login the record is created in the service's data now,
        // before the search; the others are already seeded. An empty record would leave the id
        // below with nothing to be compared to.
        const QJsonObject account = madeByLogin ? service().data().createAccount(number) : service().data().accountRecord(number);
        QVERIFY(!account.isEmpty());
        open(3, true);
        QVERIFY(search(number));
        // The ordinary search has to come back empty first, as the lookup row is offered only
        // without a hit.
        QCOMPARE(rows(), QStringList{QStringLiteral("globalsearch:") + number});
        service().clearRequests();
        clickItem(0);
        QVERIFY(settled());
        QCOMPARE(paths(), QStringList{QStringLiteral("/middle/contact/user/%1/simple/info").arg(number)});
        QCOMPARE(stack(), 1);
        QCOMPARE(contactRows().size(), 1);
        QCOMPARE(contactRows().first()->userId(), account.value(QStringLiteral("userId")).toString());
        QCOMPARE(contactRows().first()->member().userName, name);
        QCOMPARE(contactRows().first()->member().mobile, number);
    }

    // A late network answer after the user went on is dropped.
    void lateNetworkAnswer()
    {
        open(4);
        QVERIFY(search(QStringLiteral("13700090001")));
        const QString heldPath = QStringLiteral("/middle/contact/user/13700090001/simple/info");
        f.held->hold(heldPath);
        clickItem(0);
        // The lookup has to be under way before the user goes on. Emptying the field then returns
        // to the first level, and entry 4 opens another list in which the late contact would show
        // if its answer were taken.
        QTRY_COMPARE(service().requestCount(heldPath), 1);
        type(QString());
        picker->selectFirstClick(4);
        f.held->release();
        QVERIFY(settled());
        QVERIFY(!rows().contains(QStringLiteral("c:90001:0")));
    }
};

// Provides main() with the QApplication that widgets need. The moc file is included below because
// the class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(TstContactPicker)
#include "tst_contactpicker.moc"
