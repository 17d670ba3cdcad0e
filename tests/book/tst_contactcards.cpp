// The contact cards and edit pages against the local service over TLS: which buttons each card offers,
// the video call's question and the meeting it starts, the paths, bodies and changed data the service
// sees, refusals, answers for a member no longer shown, and the edit pages' input rules.
#include "Book/AddrBook.h"
#include "Book/AddrBookGroupContactDetail.h"
#include "Book/AddrBookGroupContactEdit.h"
#include "Book/ContactCall.h"
#include "Book/DetailContact.h"
#include "Book/DetailContact1.h"
#include "Book/DetailContactEdit.h"
#include "Book/SearchContactDetail.h"
#include "ContactSeed.h"
#include "DataCenter.h"
#include "Find.h"
#include "LoggedInFixture.h"
#include "Main/MainWindow.h"
#include "MeetEngineStandIn.h"
#include "Services/JoinMeetingDlgHandler.h"
#include "ShownToUser.h"
#include "TestEnv.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/widgets/TipsWidget.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The one business type the tests use for a contact who can join a meeting. The rule tables expect
// the video call and "添加至常用联系人" buttons with this list and no button with kNotCapable below.
const QStringList kCapable{QStringLiteral("DESKTOP_CLIENT")};
const QStringList kNotCapable{QStringLiteral("FRONTDESK_HUB")};

// A contact with the corporation id absent (null), "" or set.
EnterpriseContactBean person(const QString& userId, const QStringList& types, const QString& corp)
{
    EnterpriseContactBean c;
    c.userId = userId;
    c.userName = QStringLiteral("联系人") + userId;
    c.mobile = QStringLiteral("137000") + userId;
    c.email = userId + QStringLiteral("@example.invalid");
    c.businessTypes = types;
    // The words "absent" and "empty" select the two special cases, and other text gives C1001.
    // QString() and "" compare equal and differ only by isNull(), so a card that asks whether the
    // id is present and one that asks whether it is non-empty part ways on the second case.
    c.corpId = corp == QLatin1String("absent") ? QString() : corp == QLatin1String("empty") ? QStringLiteral("") : QStringLiteral("C1001");
    return c;
}

// Callers use the result without a null check, so the name has to be that of a button the card
// really has.
QPushButton* button(const QWidget* card, const char* name) { return Find::child<QPushButton>(card, QString::fromLatin1(name)); }

// Reads the widget's own hidden flag, not isVisible(), so a button counts as shown even while its
// card is not on screen. That lets a test check a card it filled but did not show. A name the card
// does not have counts as not shown.
bool shown(const QWidget* card, const char* name)
{
    QWidget* w = Find::child<QWidget>(card, QString::fromLatin1(name));
    return w && !w->isHidden();
}

// What Python's urllib.parse.quote(s, safe="") makes of a path segment.
QString pythonQuote(const QString& segment)
{
    // A second encoder, independent of the client's, gives the expected value: "m/1?#%" becomes
    // "m%2F1%3F%23%25". The segment goes in as a program argument, not as part of the script, so
    // its characters need no escaping for Python, and sys.stdout.write adds no newline that would
    // spoil the comparison.
    QByteArray out;
    TestEnv::runProgram(QStringLiteral("python3"),
                        {QStringLiteral("-c"), QStringLiteral("import sys, urllib.parse; sys.stdout.write(urllib.parse.quote(sys.argv[1], safe=''))"),
                         segment},
                        &out);
    return QString::fromUtf8(out);
}

// Runs the event loop until a box is open and returns it, or null when TestWaits::kEventMs passes
// first. Callers check the result with QVERIFY before they hand it to press().
TipsWidget* waitForBox()
{
    if (!QTest::qWaitFor([] { return ShownToUser::openBox() != nullptr; }, TestWaits::kEventMs))
        return nullptr;
    return ShownToUser::openBox();
}

// In the boxes used here "pushButton_left" is "取消" and "pushButton_right" is "确定". A box without
// the named button is left alone, so the caller notices only by the result it then waits for.
void press(TipsWidget* box, const char* which)
{
    if (auto* b = box->findChild<QPushButton*>(QString::fromLatin1(which)))
        b->click();
}

// Types `text` into `edit` one character at a time as key presses carrying the character (a surrogate pair
// as one press), so the editor's validator and length limit see each one.
void typeText(QLineEdit* edit, const QString& text)
{
    // Traced for 笑 followed by one emoji, three QChars in all: i = 0 sends one, i = 1 finds a high
    // surrogate and sends two, then i grows by n - 1 and by the loop's own step to 3, the end. A
    // high surrogate standing last is sent alone, since there is nothing to pair it with.
    for (int i = 0; i < text.size(); ++i) {
        const int n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        // A line edit inserts the text a key event carries, so Qt::Key_unknown is enough, and
        // characters that have no key code of their own, such as Chinese, can be typed as well.
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
        i += n - 1;
    }
}

// Adds up the unanswered requests of every requester below the card, nested pages included, since
// findChildren searches the whole tree. Zero right after filling a card shows that nothing was
// even started, which the service's own record could not tell that early.
int pending(const QWidget* card)
{
    int n = 0;
    for (HttpRequrest* r : card->findChildren<HttpRequrest*>())
        n += r->pendingCount();
    return n;
}

} // namespace

// One logged-in session and one host page serve all tests; init() puts the data, meeting state and
// records back before each row and cleanup() deletes the cards after it. A test builds a card with
// card(), fills it with a bean, presses its buttons, and then compares three sides: what the
// widgets show, what the service recorded, and what its contacts section holds afterwards. A
// function ending in _data supplies the rows for the test of the same name, which reads them with
// QFETCH.
class TstContactCards : public QObject
{
    Q_OBJECT

    LoggedInFixture f;
    // Owned here but also a child of f.window, so it must be gone before the window is; otherwise
    // the window would delete it first and this pointer would delete it again. Being declared
    // after f, it is also destroyed before f.
    std::unique_ptr<QWidget> host;

    LocalService& service() { return f.service.service; }
    // Returns the section by value. Changing the returned object changes nothing at the service
    // until it is handed back through setContacts(), and a copy taken before a request stays as it
    // was.
    QJsonObject contacts() { return service().data().section(QStringLiteral("contacts")); }
    void setContacts(const QJsonObject& c) { service().data().setSection(QStringLiteral("contacts"), c); }

    // A card as its host page keeps it: a child of the page, docked at its right edge.
    template <class Card>
    Card* card()
    {
        // The host owns the card, and cleanup() deletes it, so tests keep plain pointers and
        // delete nothing. The card is not shown here: some tests call show() themselves, others
        // check that filling the card shows it.
        auto* c = new Card(host.get());
        // With the host at 900 by 640 the card starts at x = 524, is 376 wide and takes the full
        // height.
        c->setGeometry(host->width() - 376, 0, 376, host->height());
        return c;
    }

    // What the cards sent to the contact paths (the session's own requests left out).
    QList<RecordedRequest> contactRequests()
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest& r : service().requests()) {
            if (r.path.startsWith(QLatin1String("/middle/contact/")))
                out << r;
        }
        return out;
    }

    // Emits the signal by which the cards learn that the meeting state changed, without a meeting
    // being run. True means that calls may be started again, false that they may not.
    void meetingButtons(bool on)
    {
        emit DataCenter::instance()->enterMeetingBtnEnable(on);
    }

private slots:
    // Runs once, before the first test. A failure here ends the run, since no card can be tested
    // without the session.
    void initTestCase()
    {
        QString error;
        QVERIFY2(f.start(&error), qPrintable(error));
        f.logIn();
        f.window->show();
        // A card counts as visible only when its ancestors are too, so the window has to be on
        // screen before a test asks isVisible() of a card.
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        // A child added to a window that is already shown stays hidden until it is shown itself,
        // hence the explicit show(). The raise() puts it above the pages the main window already
        // has.
        host = std::make_unique<QWidget>(f.window.get());
        host->setGeometry(0, 0, 900, 640);
        host->show();
        host->raise();
    }

    // Runs before every row, not just before every function, so a row finds the seeded contacts
    // whatever the row before it changed, added or removed.
    void init()
    {
        setContacts(ContactSeed::defaults());
        // State 0 stands for no running meeting. The video call rule test ends with state 1, and a
        // card filled after it would otherwise come up with its call button disabled.
        meetsdkcontrol::setUserState(0);
        // Tests compare exact request counts, so requests of the login or of an earlier row must
        // not remain. Clearing the scripts drops prepared answers, such as the delayed one of the
        // late-answer test.
        service().clearRequests();
        service().clearScripts();
    }

    void cleanup()
    {
        // Only the direct children are listed, because deleting a card deletes everything inside
        // it. A list of all descendants would still hold pointers to widgets already deleted with
        // their parents. This also runs after a failed row, so its cards do not reach the next
        // one.
        qDeleteAll(host->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
        ShownToUser::clear();
    }

    void cleanupTestCase()
    {
        // The host goes first, while the window it belongs to still exists; f.stop() comes after
        // it.
        host.reset();
        f.stop();
    }

    // The rows each card shows of a member it was given (nothing to ask the service: shown as given): the
    // directory card its e-mail row only with an address; the search card the rows of its kind, the
    // directory's rows only for a directory member and never for a network hit.
    void rowsShown_data()
    {
        // The type column matters only to the search card. The directory card's setContact() takes
        // no type, so its rows carry -1, which is not passed on.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("email");
        QTest::addColumn<QStringList>("rows");
        const QStringList directory{QStringLiteral("job"), QStringLiteral("department"), QStringLiteral("enterprise")};
        QTest::newRow("directory card, e-mail") << "directory" << -1 << true << QStringList{QStringLiteral("email")};
        QTest::newRow("directory card, no e-mail") << "directory" << -1 << false << QStringList();
        QTest::newRow("search: frequent") << "search" << int(MyContact) << true << QStringList();
        QTest::newRow("search: group member") << "search" << int(GroupContact) << true << QStringList{QStringLiteral("group")};
        QTest::newRow("search: directory, e-mail") << "search" << int(EnterpriseContact) << true << (directory + QStringList{QStringLiteral("email")});
        QTest::newRow("search: directory, no e-mail") << "search" << int(EnterpriseContact) << false << directory;
        QTest::newRow("search: enterprise group") << "search" << int(EnterpriseGroupContact) << true << (directory + QStringList{QStringLiteral("email")});
        QTest::newRow("search: network hit") << "search" << int(GlobalSearchContact) << true << QStringList();
    }

    // Fills one card and collects the names of the rows it shows into a list, so one comparison
    // catches both a missing row and one too many.
    void rowsShown()
    {
        QFETCH(QString, kind);
        QFETCH(int, type);
        QFETCH(bool, email);
        QFETCH(QStringList, rows);
        // The contact has neither orgGroupId nor enterpriseId, so the card has no details to ask
        // for, and what it shows can only come from the bean. Every row's source field is filled,
        // so a row stays hidden because of the card's rule and not for want of text.
        EnterpriseContactBean c = person(QStringLiteral("20001"), kCapable, QStringLiteral("set"));
        c.position = QStringLiteral("工程师");
        c.departmentName = QStringLiteral("研发部");
        c.enterpriseName = QStringLiteral("测试企业");
        c.groupName = QStringLiteral("项目组");
        if (!email)
            c.email.clear();
        QStringList seen;
        QWidget* w = nullptr;
        if (kind == QLatin1String("directory")) {
            auto* d = card<DetailContact1>();
            d->setContact(c);
            // The directory card's e-mail row is made of two widgets, and both have to be shown
            // for it to count.
            if (shown(d, "email") && shown(d, "label_20"))
                seen << QStringLiteral("email");
            w = d;
        } else {
            auto* d = card<SearchContactDetail>();
            d->setData(c, AddrBookContactType(type));
            // The order of these names is the order of the expected lists: the three directory
            // rows, then "email". The lists are compared element by element, so the two orders
            // must stay the same.
            for (const char* row : {"job", "department", "enterprise", "email", "group"}) {
                // The joined name is a temporary that lives until the end of the whole condition,
                // so the pointer is still valid while shown() reads it.
                if (shown(d, QByteArray("widget_").append(row).constData()))
                    seen << QString::fromLatin1(row);
            }
            w = d;
        }
        QVERIFY(w->isVisible());
        QCOMPARE(seen, rows);
        QCOMPARE(Find::text(w, "username"), c.userName);
        QCOMPARE(Find::text(w, "mobile"), c.mobile);
        if (seen.contains(QStringLiteral("enterprise")))
            QCOMPARE(Find::text(w, "enterprise_name"), c.enterpriseName);
        QVERIFY(contactRequests().isEmpty());
    }

    // "视频呼叫" follows one rule at filling and at every state change: never on the user's own card,
    // otherwise for a meeting-capable contact whose corporation id passes the card's test (the directory
    // card wants a non-empty one, the others any that is present); enabled while no meeting runs.
    void videoCallRule_data()
    {
        // The loops give every combination: 5 kinds, 3 states of the corporation id, own card or
        // not, capable or not, 60 rows in all. The expected value is worked out from the rule, so
        // a new kind only needs its place in the test for the corporation id.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("self");
        QTest::addColumn<bool>("capable");
        QTest::addColumn<QString>("corp");
        QTest::addColumn<bool>("expected");
        for (const char* kind : {"frequent", "directory", "search frequent", "search network", "search directory"}) {
            for (const char* corp : {"absent", "empty", "set"}) {
                for (bool self : {false, true}) {
                    for (bool capable : {true, false}) {
                        // The directory card wants a non-empty id; the search card takes "" for a directory hit too.
                        const bool directory = QByteArray(kind) == "directory";
                        // With the id "" the result is false for "directory" and true for "search
                        // directory", because the kind is compared as a whole. With "set" it is
                        // true everywhere, with "absent" false everywhere.
                        const bool corpOk = QByteArray(corp) == "set" || (QByteArray(corp) == "empty" && !directory);
                        QTest::addRow("%s, corpId %s%s%s", kind, corp, self ? ", own card" : "", capable ? "" : ", no meeting type")
                            << kind << self << capable << corp << (!self && capable && corpOk);
                    }
                }
            }
        }
    }

    // One card goes through four steps: filled with no meeting, told that calls are off, told that
    // they are on again, and filled once more during a meeting. After each step the button must be
    // as shown or hidden as at first, and only its enabled state may follow the meeting.
    void videoCallRule()
    {
        QFETCH(QString, kind);
        QFETCH(bool, self);
        QFETCH(bool, capable);
        QFETCH(QString, corp);
        QFETCH(bool, expected);
        // Without orgGroupId the directory member is shown as given, with no request.
        const EnterpriseContactBean c = person(self ? f.user.userId : QStringLiteral("20001"), capable ? kCapable : kNotCapable, corp);
        QWidget* w = nullptr;
        // The card types have no common filling method, so each branch stores its own call here.
        // It is kept because the card is filled a second time at the end.
        std::function<void()> fill;
        if (kind == QLatin1String("frequent")) {
            auto* d = card<DetailContact>();
            fill = [d, c] { d->setContact(c); };
            w = d;
        } else if (kind == QLatin1String("directory")) {
            auto* d = card<DetailContact1>();
            fill = [d, c] { d->setContact(c); };
            w = d;
        } else {
            auto* d = card<SearchContactDetail>();
            // Chosen by the last word of the kind: "search frequent" gives MyContact, "search
            // network" gives GlobalSearchContact, and what is left, "search directory", falls
            // through to EnterpriseContact.
            const AddrBookContactType type = kind.endsWith(QLatin1String("frequent")) ? MyContact
                                             : kind.endsWith(QLatin1String("network")) ? GlobalSearchContact
                                                                                        : EnterpriseContact;
            EnterpriseContactBean hit = c;
            hit.enterpriseId.clear(); // nothing to ask: shown as found
            fill = [d, hit, type] { d->setData(hit, type); };
            w = d;
        }
        // The frequent contact's card names its button differently from the other two.
        const char* name = kind == QLatin1String("frequent") ? "videocall" : "pushButton_videocall";
        fill();
        QCOMPARE(shown(w, name), expected);
        // Checked for hidden buttons too: the enabled state follows the meeting alone, whatever
        // the contact's rule says about showing the button.
        QCOMPARE(button(w, name)->isEnabled(), true);
        meetingButtons(false);
        QCOMPARE(shown(w, name), expected);
        QCOMPARE(button(w, name)->isEnabled(), false);
        // A second source of the same news: the join dialog's handler has a signal of its own, and
        // the cards must obey it just as they obey the one from DataCenter.
        emit JoinMeetingDlgHandler::instance()->setVideoCallBtn(true);
        QCOMPARE(shown(w, name), expected);
        QCOMPARE(button(w, name)->isEnabled(), true);
        // In a meeting at filling: shown the same, disabled.
        meetsdkcontrol::setUserState(1);
        // The signal before left the button enabled and no signal announces the new state, so a
        // disabled button after this call shows that filling reads the meeting state itself.
        fill();
        QCOMPARE(shown(w, name), expected);
        QCOMPARE(button(w, name)->isEnabled(), false);
    }

    // An address-book meeting: the user first for a card's call, last for the one-click meeting; each
    // attendee with its business-type code, number, corporation and mailbox; from the contacts, no guest
    // password.
    void meetingParam_data()
    {
        // Each expected attendee is one line of id, name, type, phone, corporation and mailbox
        // joined by "|". The contact 20003 has an empty corporation id, hence the two bars in a
        // row. Both rows hold the same three attendees and differ only in where the user stands.
        QTest::addColumn<int>("place");
        QTest::addColumn<QStringList>("attendees");
        const QString user = QStringLiteral("10001|本地测试用户|ENTERPRISE|13800000001|C1001|tester@example.invalid");
        const QStringList contactsSeen{QStringLiteral("20001|联系人20001|DESKTOP_CLIENT|13700020001|C1001|20001@example.invalid"),
                                       QStringLiteral("20003|联系人20003|FRONTDESK_HUB|13700020003||20003@example.invalid")};
        QTest::newRow("card: user first") << int(ContactCall::UserPlace::First) << (QStringList{user} + contactsSeen);
        QTest::newRow("one-click: user last") << int(ContactCall::UserPlace::Last) << (contactsSeen + QStringList{user});
    }

    void meetingParam()
    {
        // Calls ContactCall::param() directly, with no card and no request. The contacts must come
        // out in the order they went in, with the user placed before or after them.
        QFETCH(int, place);
        QFETCH(QStringList, attendees);
        const CreateMeetingParam p = ContactCall::param(
            f.user, {person(QStringLiteral("20001"), kCapable, QStringLiteral("set")), person(QStringLiteral("20003"), kNotCapable, QStringLiteral("empty"))},
            ContactCall::UserPlace(place));
        QStringList seen;
        for (const AttendeeParam& a : p.attendees) {
            // The user gets the same role as the contacts: nobody in the list is marked out.
            QCOMPARE(a.role, 0);
            seen << QStringList{a.accountId, a.name, a.type, a.phone, a.corpId, a.email}.join(QLatin1Char('|'));
        }
        QCOMPARE(seen, attendees);
        QCOMPARE(p.fromContacts, 1);
        QVERIFY(p.options.isGuestFreePwd);
        // The subject is left empty here, so the caller gets no ready-made meeting title from this
        // function.
        QVERIFY(p.subject.isEmpty());
    }

    // The directory card's button turns flat once the meeting state changes: #0894F7 on, #D3D3D3 off.
    void directoryCardFlatLook()
    {
        // The style set at filling has a hover rule. The first state signal replaces the whole
        // style sheet, so the hover rule is still missing after the button is switched on again,
        // and the last check holds the card to that.
        auto* d = card<DetailContact1>();
        d->setContact(person(QStringLiteral("20001"), kCapable, QStringLiteral("set")));
        QVERIFY(button(d, "pushButton_videocall")->styleSheet().contains(QLatin1String("QPushButton:hover")));
        meetingButtons(false);
        QVERIFY(button(d, "pushButton_videocall")->styleSheet().contains(QLatin1String("background: #D3D3D3")));
        meetingButtons(true);
        QVERIFY(button(d, "pushButton_videocall")->styleSheet().contains(QLatin1String("background: #0894F7")));
        QVERIFY(!button(d, "pushButton_videocall")->styleSheet().contains(QLatin1String("hover")));
    }

    // "添加至常用联系人": a meeting-capable member who is neither the user nor a frequent contact already.
    void addButton_data()
    {
        // The first row of each kind meets every condition and expects the button; each of the
        // others breaks just one. A failing row therefore names the condition that was not
        // applied.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("self");
        QTest::addColumn<bool>("frequent");
        QTest::addColumn<bool>("capable");
        for (const char* kind : {"directory", "search directory", "search network"}) {
            QTest::addRow("%s: other", kind) << kind << false << false << true;
            QTest::addRow("%s: own", kind) << kind << true << false << true;
            QTest::addRow("%s: already frequent", kind) << kind << false << true << true;
            QTest::addRow("%s: no meeting type", kind) << kind << false << false << false;
        }
    }

    // The corporation id is set in all rows, so it cannot be the cause of a hidden button. Without
    // an enterprise id there are no details to ask for, and the inPrivateAddressBook flag set here
    // is the one the card decides by.
    void addButton()
    {
        QFETCH(QString, kind);
        QFETCH(bool, self);
        QFETCH(bool, frequent);
        QFETCH(bool, capable);
        EnterpriseContactBean c = person(self ? f.user.userId : QStringLiteral("20001"), capable ? kCapable : kNotCapable, QStringLiteral("set"));
        c.inPrivateAddressBook = frequent;
        QWidget* w = nullptr;
        if (kind == QLatin1String("directory")) {
            auto* d = card<DetailContact1>();
            d->setContact(c);
            w = d;
        } else {
            auto* d = card<SearchContactDetail>();
            d->setData(c, kind.endsWith(QLatin1String("network")) ? GlobalSearchContact : EnterpriseContact);
            w = d;
        }
        QVERIFY(w->isVisible());
        QCOMPARE(shown(w, "pushButton_add"), !self && !frequent && capable);
    }

    // The group member card: "编辑" and the second button only when the record allows editing; a leader
    // removes others and has no second button on his own card; a member who does not lead leaves.
    void groupCardButtons_data()
    {
        // The last column is the label expected on the second button, with "" for a hidden one. On
        // another member's card a member still reads "退出群组", because the button then concerns the
        // viewer and not the person shown.
        QTest::addColumn<bool>("canEdit");
        QTest::addColumn<bool>("viewerLeads");
        QTest::addColumn<bool>("self");
        QTest::addColumn<QString>("second"); // "" hidden
        QTest::newRow("leader, other member") << true << true << false << "移出群组";
        QTest::newRow("leader, own card") << true << true << true << "";
        QTest::newRow("member, other member") << true << false << false << "退出群组";
        QTest::newRow("member, own card") << true << false << true << "退出群组";
        QTest::newRow("not editable, leader") << false << true << false << "";
        QTest::newRow("not editable, member") << false << false << true << "";
    }

    void groupCardButtons()
    {
        QFETCH(bool, canEdit);
        QFETCH(bool, viewerLeads);
        QFETCH(bool, self);
        QFETCH(QString, second);
        GroupBean m = person(self ? f.user.userId : QStringLiteral("20002"), kCapable, QStringLiteral("set")).toGroupBean();
        m.canEdit = canEdit;
        // Two different facts: isLeader belongs to the member on the card, viewerLeads to the user
        // looking at it. They meet only on the leader's own card; for a leader looking at somebody
        // else the member's flag stays false.
        m.isLeader = viewerLeads && self;
        auto* d = card<AddrBookGroupContactDetail>();
        d->setData(m, viewerLeads);
        QCOMPARE(shown(d, "pushButton_edit"), canEdit);
        QCOMPARE(shown(d, "btn_group_leave"), !second.isEmpty());
        if (!second.isEmpty())
            QCOMPARE(button(d, "btn_group_leave")->text(), second);
        // The picture follows the member shown, not the viewer: a leader looking at another member
        // sees the ordinary head.
        QVERIFY(Find::child<QLabel>(d, "label_2")->styleSheet().contains(m.isLeader ? "leader_big.png" : "head_big.png"));
    }

    // A personal-group hit: "编辑" when editable; the group button only on the user's own card in a
    // group he does not lead, and it hands the contact to the host to leave.
    void searchGroupHit_data()
    {
        // Only the first row expects the group button. The others change one or more of its three
        // conditions, among them another member who leads the group, where neither the user's
        // leaving nor a removal is offered.
        QTest::addColumn<bool>("canEdit");
        QTest::addColumn<bool>("self");
        QTest::addColumn<bool>("leads");
        QTest::addColumn<bool>("groupButton");
        QTest::newRow("own card, member") << true << true << false << true;
        QTest::newRow("own card, leader") << true << true << true << false;
        QTest::newRow("other member") << true << false << false << false;
        QTest::newRow("other member who leads") << true << false << true << false;
        QTest::newRow("not editable") << false << true << false << false;
    }

    // The contact has the meeting type and a corporation id, so other kinds of hit would offer the
    // video call. That it stays away here is due to the kind GroupContact alone.
    void searchGroupHit()
    {
        QFETCH(bool, canEdit);
        QFETCH(bool, self);
        QFETCH(bool, leads);
        QFETCH(bool, groupButton);
        EnterpriseContactBean c = person(self ? f.user.userId : QStringLiteral("20002"), kCapable, QStringLiteral("set"));
        c.canEdit = canEdit;
        c.isLeader = leads;
        c.groupId = QStringLiteral("g-big");
        c.groupName = QStringLiteral("兴趣小组");
        auto* d = card<SearchContactDetail>();
        QSignalSpy leave(d, &SearchContactDetail::LeaveGroup);
        d->setData(c, GroupContact);
        QVERIFY(d->isVisible());
        QCOMPARE(shown(d, "pushButton_edit"), canEdit);
        QCOMPARE(shown(d, "pushButton_group"), groupButton);
        QCOMPARE(shown(d, "pushButton_videocall"), false);
        // A state change makes the card work out its buttons again, and that must not bring up the
        // call button that filling left hidden.
        meetingButtons(true);
        QCOMPARE(shown(d, "pushButton_videocall"), false);
        if (groupButton) {
            QCOMPARE(button(d, "pushButton_group")->text(), QStringLiteral("退出群组"));
            QTest::mouseClick(button(d, "pushButton_group"), Qt::LeftButton);
            QCOMPARE(leave.count(), 1);
            // The signal has to carry the contact with its group id, because the host builds the
            // request to leave from it.
            QCOMPARE(leave.at(0).at(0).value<EnterpriseContactBean>().groupId, QStringLiteral("g-big"));
        }
        if (canEdit) {
            // The edit page has two paths: the one with the userId for another member, and the
            // plain one for the user's own name. The name-saving test checks the requests that
            // come of them.
            QCOMPARE(d->groupEditPage()->memberPath(), !self);
            // Opened again and again, the page keeps its width.
            const int width = d->groupEditPage()->width();
            // Two rounds, because a width that grows or shrinks with each opening can show at the
            // second one. Hiding the page in between makes the next click a real opening.
            for (int i = 0; i < 2; ++i) {
                QTest::mouseClick(button(d, "pushButton_edit"), Qt::LeftButton);
                QVERIFY(d->groupEditPage()->isVisible());
                QCOMPARE(d->groupEditPage()->width(), width);
                d->groupEditPage()->hide();
            }
        }
    }

    // Ids holding "/", "?", "#", "%" or Chinese reach the service as one segment each, encoded as
    // Python's quote(s, safe="") encodes them; the member's details come back onto the card.
    void detailsPath_data()
    {
        // Both cards ask for the same details, so one body tests both with the same ids.
        QTest::addColumn<QString>("kind");
        QTest::newRow("directory card") << "directory";
        QTest::newRow("search card, enterprise group") << "search";
    }

    void detailsPath()
    {
        QFETCH(QString, kind);
        // The ids are picked to break careless encoding. The "%20" in the enterprise id is plain
        // text and has to travel as "%2520"; sent as it stands, the service would read it as a
        // blank and not find the enterprise.
        const QString orgGroup = QStringLiteral("组/合?#%1");
        const QString enterprise = QStringLiteral("企业/一?#%20");
        const QString userId = QStringLiteral("用户/1?#%");
        QJsonObject c = contacts();
        QJsonArray orgGroups = c.value(QStringLiteral("orgGroups")).toArray();
        // The organisation group has to list the enterprise: the service refuses a request whose
        // enterprise does not belong to the group named in the path.
        orgGroups.append(QJsonObject{{QStringLiteral("orgGroupId"), orgGroup}, {QStringLiteral("enterpriseIds"), QJsonArray{enterprise}}});
        c.insert(QStringLiteral("orgGroups"), orgGroups);
        QJsonArray enterprises = c.value(QStringLiteral("enterprises")).toArray();
        QJsonObject member = ContactSeed::person(QStringLiteral("特殊成员"), userId, QStringLiteral("13711112222"), QStringLiteral("DESKTOP_CLIENT"));
        enterprises.append(QJsonObject{
            {QStringLiteral("enterpriseId"), enterprise},
            {QStringLiteral("enterpriseName"), QStringLiteral("特殊企业")},
            {QStringLiteral("departments"), QJsonArray{QJsonObject{{QStringLiteral("departmentId"), QStringLiteral("X1")},
                                                                   {QStringLiteral("departmentName"), QStringLiteral("特殊部门")},
                                                                   {QStringLiteral("members"), QJsonArray{member}}}}}});
        c.insert(QStringLiteral("enterprises"), enterprises);
        setContacts(c);

        // The bean carries the name 联系人 plus the id, while the seeded member is called 特殊成员. The
        // name on the card thus tells whether the service's answer was used or only the bean.
        EnterpriseContactBean asked = person(userId, kCapable, QStringLiteral("set"));
        asked.orgGroupId = orgGroup;
        asked.enterpriseId = enterprise;
        QWidget* w = nullptr;
        if (kind == QLatin1String("directory")) {
            auto* d = card<DetailContact1>();
            d->setContact(asked);
            w = d;
        } else {
            auto* d = card<SearchContactDetail>();
            // Starting from a hidden card, the visibility checked below can only come from
            // setData() and the answer that follows it.
            d->hide();
            d->setData(asked, EnterpriseGroupContact);
            w = d;
        }
        // All three ids go into one arg() call, which replaces the markers in a single pass.
        // Chained calls would go wrong here: the group id itself contains "%1", and the next call
        // would take that for a marker and put the enterprise id into it.
        const QString path = QStringLiteral("/middle/contact/user/%1/%2/%3/info").arg(orgGroup, enterprise, userId);
        const auto sent = service().waitForRequest(path, TestWaits::kEventMs);
        QVERIFY(sent);
        // The path used for waiting is the decoded one; target is the request line as it was sent,
        // so only this comparison shows the encoding. The three-argument arg() is needed again,
        // since encoded text such as "%2F" begins like the marker %2.
        QCOMPARE(sent->target, QStringLiteral("/middle/contact/user/%1/%2/%3/info")
                                   .arg(pythonQuote(orgGroup), pythonQuote(enterprise), pythonQuote(userId)));
        // The details are asked for with an empty object as body, everything the service needs
        // being in the path.
        QCOMPARE(sent->json(), QJsonObject());
        QTRY_VERIFY(w->isVisible());
        QCOMPARE(Find::text(w, "username"), QStringLiteral("特殊成员"));
        QCOMPARE(Find::text(w, "enterprise_name"), QStringLiteral("特殊企业"));
        QCOMPARE(Find::text(w, "department_name"), QStringLiteral("特殊部门"));
        QCOMPARE(Find::text(w, "email"), QStringLiteral("用户/***@example.invalid"));
    }

    // A member without orgGroupId (kind 3), enterpriseId or userId is shown as given, without a request.
    void detailsWithoutIds_data()
    {
        // Each row takes away one id and keeps the other two, so the card has to test each of them
        // and not just the first.
        QTest::addColumn<QString>("missing");
        QTest::newRow("orgGroupId") << "orgGroupId";
        QTest::newRow("enterpriseId") << "enterpriseId";
        QTest::newRow("userId") << "userId";
    }

    // The same contact goes to both cards, and each must appear at once with the data it was given
    // instead of waiting for an answer that would not come.
    void detailsWithoutIds()
    {
        QFETCH(QString, missing);
        EnterpriseContactBean c = person(QStringLiteral("20001"), kCapable, QStringLiteral("set"));
        c.orgGroupId = missing == QLatin1String("orgGroupId") ? QString() : QStringLiteral("OG1");
        c.enterpriseId = missing == QLatin1String("enterpriseId") ? QString() : QStringLiteral("E2001");
        if (missing == QLatin1String("userId"))
            c.userId.clear();
        auto* d1 = card<DetailContact1>();
        d1->setContact(c);
        auto* s = card<SearchContactDetail>();
        s->setData(c, EnterpriseGroupContact);
        QVERIFY(d1->isVisible());
        QVERIFY(s->isVisible());
        QCOMPARE(Find::text(s, "username"), c.userName);
        // The two checks cover different moments: pending() finds a request that was started but
        // has not arrived, contactRequests() one that already reached the service.
        QCOMPARE(pending(d1) + pending(s), 0);
        QCOMPARE(contactRequests().size(), 0);
    }

    // A slow answer for member A does not replace member B, opened meanwhile; kind 4 shows no card.
    void lateDetailsDropped_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("directory card") << "directory";
        QTest::newRow("search card") << "search";
    }

    void lateDetailsDropped()
    {
        QFETCH(QString, kind);
        // Opens A, whose answer is held back for 1500 ms, then B, who is answered at once. A's
        // answer, arriving on a card that now belongs to B, must not change it.
        EnterpriseContactBean a = person(QStringLiteral("20001"), kCapable, QStringLiteral("set"));
        a.orgGroupId = QStringLiteral("0");
        a.enterpriseId = QStringLiteral("E1001");
        EnterpriseContactBean b = a;
        b.userId = QStringLiteral("20002");
        const QString pathA = QStringLiteral("/middle/contact/user/0/E1001/20001/info");
        QJsonObject late = ContactSeed::person(QStringLiteral("迟到的甲"), QStringLiteral("20001"), QStringLiteral("13700020001"), QStringLiteral("DESKTOP_CLIENT"));
        // The late answer has a name that occurs nowhere else in the test, so if it reached the
        // card the name comparison would show it.
        service().script(pathA, ScriptedAnswer::json(late).delayed(1500));
        QWidget* w = nullptr;
        std::function<void(const EnterpriseContactBean&)> open;
        if (kind == QLatin1String("directory")) {
            auto* d = card<DetailContact1>();
            open = [d](const EnterpriseContactBean& c) { d->setContact(c); };
            w = d;
        } else {
            auto* d = card<SearchContactDetail>();
            open = [d](const EnterpriseContactBean& c) { d->setData(c, EnterpriseContact); };
            w = d;
        }
        open(a);
        // A's request has to be at the service before B is opened. Otherwise B could take the card
        // over before A was asked for, and there would be no late answer to drop.
        QVERIFY(service().waitForRequest(pathA, TestWaits::kEventMs));
        open(b);
        // B was copied from A and still has the name 联系人20001, so 李四 can only come from B's own
        // details.
        QTRY_COMPARE(Find::text(w, "username"), QStringLiteral("李四"));
        // Waits until no request of the card is open, A's included, and only then compares the
        // name again. The comparison before this one may have run while A's answer was still on
        // its way.
        QTRY_COMPARE(pending(w), 0);
        QCOMPARE(Find::text(w, "username"), QStringLiteral("李四"));
        QVERIFY(w->isVisible());

        // Only the search card takes a kind, so this part is skipped for the directory card. With
        // OtherContact the hidden card has to stay hidden, and the count of 1 shows that A's
        // details were not asked for a second time.
        if (auto* s = qobject_cast<SearchContactDetail*>(w)) {
            s->hide();
            s->setData(a, OtherContact);
            QVERIFY(!s->isVisible());
            QCOMPARE(service().requestCount(pathA), 1);
        }
    }

    // Adding a directory member: one object of four texts in the frequent-contacts group "0"; the card
    // hides with "添加成功", and the member's details then tell he is a frequent contact.
    void addFrequent()
    {
        // Goes through the whole round: details fetched, button pressed, contact sent, card
        // closed, and the same member opened again to see what the service now says of him.
        auto* d = card<DetailContact1>();
        EnterpriseContactBean c = person(QStringLiteral("20009"), kCapable, QStringLiteral("set"));
        c.orgGroupId = QStringLiteral("0");
        c.enterpriseId = QStringLiteral("E1001");
        d->setContact(c);
        QTRY_VERIFY(d->isVisible() && shown(d, "pushButton_add"));
        QCOMPARE(Find::text(d, "email"), QStringLiteral("***@example.invalid"));
        QTest::mouseClick(button(d, "pushButton_add"), Qt::LeftButton);
        // The button is off as soon as the click returns, before an answer can come in, so a
        // second click cannot send the contact twice.
        QVERIFY(!button(d, "pushButton_add")->isEnabled());
        const auto sent = service().waitForRequest(QStringLiteral("/middle/contact/private/user/add"), TestWaits::kEventMs);
        QVERIFY(sent);
        // QJsonObject keeps its keys sorted and the compact form has no blanks, so the whole body
        // can be compared as text. That also rules out extra fields, and it shows that "$$$" in a
        // name passes through unchanged.
        QCOMPARE(QJsonDocument(sent->json()).toJson(QJsonDocument::Compact),
                 QByteArray(R"({"privateGroupUserAddList":[{"email":"ab@example.invalid","groupId":"0","mobile":"13700020009","name":"郑$$$十一"}]})"));
        QTRY_VERIFY(!d->isVisible());
        QTRY_VERIFY(ShownToUser::toasts().contains(QStringLiteral("添加成功")));
        // The bean is the same as at first and does not say that he is a frequent contact. The
        // missing button is therefore due to the details fetched anew from the service.
        d->setContact(c);
        QTRY_VERIFY(d->isVisible());
        QVERIFY(!shown(d, "pushButton_add"));
    }

    // A refusal with a "msg": a box titled with it; the page stays open with what was typed and its
    // button comes back.
    void refusals_data()
    {
        // The messages are the service's own texts, and the client has to show them word for word
        // as the title of the box.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("msg");
        QTest::newRow("unknown frequent contact") << "frequent edit" << "联系人不存在";
        QTest::newRow("non-leader renames another member") << "group edit" << "只有群主可以修改成员名称";
        QTest::newRow("duplicate frequent contact") << "search add" << "该联系人已是常用联系人";
        QTest::newRow("leader leaves") << "leave" << "群主不能退出群组";
        QTest::newRow("leader removes himself") << "remove self" << "群主不能移出自己";
    }

    void refusals()
    {
        QFETCH(QString, action);
        QFETCH(QString, msg);
        // w is what must stay open, again the button that is off while the request runs and must
        // come back, typed the name field whose text must survive. Branches without a button or
        // field leave the pointer null, and the checks for it are skipped.
        QWidget* w = nullptr;
        QPushButton* again = nullptr;
        QLineEdit* typed = nullptr;
        if (action == QLatin1String("frequent edit")) {
            auto* d = card<DetailContact>();
            EnterpriseContactBean c = person(QStringLiteral("20001"), kCapable, QStringLiteral("set"));
            // The service has no such member id, so the edit is refused although the card and its
            // edit page accept the contact.
            c.memberId = QStringLiteral("m9999");
            d->setContact(c);
            d->show();
            QTest::mouseClick(button(d, "pushButton_edit"), Qt::LeftButton);
            w = d->editPage();
        } else if (action == QLatin1String("group edit")) {
            auto* d = card<AddrBookGroupContactDetail>();
            // 40001 is another member of g-big, and the user does not lead that group. Setting
            // canEdit makes the card offer "编辑" all the same, so the refusal comes from the
            // service and not from a hidden button.
            GroupBean m = person(QStringLiteral("40001"), kCapable, QStringLiteral("set")).toGroupBean();
            m.groupId = QStringLiteral("g-big");
            m.canEdit = true;
            d->setData(m, false);
            d->show();
            QTest::mouseClick(button(d, "pushButton_edit"), Qt::LeftButton);
            w = d->editPage();
        } else if (action == QLatin1String("search add")) {
            auto* d = card<SearchContactDetail>();
            // 张三's number: a frequent contact already, though the hit does not say so.
            d->setData(person(QStringLiteral("20001"), kCapable, QStringLiteral("set")), GlobalSearchContact);
            again = button(d, "pushButton_add");
            w = d;
        } else {
            auto* d = card<AddrBookGroupContactDetail>();
            GroupBean m = person(f.user.userId, kCapable, QStringLiteral("set")).toGroupBean();
            m.groupId = QStringLiteral("g-team");
            m.groupName = QStringLiteral("项目组");
            m.canEdit = true;
            // The leader's own card offers no button: the request is the one a stale card would send.
            d->setData(m, action == QLatin1String("remove self"));
            d->show();
            // The label is put there by hand and the slot called directly, because the card hides
            // this button from a leader on his own card and a mouse click would not reach it.
            button(d, "btn_group_leave")->setText(action == QLatin1String("leave") ? QStringLiteral("退出群组") : QStringLiteral("移出群组"));
            d->on_btn_group_leave_clicked();
            TipsWidget* box = waitForBox();
            QVERIFY(box);
            // Confirming the question is what sends the request; the refusal then opens a second
            // box, whose title is compared below.
            press(box, "pushButton_right");
            w = d;
        }
        // Both edit pages name their field "usernameEdit" and their button "save", so one block
        // serves both. The field is cleared first because it opens with the contact's present
        // name.
        if (qobject_cast<DetailContactEdit*>(w) || qobject_cast<AddrBookGroupContactEdit*>(w)) {
            QWidget* page = w;
            typed = page->findChild<QLineEdit*>(QStringLiteral("usernameEdit"));
            typed->clear();
            typeText(typed, QStringLiteral("新名字"));
            again = button(page, "save");
        }
        if (again && again->isVisible())
            QTest::mouseClick(again, Qt::LeftButton);
        // No event loop has run since the click, so the answer cannot have been handled yet and
        // the button must still be off. Once the box is open, the last check waits for it to come
        // back.
        if (again)
            QVERIFY(!again->isEnabled());
        QTRY_COMPARE(ShownToUser::openBoxTitle(), msg);
        QVERIFY(w->isVisible());
        if (typed)
            QCOMPARE(typed->text(), QStringLiteral("新名字"));
        if (again)
            QTRY_VERIFY(again->isEnabled());
    }

    // Saving names: the frequent contact by its member id in group "0", a group member by the plain path
    // (the user himself) or with his userId (anyone else), names trimmed; the service serves the new name.
    void saveName_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("rawTarget");
        // The expected targets are in encoded form; here the last part reads "m%2F1%3F%23%25". An
        // unencoded "/" would split the member id in two, and "?" or "#" would end the path early.
        QTest::newRow("frequent contact with an odd member id") << "frequent" << "/middle/contact/private/0/user/" + pythonQuote("m/1?#%") + "/edit";
        QTest::newRow("own name in a group") << "group self" << "/middle/contact/group/" + pythonQuote("组/群?#%") + "/user/edit";
        QTest::newRow("another member's name") << "group other" << "/middle/contact/group/" + pythonQuote("组/群?#%") + "/user/" + pythonQuote("成员/2?#") + "/edit";
    }

    // Adds its own group and frequent contact to the seeded data, renames one person through the
    // matching edit page, and then looks at the request, the closed widgets and the data the
    // service now holds.
    void saveName()
    {
        QFETCH(QString, which);
        QFETCH(QString, rawTarget);
        QJsonObject c = contacts();
        QJsonArray groups = c.value(QStringLiteral("groups")).toArray();
        QJsonObject self = ContactSeed::person(f.user.username, f.user.userId, f.user.account, QStringLiteral("ENTERPRISE"));
        QJsonObject other = ContactSeed::person(QStringLiteral("成员二"), QStringLiteral("成员/2?#"), QStringLiteral("13722223333"), QStringLiteral("DESKTOP_CLIENT"));
        // The group is appended last, with the user at index 0 and the other member at index 1.
        // The check at the end finds the renamed member by these positions.
        groups.append(QJsonObject{{QStringLiteral("groupId"), QStringLiteral("组/群?#%")},
                                  {QStringLiteral("groupName"), QStringLiteral("奇怪的群")},
                                  {QStringLiteral("leaderId"), f.user.userId},
                                  {QStringLiteral("members"), QJsonArray{self, other}}});
        c.insert(QStringLiteral("groups"), groups);
        QJsonObject frequent = c.value(QStringLiteral("frequent")).toObject();
        // The service keeps the frequent contacts per account, so the list must be read from and
        // written back under the logged-in user's account. The new contact is appended last, where
        // the final check looks for him.
        QJsonArray mine = frequent.value(f.user.account).toArray();
        QJsonObject odd = ContactSeed::person(QStringLiteral("旧名字"), QStringLiteral("20010"), QStringLiteral("13733334444"), QStringLiteral("DESKTOP_CLIENT"));
        odd.insert(QStringLiteral("memberId"), QStringLiteral("m/1?#%"));
        mine.append(odd);
        frequent.insert(f.user.account, mine);
        c.insert(QStringLiteral("frequent"), frequent);
        setContacts(c);

        QWidget* cardWidget = nullptr;
        QWidget* page = nullptr;
        std::unique_ptr<QSignalSpy> refreshed;
        if (which == QLatin1String("frequent")) {
            auto* d = card<DetailContact>();
            // Built from the very object the service was given, so the card knows the odd member
            // id just as it would after reading the list.
            EnterpriseContactBean contact(odd);
            contact.groupId.clear(); // read without a group: edited in group "0"
            d->setContact(contact);
            d->show();
            // The spy is attached before anything is saved, since a signal sent earlier would not
            // be counted.
            refreshed = std::make_unique<QSignalSpy>(d, &DetailContact::refreshListWidgetDataSignal);
            QTest::mouseClick(button(d, "pushButton_edit"), Qt::LeftButton);
            cardWidget = d;
            page = d->editPage();
        } else {
            auto* d = card<AddrBookGroupContactDetail>();
            GroupBean m(which == QLatin1String("group self") ? self : other);
            m.groupId = QStringLiteral("组/群?#%");
            m.groupName = QStringLiteral("奇怪的群");
            m.canEdit = true;
            // Viewer-is-leader is not what names the member: a member's card names him whoever looks.
            d->setData(m, which == QLatin1String("group self"));
            d->show();
            refreshed = std::make_unique<QSignalSpy>(d, &AddrBookGroupContactDetail::refreshListWidgetDataSignal);
            QTest::mouseClick(button(d, "pushButton_edit"), Qt::LeftButton);
            cardWidget = d;
            page = d->editPage();
        }
        QVERIFY(page->isVisible());
        auto* edit = page->findChild<QLineEdit*>(QStringLiteral("usernameEdit"));
        edit->clear();
        // The blanks around the name have to go, the one inside has to stay: "  新 名字  " is sent
        // and stored as "新 名字".
        typeText(edit, QStringLiteral("  新 名字  "));
        QTest::mouseClick(button(page, "save"), Qt::LeftButton);
        QVERIFY(!button(page, "save")->isEnabled());
        QTRY_VERIFY(!page->isVisible());
        QTRY_VERIFY(!cardWidget->isVisible());
        // One save asks for the list once. Together with the single recorded request this rules
        // out a second, repeated save.
        QCOMPARE(refreshed->count(), 1);
        const QList<RecordedRequest> sent = contactRequests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).target, rawTarget);
        QCOMPARE(sent.at(0).json().value(QStringLiteral("userName")).toString(), QStringLiteral("新 名字"));
        if (which == QLatin1String("frequent")) {
            // The frequent contact's edit sends the number along with the new name.
            QCOMPARE(sent.at(0).json().value(QStringLiteral("mobile")).toString(), QStringLiteral("13733334444"));
            // Success is told in two ways: a frequent contact's edit closes without a toast, a
            // group member's edit shows "操作成功".
            QVERIFY(ShownToUser::toasts().isEmpty());
            const QJsonArray now = contacts().value(QStringLiteral("frequent")).toObject().value(f.user.account).toArray();
            QCOMPARE(now.last().toObject().value(QStringLiteral("userName")).toString(), QStringLiteral("新 名字"));
        } else {
            QVERIFY(ShownToUser::toasts().contains(QStringLiteral("操作成功")));
            const QJsonArray now = contacts().value(QStringLiteral("groups")).toArray().last().toObject().value(QStringLiteral("members")).toArray();
            QCOMPARE(now.at(which == QLatin1String("group self") ? 0 : 1).toObject().value(QStringLiteral("userName")).toString(),
                     QStringLiteral("新 名字"));
        }
    }

    // Removing and leaving: the removal hides the card with "操作成功" and asks for the list first, then
    // drops the number; leaving asks only for the group list. The service no longer has the member.
    void removeAndLeave_data()
    {
        // The last column lists the card's signals in the order they must come, the removed number
        // included. A member who leaves yields just one entry and no number.
        QTest::addColumn<QString>("groupId");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<bool>("viewerLeads");
        QTest::addColumn<QStringList>("signalsSeen");
        QTest::newRow("leader removes a member") << "g-team" << "20002" << true << QStringList{"list", "number 13700020002"};
        QTest::newRow("member leaves") << "g-big" << "10001" << false << QStringList{"groups"};
    }

    // Presses the button twice: the first question is answered with "取消" and must send nothing,
    // the second with "确定" and must carry the action out.
    void removeAndLeave()
    {
        QFETCH(QString, groupId);
        QFETCH(QString, userId);
        QFETCH(bool, viewerLeads);
        QFETCH(QStringList, signalsSeen);
        const QJsonArray groups = contacts().value(QStringLiteral("groups")).toArray();
        GroupBean m;
        // Takes the member's record from the seeded data, so his number is the one the service has
        // and the one the deleteNumber signal should name. The group's id and name are set on the
        // bean afterwards.
        for (const QJsonValue& g : groups) {
            if (g.toObject().value(QStringLiteral("groupId")).toString() != groupId)
                continue;
            for (const QJsonValue& v : g.toObject().value(QStringLiteral("members")).toArray()) {
                if (v.toObject().value(QStringLiteral("userId")).toString() == userId)
                    m = GroupBean(v.toObject());
            }
        }
        m.groupId = groupId;
        m.groupName = QStringLiteral("群");
        m.canEdit = true;
        auto* d = card<AddrBookGroupContactDetail>();
        QStringList seen;
        // All three signals write into one list, so the comparison covers their order as well.
        // Separate spies would give only the counts.
        connect(d, &AddrBookGroupContactDetail::refreshListWidgetDataSignal, d, [&seen] { seen << "list"; });
        connect(d, &AddrBookGroupContactDetail::deleteNumber, d, [&seen](const QString& n) { seen << "number " + n; });
        connect(d, &AddrBookGroupContactDetail::refreshGroupWidgetDataSignal, d, [&seen] { seen << "groups"; });
        d->setData(m, viewerLeads);
        d->show();
        QTest::mouseClick(button(d, "btn_group_leave"), Qt::LeftButton);
        TipsWidget* box = waitForBox();
        QVERIFY(box);
        press(box, "pushButton_left");
        // Lets the box close completely before the button is pressed again; otherwise waitForBox()
        // could return the old box.
        QTRY_VERIFY(ShownToUser::openBoxes().isEmpty());
        QCOMPARE(contactRequests().size(), 0);
        QTest::mouseClick(button(d, "btn_group_leave"), Qt::LeftButton);
        box = waitForBox();
        QVERIFY(box);
        press(box, "pushButton_right");
        QTRY_VERIFY(!d->isVisible());
        QCOMPARE(seen, signalsSeen);
        // Only the removal is announced by this card's toast. After leaving, the toast must be
        // missing, which the comparison checks as well.
        QCOMPARE(ShownToUser::toasts().contains(QStringLiteral("操作成功")), viewerLeads);
        for (const QJsonValue& g : contacts().value(QStringLiteral("groups")).toArray()) {
            if (g.toObject().value(QStringLiteral("groupId")).toString() == groupId)
                for (const QJsonValue& v : g.toObject().value(QStringLiteral("members")).toArray())
                    QVERIFY(v.toObject().value(QStringLiteral("userId")).toString() != userId);
        }
    }

    // The name editors: Chinese, letters, digits and blanks; not "@", "_" or emoji; at most 30 characters.
    void nameInput_data()
    {
        // Each row gives what is typed and what must remain. A rejected character is simply left
        // out and does not stop the ones after it: "a@b" keeps "ab".
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("Chinese, letters, digits, blanks") << "张三 Li 42" << "张三 Li 42";
        QTest::newRow("at sign") << "a@b" << "ab";
        QTest::newRow("underscore") << "a_b" << "ab";
        // Written as UTF-8 bytes. The emoji takes four of them and so becomes two QChars, which
        // typeText() sends as one press; it has to be refused whole, leaving no half of the pair
        // behind.
        QTest::newRow("emoji") << QString::fromUtf8("笑\xF0\x9F\x98\x80") << "笑";
        QTest::newRow("31 characters") << QString(31, QLatin1Char('x')) << QString(30, QLatin1Char('x'));
    }

    // Both name editors go through the same rows, so the rules for a frequent contact's name and
    // for a group member's name cannot drift apart.
    void nameInput()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        auto* frequent = card<DetailContactEdit>();
        frequent->setContact(person(QStringLiteral("20001"), kCapable, QStringLiteral("set")), DetailContactEdit::Edit);
        auto* group = card<AddrBookGroupContactEdit>();
        group->setData(person(QStringLiteral("20001"), kCapable, QStringLiteral("set")).toGroupBean(), true);
        for (QWidget* page : {static_cast<QWidget*>(frequent), static_cast<QWidget*>(group)}) {
            page->show();
            auto* edit = page->findChild<QLineEdit*>(QStringLiteral("usernameEdit"));
            edit->clear();
            typeText(edit, typed);
            QCOMPARE(edit->text(), kept);
            // What the validator makes of the whole text at once.
            QString whole = typed;
            // validate() takes the text and the position by reference and may change them, hence
            // the copy and the variable.
            int pos = 0;
            const bool acceptable = edit->validator()->validate(whole, pos) == QValidator::Acceptable;
            // The validator judges only the characters: 31 times "x" is acceptable to it although
            // the editor keeps just 30, so the cut comes from the editor's length limit. For the
            // rows with a forbidden character typed and kept differ, and the validator has to
            // refuse the text.
            QCOMPARE(acceptable, typed == kept || typed.size() > 30);
        }
    }

    // Blanks only: "昵称不能为空" and nothing sent. Hidden, a page closes; opened again it shows the stored
    // name, not what was typed.
    void blankNameAndReopen()
    {
        auto* frequent = card<DetailContactEdit>();
        const EnterpriseContactBean c = person(QStringLiteral("20001"), kCapable, QStringLiteral("set"));
        frequent->setContact(c, DetailContactEdit::Edit);
        auto* group = card<AddrBookGroupContactEdit>();
        group->setData(c.toGroupBean(), true);
        for (QWidget* page : {static_cast<QWidget*>(frequent), static_cast<QWidget*>(group)}) {
            page->show();
            auto* edit = page->findChild<QLineEdit*>(QStringLiteral("usernameEdit"));
            // setText() does not go through the validator, so the blanks are in the field for
            // certain and the test reaches the check made at saving.
            edit->setText(QStringLiteral("   "));
            QTest::mouseClick(button(page, "save"), Qt::LeftButton);
            QTRY_VERIFY(ShownToUser::toasts().contains(QStringLiteral("昵称不能为空")));
            // Nothing was sent, so no answer would switch the button on again; it has to stay
            // enabled for the next try.
            QVERIFY(button(page, "save")->isEnabled());
            // Both pages show the same toast. Clearing it makes the second page prove its own
            // instead of passing on the first one's.
            ShownToUser::clear();
            // Leaves text behind that differs from the stored name, so that filling the page again
            // has something to replace.
            QTest::keyClicks(edit, QStringLiteral("abc"));
            page->hide();
            QVERIFY(!page->isVisible());
        }
        frequent->setContact(c, DetailContactEdit::Edit);
        group->setData(c.toGroupBean(), true);
        QCOMPARE(frequent->findChild<QLineEdit*>(QStringLiteral("usernameEdit"))->text(), c.userName);
        QCOMPARE(group->findChild<QLineEdit*>(QStringLiteral("usernameEdit"))->text(), c.userName);
        QCOMPARE(contactRequests().size(), 0);
    }

    // Adding on the edit page: the name shown as text, the contact's own name sent trimmed; success closes
    // the page with "添加成功" and no list signal.
    void addOnEditPage()
    {
        // The same page in its Add mode: the name cannot be edited, and the contact goes to the
        // frequent contacts' group "0".
        auto* page = card<DetailContactEdit>();
        QSignalSpy refreshed(page, &DetailContactEdit::refreshListWidgetDataSignal);
        EnterpriseContactBean c = person(QStringLiteral("20006"), kCapable, QStringLiteral("absent"));
        c.userName = QStringLiteral(" 孙八 ");
        c.mobile = QStringLiteral("13812345678");
        // A null address has to arrive as "" in the body, not as null and not left out, as the
        // comparison of the whole text shows.
        c.email = QString();
        page->setContact(c, DetailContactEdit::Add);
        page->show();
        // In this mode the label takes the field's place and shows the name as it came, blanks
        // included. Only the copy that is sent is trimmed.
        QVERIFY(!shown(page, "usernameEdit"));
        QCOMPARE(Find::text(page, "username"), QStringLiteral(" 孙八 "));
        QTest::mouseClick(button(page, "save"), Qt::LeftButton);
        const auto sent = service().waitForRequest(QStringLiteral("/middle/contact/private/user/add"), TestWaits::kEventMs);
        QVERIFY(sent);
        QCOMPARE(QJsonDocument(sent->json()).toJson(QJsonDocument::Compact),
                 QByteArray(R"({"privateGroupUserAddList":[{"email":"","groupId":"0","mobile":"13812345678","name":"孙八"}]})"));
        QTRY_VERIFY(!page->isVisible());
        QTRY_VERIFY(ShownToUser::toasts().contains(QStringLiteral("添加成功")));
        // The edit mode asks for the list again after a save; adding must not, so the spy has to
        // stay empty.
        QCOMPARE(refreshed.count(), 0);
        const QJsonArray mine = contacts().value(QStringLiteral("frequent")).toObject().value(f.user.account).toArray();
        QCOMPARE(mine.last().toObject().value(QStringLiteral("userName")).toString(), QStringLiteral("孙八"));
    }

    // The service refuses with 400 and a "msg", changing nothing: a name over 30 characters, a group other
    // than the frequent contacts', a number already there, unknown ids, what only the leader may do and
    // what he may not.
    void serviceRefusals_data()
    {
        // The address is built from three columns: a fixed path, the segments to be encoded one by
        // one, and a fixed tail. For example "/middle/contact/group", "g-none" and "/user/edit"
        // make /middle/contact/group/g-none/user/edit.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("segments");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("msg");
        // A template with places for number, name and group. QByteArray::replace() changes the
        // array it is called on, so each row fills in a copy.
        const QByteArray add = R"({"privateGroupUserAddList":[{"mobile":"%1","email":"","name":"%2","groupId":"%3"}]})";
        QTest::newRow("name of 31 characters") << "/middle/contact/private/user/add" << QStringList() << ""
                                                << QByteArray(add).replace("%1", "13811112222").replace("%2", QByteArray(31, 'n')).replace("%3", "0")
                                                << "名称不能超过30个字符";
        QTest::newRow("another group") << "/middle/contact/private/user/add" << QStringList() << ""
                                       << QByteArray(add).replace("%1", "13811112222").replace("%2", "x").replace("%3", "7") << "分组不存在";
        QTest::newRow("number already there") << "/middle/contact/private/user/add" << QStringList() << ""
                                              << QByteArray(add).replace("%1", "13700020001").replace("%2", "x").replace("%3", "0")
                                              << "该联系人已是常用联系人";
        QTest::newRow("unknown frequent contact") << "/middle/contact/private" << QStringList{"0", "user", "m9999"} << "/edit"
                                                  << QByteArray(R"({"mobile":"1","userName":"x"})") << "联系人不存在";
        QTest::newRow("frequent name of 31") << "/middle/contact/private" << QStringList{"0", "user", "m0001"} << "/edit"
                                             << QByteArray(R"({"mobile":"1","userName":")") + QByteArray(31, 'n') + "\"}" << "名称不能超过30个字符";
        QTest::newRow("unknown group") << "/middle/contact/group" << QStringList{"g-none"} << "/user/edit"
                                       << QByteArray(R"({"userName":"x"})") << "群组不存在";
        // Somebody else's group gets the same answer as one that does not exist, so the reply does
        // not tell the two apart.
        QTest::newRow("another account's group") << "/middle/contact/group" << QStringList{"g-second"} << "/invite/user/list"
                                                 << QByteArray(R"({"limit":200})") << "群组不存在";
        QTest::newRow("unknown member") << "/middle/contact/group" << QStringList{"g-team"} << "/user/delete"
                                        << QByteArray(R"({"userIdList":["99999"]})") << "成员不存在";
        QTest::newRow("removal by a member") << "/middle/contact/group" << QStringList{"g-big"} << "/user/delete"
                                             << QByteArray(R"({"userIdList":["40001"]})") << "只有群主可以移出成员";
        // The list names an ordinary member before the leader. The request must be refused as a
        // whole: the contacts are compared before and after, so removing just 20002 would fail the
        // row.
        QTest::newRow("leader removed") << "/middle/contact/group" << QStringList{"g-team"} << "/user/delete"
                                        << QByteArray(R"({"userIdList":["20002","10001"]})") << "群主不能移出自己";
        QTest::newRow("leader leaves") << "/middle/contact/group" << QStringList{"g-team"} << "/user/leave" << QByteArray("{}")
                                       << "群主不能退出群组";
        QTest::newRow("unknown directory member") << "/middle/contact/user" << QStringList{"0", "E1001", "99999"} << "/info"
                                                  << QByteArray("{}") << "用户不存在";
        // The same enterprise is found under group "0" in other tests; OG1 does not include it,
        // and that alone is why it is refused.
        QTest::newRow("enterprise of no group") << "/middle/contact/user" << QStringList{"OG1", "E1001", "20001"} << "/info"
                                                << QByteArray("{}") << "企业不存在";
    }

    // Speaks to the service through the client's requester, without cards, because the cards would
    // not send most of these bodies. It pins the rules that the refusals shown to the user come
    // from.
    void serviceRefusals()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, segments);
        QFETCH(QString, tail);
        QFETCH(QByteArray, body);
        QFETCH(QString, msg);
        const QJsonObject before = contacts();
        HttpRequrest request;
        QSignalSpy answered(&request, &HttpRequrest::response);
        QSignalSpy failed(&request, &HttpRequrest::requestFail);
        request.post(ServiceAddress::current().path(path).segments(segments).path(tail).toString(),
                     QJsonDocument::fromJson(body).object(), QStringLiteral("T"), true);
        // Waits for either signal, so a request that wrongly succeeds ends the wait at once, and
        // the next line then tells which of the two it was.
        QTRY_COMPARE(answered.count() + failed.count(), 1);
        QCOMPARE(failed.count(), 1);
        // The failure signal carries the status and the raw body. Wrapping them in an HttpAnswer
        // reads the message the same way as the client's own code does.
        const HttpAnswer answer(failed.at(0).at(0).toInt(), failed.at(0).at(1).toByteArray(), QString(), {});
        QCOMPARE(answer.code(), 400);
        QCOMPARE(answer.msg(), msg);
        QCOMPARE(contacts(), before);
    }

    // The address book hosts the search card: a call is asked there and "取消" gives the button back; the
    // user's own card in a group he joined leaves it after the question, with "退出成功".
    void addressBookHost()
    {
        // A direct child of the host, so cleanup() deletes the book together with the cards inside
        // it.
        auto* book = new AddrBook(host.get());
        book->setGeometry(host->rect());
        book->show();
        EnterpriseContactBean network = person(QStringLiteral("20001"), kCapable, QStringLiteral("set"));
        book->searchGlobalDetailWidgetSlot(QVariant::fromValue(network), GlobalSearchContact);
        // The card belongs to the book and is used for both hits: the second call of the slot
        // fills this same object, which is why the pointer stays good to the end.
        SearchContactDetail* searchCard = Find::child<SearchContactDetail>(book, QStringLiteral("SearchContactDetail"));
        QVERIFY(searchCard && searchCard->isVisible());
        QCOMPARE(searchCard->width(), 375);
        QPushButton* call = button(searchCard, "pushButton_videocall");
        QTest::mouseClick(call, Qt::LeftButton);
        TipsWidget* box = waitForBox();
        QVERIFY(box);
        QCOMPARE(ShownToUser::titleOf(box), QStringLiteral("确定与该用户发起视频会议吗？"));
        press(box, "pushButton_left");
        // The card switched its button off when it handed the call to the book, so the button
        // coming back shows that the book tells the card about the "取消".
        QTRY_VERIFY(call->isEnabled());
        QCOMPARE(service().requestCount(QStringLiteral("/middle/meeting/preCheck")), 0);

        GroupBean own = person(f.user.userId, kCapable, QStringLiteral("set")).toGroupBean();
        own.groupId = QStringLiteral("g-big");
        own.groupName = QStringLiteral("兴趣小组");
        own.canEdit = true;
        // For this kind the slot is given a GroupBean in the variant, not an EnterpriseContactBean
        // as for the network hit; the type has to match the kind passed with it.
        book->searchGlobalDetailWidgetSlot(QVariant::fromValue(own), GroupContact);
        QVERIFY(searchCard->isVisible());
        QTest::mouseClick(button(searchCard, "pushButton_group"), Qt::LeftButton);
        box = waitForBox();
        QVERIFY(box);
        QCOMPARE(ShownToUser::titleOf(box), QStringLiteral("您确定退出\"兴趣小组\"群组吗？"));
        press(box, "pushButton_right");
        // The book sends the request to leave, not the card: the card alone only emits LeaveGroup,
        // as the test of the group hit shows.
        const auto sent = service().waitForRequest(QStringLiteral("/middle/contact/group/g-big/user/leave"), TestWaits::kEventMs);
        QVERIFY(sent);
        QTRY_VERIFY(!searchCard->isVisible());
        QTRY_VERIFY(ShownToUser::toasts().contains(QStringLiteral("退出成功")));
        for (const QJsonValue& g : contacts().value(QStringLiteral("groups")).toArray()) {
            if (g.toObject().value(QStringLiteral("groupId")).toString() == QLatin1String("g-big"))
                QCOMPARE(g.toObject().value(QStringLiteral("members")).toArray().size(), 298);
        }
    }

    // The video call: two quick clicks ask once; "取消" starts nothing and the pause ends; "确定" starts one
    // meeting of the user and the contact, and the button stays off past the pause until the state signal.
    void videoCall_data()
    {
        // These two cards ask the question themselves. The search card leaves it to its host and
        // has a test of its own below.
        QTest::addColumn<QString>("kind");
        QTest::newRow("frequent contact") << "frequent";
        QTest::newRow("directory member") << "directory";
    }

    void videoCall()
    {
        QFETCH(QString, kind);
        const EnterpriseContactBean c = person(QStringLiteral("20001"), kCapable, QStringLiteral("set"));
        QWidget* w = nullptr;
        QPushButton* call = nullptr;
        // Calls the click slot directly, since a mouse click on a disabled button does nothing and
        // could not show what happens when a second press still gets through.
        std::function<void()> press2;
        if (kind == QLatin1String("frequent")) {
            auto* d = card<DetailContact>();
            d->setContact(c);
            d->show();
            w = d;
            call = button(d, "videocall");
            press2 = [d] { d->on_videocall_clicked(); };
        } else {
            auto* d = card<DetailContact1>();
            d->setContact(c);
            w = d;
            call = button(d, "pushButton_videocall");
            press2 = [d] { d->on_pushButton_videocall_clicked(); };
        }
        QVERIFY(call->isVisible() && call->isEnabled());
        QTest::mouseClick(call, Qt::LeftButton);
        QVERIFY(!call->isEnabled());
        press2(); // a second press that got past the pause
        TipsWidget* box = waitForBox();
        QVERIFY(box);
        // The second press must be swallowed while the first question is open, so there is one box
        // and not two.
        QCOMPARE(ShownToUser::openBoxes().size(), 1);
        QCOMPARE(ShownToUser::titleOf(box), QStringLiteral("确定与该用户发起视频会议吗？"));
        press(box, "pushButton_left");
        QTRY_VERIFY(call->isEnabled());
        QCOMPARE(service().requestCount(QStringLiteral("/middle/meeting/preCheck")), 0);

        // Started before the click, so the time measured is never shorter than the time since the
        // button's pause began.
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(call, Qt::LeftButton);
        box = waitForBox();
        QVERIFY(box);
        press(box, "pushButton_right");
        QVERIFY(!call->isEnabled());
        // The create call reaches the engine only after the service has answered the pre-check, so
        // it has to be waited for.
        QTRY_VERIFY(!MeetEngineStandIn::lastCreateAttendees().isEmpty());
        // The pause is wall time: once it has certainly passed, the confirmed call still holds the button.
        QTRY_VERIFY(clock.elapsed() > 1000);
        // Handles a timer that has just run out, so that a pause that wrongly switched the button
        // on would have done so before the next check.
        QApplication::processEvents();
        QVERIFY(!call->isEnabled());
        QCOMPARE(service().requestCount(QStringLiteral("/middle/meeting/preCheck")), 1);
        // Each entry is name, id and corporation joined by "|", with the user before the contact
        // as in a card's call.
        QCOMPARE(MeetEngineStandIn::lastCreateAttendees(),
                 (QStringList{f.user.username + "|" + f.user.userId + "|" + f.user.corpId, c.userName + "|20001|C1001"}));
        QCOMPARE(meetsdkcontrol::calls("CreateConf").size(), size_t(1));
        meetingButtons(true);
        QVERIFY(call->isEnabled());
        Q_UNUSED(w);
        // The engine's recorded calls and the handler's create state outlive the test. Left in
        // place, the next row would count two CreateConf calls and might not be able to start its
        // meeting. The login state is set again because the later tests need the session logged
        // in.
        meetsdkcontrol::reset();
        meetsdkcontrol::setLoginState(2);
        JoinMeetingDlgHandler::instance()->resetCreateState();
    }

    // The search card leaves the question to its host: two quick clicks emit one call; a contact without
    // userId emits none.
    void searchCardCall()
    {
        // Without a host no one takes up the signal, so the test sees exactly what the card does
        // alone: it emits the call, holds its button and opens no box.
        auto* d = card<SearchContactDetail>();
        QSignalSpy calls(d, &SearchContactDetail::CreateCall);
        d->setData(person(QStringLiteral("20001"), kCapable, QStringLiteral("set")), GlobalSearchContact);
        QTest::mouseClick(button(d, "pushButton_videocall"), Qt::LeftButton);
        QTest::mouseClick(button(d, "pushButton_videocall"), Qt::LeftButton);
        QCOMPARE(calls.count(), 1);
        QCOMPARE(calls.at(0).at(0).value<EnterpriseContactBean>().userId, QStringLiteral("20001"));
        QVERIFY(ShownToUser::openBoxes().isEmpty());
        // The host's way of giving the button back once the question is settled. Until then the
        // card keeps it off, which is why the second click above emitted nothing.
        d->releaseCall();
        QVERIFY(button(d, "pushButton_videocall")->isEnabled());
        EnterpriseContactBean noId = person(QString(), kCapable, QStringLiteral("set"));
        d->setData(noId, GlobalSearchContact);
        // The slot is called directly, so the missing userId is tested in the slot itself,
        // whatever state the button is in. The count stays at the one call from before.
        d->on_pushButton_videocall_clicked();
        QCOMPARE(calls.count(), 1);
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the private slots in the
// order they are declared. The include after it brings in the generated code for the Q_OBJECT
// class, which has to be compiled here because the class is declared in this source and not in a
// header.
QTEST_MAIN(TstContactCards)
#include "tst_contactcards.moc"
