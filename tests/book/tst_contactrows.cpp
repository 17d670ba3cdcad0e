// The contact rows of the address book and the picker under QTest input: check states, masked numbers,
// elided names with their whole text as plain tool tip, and the group row.
#include "Book/AddrBookSelectItemContact.h"
#include "Book/ItemContact.h"
#include "Book/ItemGroup.h"
#include "Book/SearchItemContact.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/CheckBox.h"
#include "Find.h"

#include <QApplication>
#include <QTest>
#include <QTextDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

namespace {

// One row kind behind the operations the check-state table names; ops a kind lacks return false.
struct RowDriver
{
    // checkStates holds both drivers as std::unique_ptr<RowDriver> and destroys them through that
    // base, so the derived destructors, which take the row and its spy down, depend on this being
    // virtual.
    virtual ~RowDriver() = default;
    virtual QWidget* widget() = 0;
    // Carries out one step written as "name" or "name:value". False means that this kind has no
    // such step, and checkStates then skips the kind for the whole data row.
    virtual bool run(const QString& op) = 0;
    virtual int state() const = 0;
    virtual QSignalSpy* spy() = 0;
};

// Adapts the contact row to the step names. "lock2" and "lock3" are named after the state they
// lead to: 2 is unchecked and locked, 3 is checked and locked.
struct ItemContactDriver : RowDriver
{
    ItemContact row;
    // Declared after row on purpose: members are built in order of declaration, so the row exists
    // when the spy connects to it, and the spy is destroyed before the row.
    QSignalSpy signals_{&row, &ItemContact::checkBoxSelectSignal};
    ItemContactDriver()
    {
        // The user id differs from the key given to setContact. The reports are compared with
        // "member-7", so a row that reported the user id instead of its key would fail.
        EnterpriseContactBean c;
        c.userId = "u-1";
        row.setContact("member-7", c);
        // A contact row starts with its check box hidden, as freshContactRow checks, so it has to
        // be shown before the "click" step can use it.
        row.setCheckBoxVisible(true);
        row.show();
    }
    QWidget* widget() override { return &row; }
    int state() const override { return row.checkState(); }
    QSignalSpy* spy() override { return &signals_; }
    bool run(const QString& op) override
    {
        // "checked:1" splits into "checked" and "1", while "click" gives a single part. p[1] is
        // therefore read only in the branches whose steps carry a value; a table entry "checked"
        // without one would run past the list.
        const QStringList p = op.split(':');
        if (p[0] == "click")
            QTest::mouseClick(Find::child<QPushButton>(row.checkBox(), QStringLiteral("btn_check_box")), Qt::LeftButton);
        else if (p[0] == "lock2")
            row.setUncheckedDisabled();
        else if (p[0] == "lock3")
            row.setCheckedDisabled();
        else if (p[0] == "checked")
            row.checkBoxChecked(p[1] == "1");
        else if (p[0] == "checkedEvent")
            row.checkBoxCheckedAndEvent(p[1] == "1");
        else if (p[0] == "toggle")
            row.toggleCheck();
        else if (p[0] == "set")
            row.setCheckState(p[1].toInt());
        else
            return false;
        return true;
    }
};

// Adapts the picker row to the same step names; setDisabled gives state 2 and setLocked state 3.
// It has no branch for "toggle" or "set", so those steps return false and the data rows using them
// count for ItemContact alone.
struct SelectRowDriver : RowDriver
{
    AddrBookSelectItemContact row;
    QSignalSpy signals_{&row, &AddrBookSelectItemContact::checkBoxSelectSignal};
    SelectRowDriver()
    {
        // The picker row takes its key from the member itself, so the user id is set to the same
        // "member-7" that ItemContactDriver passes as key. One comparison in checkStates then
        // serves both kinds.
        CMember m;
        m.userId = "member-7";
        row.setMember(m, "GROUP");
        row.show();
    }
    QWidget* widget() override { return &row; }
    int state() const override { return row.checkState(); }
    QSignalSpy* spy() override { return &signals_; }
    bool run(const QString& op) override
    {
        const QStringList p = op.split(':');
        if (p[0] == "click")
            QTest::mouseClick(Find::child<QPushButton>(row.checkBox(), QStringLiteral("btn_check_box")), Qt::LeftButton);
        else if (p[0] == "lock2")
            row.setDisabled();
        else if (p[0] == "lock3")
            row.setLocked();
        else if (p[0] == "checked")
            row.checkBoxChecked(p[1] == "1");
        else if (p[0] == "checkedEvent")
            row.checkBoxCheckedAndEvent(p[1] == "1");
        else
            return false;
        return true;
    }
};

// Returns the text itself if it ends in an ellipsis, either the single character U+2026 or three
// dots, and an empty string otherwise. Callers test for non-empty, so "Short" counts as not
// elided.
QString elided(const QString& text)
{
    return text.endsWith(QChar(0x2026)) || text.endsWith(QLatin1String("...")) ? text : QString();
}

} // namespace

// Each slot with a _data partner runs once per data row and builds its own widgets, so no check
// state or text carries over from one case to the next. The expected states are 0 unchecked, 1
// checked, 2 unchecked and locked, 3 checked and locked.
class TstContactRows : public QObject
{
    Q_OBJECT
private slots:
    void checkStates_data()
    {
        QTest::addColumn<QStringList>("ops");
        QTest::addColumn<QString>("reports"); // checked values reported, in order: "1" true, "0" false
        QTest::addColumn<int>("state");

        QTest::newRow("click") << QStringList{"click"} << "1" << 1;
        QTest::newRow("click twice") << QStringList{"click", "click"} << "10" << 0;
        QTest::newRow("silent check") << QStringList{"checked:1"} << "" << 1;
        QTest::newRow("reported check") << QStringList{"checkedEvent:1"} << "1" << 1;
        // The silent check adds nothing to the reports, and checkedEvent:1 then reports although
        // the state stays 1. A shortcut that skipped the signal for an unchanged state would turn
        // "1" into "".
        QTest::newRow("reported again when already checked") << QStringList{"checked:1", "checkedEvent:1"} << "1" << 1;
        // The click reports true and the uncheck reports false, which reads "10" in order, and the
        // row ends in state 0.
        QTest::newRow("reported uncheck") << QStringList{"click", "checkedEvent:0"} << "10" << 0;
        // The last step tries the other lock, so this also shows that a row locked unchecked can't
        // be moved to checked and locked: the state stays 2 and nothing is reported.
        QTest::newRow("unchecked and locked ignores everything")
            << QStringList{"lock2", "click", "checked:1", "checkedEvent:1", "lock3"} << "" << 2;
        QTest::newRow("checked and locked ignores everything")
            << QStringList{"lock3", "click", "checked:0", "checkedEvent:0", "lock2"} << "" << 3;
        QTest::newRow("toggle twice") << QStringList{"toggle", "toggle"} << "10" << 0;
        // A locked row refuses even the free setter: set:0, set:1 and set:3 all leave it at 2. The
        // next case shows the same setter reaching 3 from an unlocked row.
        QTest::newRow("toggle and set do not unlock") << QStringList{"lock2", "toggle", "set:0", "set:1", "set:3"} << "" << 2;
        QTest::newRow("set any state silently") << QStringList{"set:1", "set:3"} << "" << 3;
        // Only the first click reports. The lock moves the state from 1 to 3 silently, and the
        // second click is ignored, so the reports stay at "1".
        QTest::newRow("locked after a check") << QStringList{"click", "lock3", "click"} << "1" << 3;
    }

    void checkStates()
    {
        QFETCH(QStringList, ops);
        QFETCH(QString, reports);
        QFETCH(int, state);
        // Both drivers are built anew for each data row, so every sequence starts from an
        // unchecked, unlocked row.
        std::unique_ptr<RowDriver> drivers[] = {std::make_unique<ItemContactDriver>(), std::make_unique<SelectRowDriver>()};
        int ran = 0;
        for (auto& d : drivers) {
            bool supported = true;
            // The && stops running steps after the first one a kind lacks. For "lock2", "toggle"
            // the picker row is locked and then given up; its half-done state doesn't matter
            // because the driver is skipped and thrown away.
            for (const QString& op : ops)
                supported = supported && d->run(op);
            if (!supported)
                continue; // the picker row has no toggle or free state setter
            // Counts the kinds that really were checked. Without the final test on it, a
            // misspelled step in the table would make both kinds skip and the case pass without
            // checking anything.
            ++ran;
            const char* kind = d->widget()->metaObject()->className();
            QCOMPARE(d->state(), state);
            QString got;
            // Each recorded call holds the key and the checked value. The values are joined in
            // order, so true followed by false gives "10", and a missing, extra or swapped report
            // shows up as a different string.
            for (const QList<QVariant>& call : *d->spy()) {
                QCOMPARE(call.at(0).toString(), QStringLiteral("member-7"));
                got += call.at(1).toBool() ? "1" : "0";
            }
            QVERIFY2(got == reports, qPrintable(QStringLiteral("%1: reported %2").arg(kind, got)));
        }
        QVERIFY(ran > 0);
    }

    // A row that never got a contact still reports its toggle. QString treats null and empty as
    // equal, so either kind of empty key passes.
    void reportWithoutContactHasEmptyKey()
    {
        ItemContact row;
        QSignalSpy spy(&row, &ItemContact::checkBoxSelectSignal);
        row.toggleCheck();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QString());
    }

    void masks_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("shown");
        // The first three and the last four digits stay and four stars replace what lies between:
        // 138, then ****, then 5678, with 1234 hidden.
        QTest::newRow("11 digits") << "13812345678" << "138****5678";
        QTest::newRow("7 digits keep all") << "1234567" << "123****567";
        // The number of stars is fixed and does not follow the number of hidden digits. Here 123
        // and 5678 stay and only the 4 is hidden, yet four stars appear, so the result is longer
        // than the number.
        QTest::newRow("8 digits lose the fourth") << "12345678" << "123****5678";
        QTest::newRow("6 digits unchanged") << "123456" << "123456";
        // Long enough to be masked, but the plus sign is not a digit, so the text is shown whole.
        // The blanks and the markup below stay unchanged in the same way.
        QTest::newRow("plus sign unchanged") << "+8613812345678" << "+8613812345678";
        QTest::newRow("blanks unchanged") << "138 1234 5678" << "138 1234 5678";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("markup unchanged") << "<b>1</b>" << "<b>1</b>";
    }

    // Gives one number to the contact row, the picker row and the search hit, and expects the same
    // text from all three. A change to the masking in one of them alone fails here.
    void masks()
    {
        QFETCH(QString, mobile);
        QFETCH(QString, shown);
        EnterpriseContactBean contact;
        contact.mobile = mobile;
        ItemContact item;
        item.setContact("k", contact);
        CMember member;
        member.mobile = mobile;
        AddrBookSelectItemContact select;
        select.setMember(member, "ENTERPRISE");
        SearchItemContact hit;
        hit.setContact(contact);
        // The casts give the braced list one element type; three different pointer types would not
        // deduce to a common one.
        for (QWidget* row : {static_cast<QWidget*>(&item), static_cast<QWidget*>(&select), static_cast<QWidget*>(&hit)}) {
            auto* label = row->findChild<QLabel*>("mobile");
            QVERIFY(label);
            QCOMPARE(label->text(), shown);
            // Plain text matters for the markup case: with automatic format detection the label
            // could draw "<b>1</b>" as a bold 1 although its text() still compares equal.
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
    }

    void elision_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("width");
        // Decides which font metrics the test uses. A width measured in another font than the one
        // the row elides with could make a correct row look too wide or wrongly shortened.
        QTest::addColumn<bool>("ownFont"); // measured in the label's own font, else the application's
        QTest::newRow("contact row name") << "ItemContact" << "name" << 180 << false;
        // The picker's columns: elided in the font they are drawn in, to their own width.
        QTest::newRow("picker row name") << "AddrBookSelectItemContact" << "name" << 85 << true;
        QTest::newRow("picker row source") << "AddrBookSelectItemContact" << "source" << 63 << true;
    }

    void elision()
    {
        QFETCH(QString, row);
        QFETCH(QString, label);
        QFETCH(int, width);
        QFETCH(bool, ownFont);
        // Three kinds of text: one that is too wide and holds markup, one that fits, and one with
        // a line break, which has to be elided whatever its width.
        const QStringList texts{"<b>Bold</b> <img src=x> and a name far too long to fit any of these rows",
                                "Short", "First line\nsecond line"};
        for (const QString& text : texts) {
            // Takes over the new row once the setters of its own type have been called, and
            // deletes it at the end of each pass, so every text meets a fresh widget.
            std::unique_ptr<QWidget> widget;
            if (row == "ItemContact") {
                auto* w = new ItemContact;
                EnterpriseContactBean c;
                c.userName = text;
                w->setContact("k", c);
                widget.reset(w);
            } else {
                auto* w = new AddrBookSelectItemContact;
                CMember m;
                m.userName = text;
                w->setMember(m, "GROUP");
                w->setSubText(text);
                widget.reset(w);
            }
            auto* l = widget->findChild<QLabel*>(label);
            QVERIFY(l);
            const QFontMetrics metrics = ownFont ? l->fontMetrics() : QFontMetrics(QApplication::font());
            QCOMPARE(l->textFormat(), Qt::PlainText);
            // The tool tip is expected for "Short" too, so a row sets it whether or not the name
            // was cut.
            QCOMPARE(l->toolTip(), Utils::plainToolTip(text));
            // A line break counts as not fitting, even where the measured width would be small
            // enough. "First line\nsecond line" must therefore end in an ellipsis and lose its
            // break.
            const bool fits = metrics.horizontalAdvance(text) <= width && !text.contains('\n');
            if (fits) {
                QCOMPARE(l->text(), text);
            } else {
                QVERIFY2(!elided(l->text()).isEmpty(), qPrintable(l->text()));
                QVERIFY(!l->text().contains('\n'));
                if (!text.contains('\n'))
                    QVERIFY(metrics.horizontalAdvance(l->text()) <= width);
            }
        }
        // Markup in a tool tip is shown as typed, not rendered.
        QVERIFY(Qt::mightBeRichText(texts.first()));
        // Makes sure the sample is worth testing. If plainToolTip returned it unchanged, the tool
        // tip comparison above would also pass for a row that sets the raw name, which Qt would
        // then render as markup.
        QVERIFY(Utils::plainToolTip(texts.first()) != texts.first());
    }

    // The first call wins: once the picker row is in state 2 or 3, the opposite call leaves the
    // state alone.
    void disabledAndLocked_data()
    {
        QTest::addColumn<bool>("disableFirst");
        QTest::addColumn<int>("state");
        QTest::newRow("disabled, then locked: stays unchecked") << true << 2;
        QTest::newRow("locked, then disabled: stays checked") << false << 3;
    }

    void disabledAndLocked()
    {
        QFETCH(bool, disableFirst);
        QFETCH(int, state);
        AddrBookSelectItemContact row;
        row.show();
        if (disableFirst) {
            row.setDisabled();
            row.setLocked();
        } else {
            row.setLocked();
            row.setDisabled();
        }
        QCOMPARE(row.checkState(), state);
        // Both orders must leave all three labels in the same grey, so the colour tells that the
        // row is locked but not whether it is checked.
        for (const char* name : {"name", "mobile", "source"})
            QVERIFY(row.findChild<QLabel*>(name)->styleSheet().contains("rgba(142, 152, 180, 1)"));
        // The lock lives in the row's check state, not in Qt's enabled flag; the widget itself
        // stays enabled.
        QVERIFY(row.isEnabled());
        // Created after the two lock calls, so the count covers the click alone.
        QSignalSpy spy(&row, &AddrBookSelectItemContact::checkBoxSelectSignal);
        QTest::mouseClick(Find::child<QPushButton>(row.checkBox(), QStringLiteral("btn_check_box")), Qt::LeftButton);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(row.checkState(), state);
    }

    void groupRow()
    {
        ItemGroup row;
        // isVisible is false for each child of a widget that isn't shown. Without this call the
        // check on the hidden "more" button would pass whatever the row does.
        row.show();
        auto* more = row.findChild<QPushButton*>("pushButton_more");
        QVERIFY(more && !more->isVisible());
        row.setText("<b>研发</b>（12）");
        auto* text = row.findChild<QLabel*>("label_text");
        // The group name comes back with its tags as typed, and the plain format below keeps the
        // label from drawing them as bold text.
        QCOMPARE(text->text(), QStringLiteral("<b>研发</b>（12）"));
        QCOMPARE(text->textFormat(), Qt::PlainText);
        row.setIcon(":/res/main/addrBook/department.png");
        QVERIFY(row.findChild<QLabel*>("label_icon")->styleSheet().contains("border-image:url(:/res/main/addrBook/department.png);"));
    }

    void freshContactRow()
    {
        // The row lives on the stack while it carries WA_DeleteOnClose, so it must not be closed
        // here: close() would have Qt delete an object that was not allocated with new.
        ItemContact row;
        row.show();
        QVERIFY(row.testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(!row.checkBox()->isVisible());
        QVERIFY(!row.findChild<QPushButton*>("pushButton_record")->isVisible());
        QCOMPARE(row.checkState(), 0);
        QVERIFY(row.findChild<QLabel*>("name")->text().isEmpty());
    }
};

QTEST_MAIN(TstContactRows)
#include "tst_contactrows.moc"
