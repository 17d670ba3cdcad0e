// The breadcrumb bar driven by mouse presses: crumbs appended as links and a current place, a press on an
// earlier crumb cutting the path back and reporting that crumb's key and payload.
#include "Book/DirBottons.h"
#include "Book/DirButton.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// The crumbs the layout holds, in order, and whether exactly one spacer follows them.
QStringList layoutTexts(DirBottons& bar, bool* spacerLast)
{
    QStringList texts;
    QHBoxLayout* layout = bar.crumbLayout();
    // Counting and position are both checked because a spacer left behind by an earlier append
    // would otherwise go unseen. In an empty layout the count stays 0, so the && stops before
    // itemAt(-1) is dereferenced and the flag ends up false.
    int spacers = 0;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->spacerItem())
            ++spacers;
        else if (auto* b = qobject_cast<DirButton*>(item->widget()))
            texts << b->text();
    }
    *spacerLast = spacers == 1 && layout->itemAt(layout->count() - 1)->spacerItem();
    return texts;
}

// Reads the bar's own list instead of its layout. pressCutsBack compares both with the same
// expected texts, so a crumb dropped from one but kept in the other fails there.
QStringList crumbTexts(const DirBottons& bar)
{
    QStringList texts;
    for (DirButton* b : bar.buttons())
        texts << b->text();
    return texts;
}

int textWidth(const QString& text, int px)
{
    // Measured in the default font with only the pixel size changed. appends expects a crumb to be
    // exactly this wide, so padding or a different font family in the crumb would break the
    // comparison.
    QFont font;
    font.setPixelSize(px);
    return QFontMetrics(font).boundingRect(text).width();
}

} // namespace

// A plain QObject with a one-string slot, needed because a SIGNAL/SLOT connect can only find
// methods that moc has registered.
class KeyReceiver : public QObject
{
    Q_OBJECT
public:
    QStringList keys;
public slots:
    void take(const QString& key) { keys << key; }
};

class TstBreadcrumb : public QObject
{
    Q_OBJECT
private slots:
    void appends_data()
    {
        QTest::addColumn<int>("fontSize");
        QTest::newRow("picker, 12 px") << 12;
        QTest::newRow("address book, 14 px") << 14;
    }

    void appends()
    {
        QFETCH(int, fontSize);
        DirBottons bar;
        // Set before the first crumb is added, so the loop can expect this size in every style
        // sheet and width.
        bar.m_fontSize = fontSize;
        bar.setBarWidth(623);
        bar.show();
        const QStringList names{"企业通讯录", "研发中心", "A much longer department name"};
        for (int i = 0; i < names.size(); ++i) {
            bar.addButton(QString::number(i), names.at(i));
            // Fetched again after each append because the append also changes the crumb before it:
            // crumb 0 is disabled while it stands alone and must be an enabled link once crumb 1
            // follows.
            const QList<DirButton*> crumbs = bar.buttons();
            QCOMPARE(crumbs.size(), i + 1);
            // All crumbs so far are checked in each round, not just the new one. With i = 2,
            // crumbs 0 and 1 must be links and crumb 2 the current place.
            for (int j = 0; j <= i; ++j) {
                const bool current = j == i;
                DirButton* b = crumbs.at(j);
                QCOMPARE(b->isEnabled(), !current);
                QVERIFY(b->styleSheet().contains(current ? "color: #8E98B4;" : "color: #0894F7;"));
                QVERIFY(b->styleSheet().contains(QStringLiteral("font-size: %1px;").arg(fontSize)));
                QCOMPARE(b->width(), textWidth(b->text(), fontSize));
                if (!current)
                    QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
                QVERIFY(b->objectName().startsWith("DIRBUTTON_"));
            }
            // Each append has to keep a single spacer behind the new crumb; a second one, or a
            // crumb placed after it, turns the flag false.
            bool spacerLast = false;
            QCOMPARE(layoutTexts(bar, &spacerLast), names.mid(0, i + 1));
            QVERIFY(spacerLast);
        }
    }

    void pressCutsBack_data()
    {
        QTest::addColumn<int>("pressed");
        QTest::addColumn<bool>("withPayload");
        QTest::newRow("first of four, key and text only") << 0 << false;
        QTest::newRow("second of four, with payload") << 1 << true;
        QTest::newRow("third of four, with payload") << 2 << true;
    }

    void pressCutsBack()
    {
        QFETCH(int, pressed);
        QFETCH(bool, withPayload);
        DirBottons bar;
        bar.setBarWidth(623);
        bar.show();
        // With a payload the crumbs carry 0, 10, 20 and 30. Without one the third argument is left
        // out, and the signal must then deliver an invalid QVariant.
        for (int i = 0; i < 4; ++i) {
            if (withPayload)
                bar.addButton(QStringLiteral("k%1").arg(i), QStringLiteral("Crumb %1").arg(i), QVariant(i * 10));
            else
                bar.addButton(QStringLiteral("k%1").arg(i), QStringLiteral("Crumb %1").arg(i));
        }
        // Attached after the four appends, so the count covers only what the presses cause.
        QSignalSpy spy(&bar, &DirBottons::buttonClickSignal);
        // A copy taken before the press, since the bar's own list shrinks during it. With pressed
        // = 1, crumbs 2 and 3 go into cut, whose QPointers turn null when the buttons are deleted.
        const QList<DirButton*> before = bar.buttons();
        QList<QPointer<DirButton>> cut;
        for (int i = pressed + 1; i < before.size(); ++i)
            cut << before.at(i);

        // The press alone reports, once.
        QTest::mousePress(before.at(pressed), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("k%1").arg(pressed));
        // Validity is tested apart from the number, because toInt() on an invalid QVariant also
        // gives 0 and would pass for the payload of crumb 0.
        const QVariant payload = spy.at(0).at(1).value<QVariant>();
        QCOMPARE(payload.isValid(), withPayload);
        if (withPayload)
            QCOMPARE(payload.toInt(), pressed * 10);
        // The pressed crumb survives the cut, so the pointer from the old list may still be used
        // here. It is disabled by now, and the release must not report a second time.
        QTest::mouseRelease(before.at(pressed), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);

        // The path up to and including the pressed crumb: pressed = 1 leaves Crumb 0 and Crumb 1.
        QStringList expected;
        for (int i = 0; i <= pressed; ++i)
            expected << QStringLiteral("Crumb %1").arg(i);
        QCOMPARE(crumbTexts(bar), expected);
        bool spacerLast = false;
        QCOMPARE(layoutTexts(bar, &spacerLast), expected); // cut crumbs left the layout at once
        QVERIFY(spacerLast);
        // The pressed crumb is now the last one and has to turn from a link into the current
        // place, while those before it stay links.
        DirButton* current = bar.buttons().last();
        QVERIFY(!current->isEnabled());
        QVERIFY(current->styleSheet().contains("color: #8E98B4;"));
        for (int i = 0; i < pressed; ++i)
            QVERIFY(bar.buttons().at(i)->isEnabled());
        // ... and are deleted once the press has been handled.
        QTRY_VERIFY(std::all_of(cut.begin(), cut.end(), [](const QPointer<DirButton>& p) { return p.isNull(); }));

        // The current crumb is disabled: pressing it says nothing.
        QTest::mouseClick(current, Qt::LeftButton);
        QCOMPARE(spy.count(), 1);

        // Appending after a cut must work as on a fresh bar: the new crumb goes in before the
        // spacer, and the crumb that was current becomes a link again.
        bar.addButton("next", "Next");
        expected << "Next";
        QCOMPARE(layoutTexts(bar, &spacerLast), expected);
        QVERIFY(spacerLast);
        QVERIFY(bar.buttons().at(pressed)->isEnabled());
    }

    // A page may connect to the one-argument form: it is the same signal.
    void oneArgumentReceiver()
    {
        DirBottons bar;
        bar.show();
        bar.addButton("root", "Root");
        bar.addButton("leaf", "Leaf");
        KeyReceiver receiver;
        // A string-based connect looks the signature up at run time and yields a false connection
        // when it is missing, so the result has to be verified; the compiler would not notice.
        QVERIFY(connect(&bar, SIGNAL(buttonClickSignal(QString)), &receiver, SLOT(take(QString))));
        QTest::mousePress(bar.buttons().first(), Qt::LeftButton);
        QCOMPARE(receiver.keys, QStringList{"root"});
    }

    void clear()
    {
        DirBottons bar;
        bar.show();
        bar.clear();
        // Clearing a bar that never had a crumb must not leave even a spacer behind.
        QCOMPARE(bar.crumbLayout()->count(), 0);
        QVERIFY(bar.buttons().isEmpty());

        bar.addButton("a", "A");
        bar.addButton("b", "B");
        // Watches the last crumb without owning it, so the wait below can tell that clear() really
        // leads to its deletion and not just to its removal from the list.
        QPointer<DirButton> b = bar.buttons().last();
        bar.clear();
        QVERIFY(bar.buttons().isEmpty());
        bool spacerLast = false;
        // Only the crumbs are compared here; whether a spacer stays after clear() is left open. It
        // is checked again once a new crumb has been added.
        QCOMPARE(layoutTexts(bar, &spacerLast), QStringList());
        QTRY_VERIFY(b.isNull());

        bar.addButton("c", "C");
        QCOMPARE(layoutTexts(bar, &spacerLast), QStringList{"C"});
        QVERIFY(spacerLast);
        QVERIFY(!bar.buttons().first()->isEnabled());
    }

    // Crumbs wider than the bar together scroll instead of being elided.
    void longPathScrolls()
    {
        DirBottons bar;
        // Far narrower than the six captions together, so the content has to overflow.
        bar.setBarWidth(200);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        for (int i = 0; i < 6; ++i)
            bar.addButton(QString::number(i), QStringLiteral("Department number %1").arg(i));
        for (DirButton* b : bar.buttons())
            QVERIFY(!b->text().contains(QChar(0x2026)));
        // The scroll range is worked out when the layout is processed in the event loop, hence the
        // wait instead of a direct check.
        QTRY_VERIFY(bar.scrollArea()->horizontalScrollBar()->maximum() > 0);
    }
};

QTEST_MAIN(TstBreadcrumb)
#include "tst_breadcrumb.moc"
