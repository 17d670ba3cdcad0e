// Labels, bubbles and panels: the two-line cut, the scrolling offset and its timer, the bubbles' sizes
// and images, the side panel, and the hiding of pop-out panels.
#include "Tools/widgets/ArrowLabel.h"
#include "DataCenter.h"
#include "Tools/widgets/ArrowWidget.h"
#include "Tools/widgets/FrameClock.h"
#include "Tools/widgets/PasswordTips.h"
#include "Tools/widgets/QBkgWidget.h"
#include "Tools/widgets/RollWidget.h"
#include "Tools/widgets/ScrollLabel.h"
#include "Tools/widgets/TwoLineLabel.h"
#include "Tools/widgets/Widget.h"
#include "Tools/widgets/WidgetWideManager.h"

#include "TestEnv.h"
#include "Find.h"

#include <QLabel>
#include <QPaintEvent>
#include <QScreen>
#include <QWindow>

#include <functional>
#include <memory>
#include <vector>
#include <QMap>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

// Runs Qt widget tests against small labels, help bubbles and panels, each built fresh inside a
// test function. Most tests set a widget up, drive it with hand-made events (timer, enter, leave,
// mouse) and read back its size, offset, text or pixels, so little depends on real pointer
// movement or timing. EventWatch and tick() serve the scrolling and clock tests, and PanelWindow
// the panel-hiding ones. Functions ending in _data fill the table for the test of the same name,
// which then runs once per row. The tests share process-wide state: the language code, which the
// bubble tests put back at their end, and the frame clock.
Q_DECLARE_METATYPE(QMargins)

namespace {
// Runs `seen` for every event of `type` that reaches `target`.
class EventWatch : public QObject
{
public:
    // The watcher does not own the target. Whatever the callback captures by reference must
    // outlive the watcher, since it can run on any later event.
    EventWatch(QObject* target, QEvent::Type type, std::function<void(QEvent*)> seen)
        : m_type(type), m_seen(std::move(seen))
    {
        target->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // An event filter runs before the target handles the event, so the callback sees the state
        // from before the target has reacted.
        if (event->type() == m_type)
            m_seen(event);
        // False passes the event on, so that watching does not change how the target behaves.
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void(QEvent*)> m_seen;
};

// Makes one scrolling step at once by sending a timer event by hand. The id is read from the label
// at each call, because the label may have been given another timer since the last one.
void tick(ScrollLabel& label)
{
    QTimerEvent event(label.timerId());
    QApplication::sendEvent(&label, &event);
}

// A 1000 x 600 window at (100, 100) with a 400 wide panel on its right and a 300 wide one inside that strip.
struct PanelWindow
{
    // Must stay the first member: members are initialised in order of declaration, and the two
    // panels below take this window as their parent. The window also deletes them, unless a test
    // has deleted one earlier.
    QWidget window;
    QWidget* panel = new QWidget(&window);
    QWidget* inner = new QWidget(&window);

    PanelWindow()
    {
        window.setGeometry(100, 100, 1000, 600);
        // In window coordinates the panel covers x 600 to 999 and the inner one x 700 to 999, both
        // reaching the right edge. The expected values of the hiding tests are derived from these
        // numbers.
        panel->setGeometry(600, 0, 400, 600);
        inner->setGeometry(700, 0, 300, 600);
        // Showing does not wait until the window is on screen, so each test calls
        // qWaitForWindowExposed() itself.
        window.show();
    }
};
}

class TstLabelsPanels : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once, before the first test function.
    void initTestCase() { TestEnv::prepare(); }

    void twoLineFit()
    {
        TwoLineLabel label;
        const QString text = QStringLiteral("会议号 123 456 789");
        // The width is measured with the label's own font, so the limits below hold whatever font
        // the machine provides.
        const int advance = label.fontMetrics().horizontalAdvance(text);
        // Exactly 5 px narrower than the maximum still needs two lines: the test is strict.
        QVERIFY(label.setTextFitted(text, advance + 5));
        QCOMPARE(label.height(), 40);
        QCOMPARE(label.minimumWidth(), advance + 5);
        QVERIFY(!label.setTextFitted(text, advance + 6));
        QCOMPARE(label.height(), 20);
        // The minimum width is the text's advance plus 5 in both cases, not the maximum passed in,
        // which is one pixel larger here.
        QCOMPARE(label.minimumWidth(), advance + 5);
        QCOMPARE(label.text(), text);
        // A null text counts as fitting and gets the one-line height.
        QVERIFY(!label.setTextFitted(QString(), 180));
        QCOMPARE(label.height(), 20);
    }

    // Each length must exceed what two lines can hold, or nothing would be cut. The limit is 2 x
    // width - 40: 360 px, 320 px and 82 px for the three rows.
    void twoLineCut_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("length");
        QTest::newRow("200 px, long text") << 200 << 200;
        QTest::newRow("180 px, long text") << 180 << 120;
        QTest::newRow("61 px, long text") << 61 << 80;
    }
    void twoLineCut()
    {
        QFETCH(int, width);
        QFETCH(int, length);
        TwoLineLabel label;
        label.setFixedSize(width, 40);
        const QString text(length, QLatin1Char('m'));
        label.setText(text);
        // Grabbing paints the label synchronously, and paintedText() is read only after that.
        label.grab();
        const int m = label.fontMetrics().horizontalAdvance(QLatin1Char('m'));
        // The first character that would pass 2 x width - 40 is cut, with everything after it.
        const int kept = (2 * width - 40) / m;
        // With an "m" 10 px wide, the 200 px row keeps 360 / 10 = 36 letters and the 61 px row 82
        // / 10 = 8, the division rounding down. The ellipsis comes on top of the kept letters.
        QCOMPARE(label.paintedText(), QString(kept, QLatin1Char('m')) + QChar(0x2026));
        QCOMPARE(label.fullText(), text);
    }

    void twoLineTooltipOnlyWhenCut()
    {
        TwoLineLabel label;
        label.setFixedSize(120, 40);
        label.setText(QString(100, QLatin1Char('w')));
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        // Forces a paint, so the text has been laid out and cut before the Enter event arrives.
        label.grab();
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&label, &enter);
        // Polls instead of comparing once, so a tooltip that appears a little after the Enter
        // event still passes. It must carry the whole text, not the cut one.
        QTRY_COMPARE(QToolTip::text(), QString(100, QLatin1Char('w')));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&label, &leave);

        label.setText(QStringLiteral("ok"));
        label.setAlignLeft(true);
        label.grab();
        // An empty fullText() marks a text that was painted whole. It also shows that the long
        // text set before has not been kept.
        QVERIFY(label.fullText().isEmpty());
        QCOMPARE(label.paintedText(), QStringLiteral("ok"));
    }

    void scrollLabelText()
    {
        ScrollLabel label;
        label.resize(200, 20);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        // setText() returns true when the text counts as new; the calls below rely on that to tell
        // a restart from a mere change of line breaks.
        QVERIFY(label.setText(QStringLiteral("通知：系统维护\r\n今晚")));
        QCOMPARE(label.text(), QStringLiteral("通知：系统维护\r\n今晚"));
        QVERIFY(label.isScrolling());
        QVERIFY(label.timerId() != -1);
        // One tick moves the text by the default step of 10 px.
        tick(label);
        QCOMPARE(label.offset(), 10);
        // Only line breaks differ: the same text, and scrolling is not restarted.
        QVERIFY(!label.setText(QStringLiteral("通知：系统维护\n今晚")));
        QCOMPARE(label.offset(), 10);
        QCOMPARE(label.text(), QStringLiteral("通知：系统维护\n今晚"));
        // A short plain text scrolls too.
        QVERIFY(label.setText(QStringLiteral("短")));
        QVERIFY(label.isScrolling());
        // A new text starts again from offset 0, whereas the change of line breaks above left the
        // offset at 10.
        QCOMPARE(label.offset(), 0);
        // Markup is shown still by QLabel.
        QVERIFY(label.setText(QStringLiteral("<b>重要</b>通知")));
        QVERIFY(!label.isScrolling());
        QCOMPARE(label.timerId(), -1);
        // Goes back to plain text first. Otherwise the check after setPixmap() would pass merely
        // because the markup had already stopped the scrolling.
        label.setText(QStringLiteral("plain"));
        label.setPixmap(QPixmap(4, 4));
        QVERIFY(!label.isScrolling());
    }

    void scrollLabelOffsetWrapsToTheRightEdge()
    {
        ScrollLabel label;
        label.resize(150, 20);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        label.setText(QStringLiteral("Tessaly notice line that runs wider than the label"));
        QCOMPARE(label.step(), 10);
        QCOMPARE(label.interval(), 80);
        // The length of one pass: the text plus one separating space. The wrap below is reckoned
        // from it.
        const int limit = label.textWidth() + label.separatorWidth();
        // The base class's text() is named explicitly, because ScrollLabel::text() gives back the
        // text with its line breaks as set, while the width belongs to the string that QLabel
        // holds.
        QCOMPARE(label.textWidth(), label.fontMetrics().horizontalAdvance(label.QLabel::text()));
        QCOMPARE(label.separatorWidth(), label.fontMetrics().horizontalAdvance(QLatin1Char(' ')));
        int expected = 0;
        for (int i = 0; i < 200; ++i) {
            tick(label);
            expected += 10;
            // The wrap comes when less than 20 px of the pass would be left. With a limit of 305,
            // offset 280 is still reached (280 + 20 = 300), but the next tick would give 290 + 20
            // = 310, so the offset jumps to 1 - 150 = -149 instead.
            if (expected + 20 > limit) {
                QCOMPARE(label.offset(), 1 - label.width());
                break;
            }
            QCOMPARE(label.offset(), expected);
        }
        // Repeated after the loop so that the test fails if 200 ticks pass without a wrap.
        QCOMPARE(label.offset(), 1 - label.width());
        tick(label);
        // After the wrap the normal step goes on from the negative offset: -149 + 10 = -139, so
        // the text enters from the right edge.
        QCOMPARE(label.offset(), 11 - label.width());
    }

    void scrollLabelTimerStopsWhileHidden()
    {
        QWidget page;
        auto* label = new ScrollLabel(&page);
        label->resize(150, 20);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        label->setText(QStringLiteral("notice"));
        // The first argument is the step in pixels, the second the interval in milliseconds.
        label->setspeed(1, 20);
        QCOMPARE(label->interval(), 20);
        QCOMPARE(label->step(), 1);
        QVERIFY(label->timerId() != -1);
        tick(*label);
        QCOMPARE(label->offset(), 1);

        // Hiding resets the label's id to -1, so the old one is kept to build a late timer event
        // below.
        const int oldTimer = label->timerId();
        page.hide();
        QCOMPARE(label->timerId(), -1);
        // A timer event already on its way when the label is hidden must not move the text, so its
        // id is compared with the current one.
        QTimerEvent stale(oldTimer);
        QApplication::sendEvent(label, &stale);
        QCOMPARE(label->offset(), 1);
        // Setting a text while hidden measures it but starts no timer.
        label->setText(QStringLiteral("another notice"));
        QCOMPARE(label->timerId(), -1);
        page.show();
        QVERIFY(label->timerId() != -1);
        // No tick() here: the label's own timer has to deliver the step. The new text began at
        // offset 0, so anything above 0 proves that the timer runs again.
        QTRY_VERIFY(label->offset() > 0);
    }

    // What the label shows while it scrolls: the text moved left by the offset, in the label's current
    // text, font and colour (a stale picture of an earlier text, font or colour would show here).
    void scrollLabelPaintsTheCurrentText_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("text") << QStringLiteral("text");
        QTest::newRow("font") << QStringLiteral("font");
        QTest::newRow("colour") << QStringLiteral("colour");
        QTest::newRow("height") << QStringLiteral("height");
    }
    void scrollLabelPaintsTheCurrentText()
    {
        QFETCH(QString, change);
        // Returns the label's picture in a format without alpha, so that images compare by colour
        // alone.
        const auto shown = [](ScrollLabel& label) {
            label.show();
            return label.grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        ScrollLabel label;
        label.resize(220, 24);
        label.setText(QStringLiteral("Tessaly 通知 line one"));
        // The reference picture at offset 0. The test never waits on the event loop, so the steps
        // come from tick().
        const QImage first = shown(label);

        // Scrolling moves the same picture: 3 ticks of 10 px.
        for (int i = 0; i < 3; ++i)
            tick(label);
        QCOMPARE(label.offset(), 30);
        const QImage moved = shown(label);
        // Column 0 at offset 30 must show what column 30 showed at offset 0. The 150 columns
        // compared end at 180 in the first picture, inside its width of 220.
        QCOMPARE(moved.copy(0, 0, 150, 24), first.copy(30, 0, 150, 24));

        // Each branch changes one thing that a stored picture of the text would depend on, after
        // that picture has already been used for painting.
        if (change == QLatin1String("text")) {
            label.setText(QStringLiteral("Another notice, other words"));
        } else if (change == QLatin1String("font")) {
            QFont font = label.font();
            font.setPixelSize(18);
            font.setBold(true);
            label.setFont(font);
        } else if (change == QLatin1String("colour")) {
            QPalette palette = label.palette();
            palette.setColor(QPalette::WindowText, QColor(200, 0, 0));
            label.setPalette(palette);
        } else {
            label.resize(220, 40);
        }
        // A fresh label in the same state paints what the changed one must paint.
        ScrollLabel fresh;
        fresh.setFont(label.font());
        fresh.setPalette(label.palette());
        fresh.resize(label.size());
        fresh.setText(label.text());
        fresh.show();
        // Brings the fresh label to the same offset, whether the change restarted the scrolling or
        // not. The bound of 100 ends the loop if that offset is never reached, and the comparison
        // below then reports it.
        for (int i = 0; i < 100 && fresh.offset() < label.offset(); ++i)
            tick(fresh);
        QCOMPARE(fresh.offset(), label.offset());
        const QImage expected = shown(fresh);
        const QImage changed = shown(label);
        QCOMPARE(changed, expected);
    }

    // A step moves the pixels already shown and draws only the strip they uncover when what lies behind
    // the label is the same in every column; over another background it draws where the text was and is
    // (the whole width for a text wider than the label, a short text's span otherwise), in the rows its
    // glyphs touch, and not the widgets under it. Either way the window then shows what a fresh drawing
    // of the label at that offset shows.
    void scrollLabelStepDrawsWhatMoved_data()
    {
        QTest::addColumn<bool>("plain");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("drawnWidth"); // 0: a short text's span and step
        QTest::addColumn<bool>("allRows");
        const QString longText = QStringLiteral("通知：系统维护，今晚十点至十一点暂停服务 Tessaly notice");
        // The expected width is 5, one step, where pixels can be moved, and 300, the whole label,
        // where the background varies by column. For the short text, 0 selects a range check
        // instead of an exact width.
        QTest::newRow("plain background") << true << longText << 5 << true;
        QTest::newRow("shaded background") << false << longText << 300 << false;
        QTest::newRow("shaded background, short text") << false << QStringLiteral("通知：维护") << 0 << false;
    }
    void scrollLabelStepDrawsWhatMoved()
    {
        QFETCH(bool, plain);
        QFETCH(QString, text);
        QFETCH(int, drawnWidth);
        QFETCH(bool, allRows);
        QWidget strip;
        strip.setGeometry(100, 100, 340, 60);
        strip.setStyleSheet(plain ? QStringLiteral("background: rgb(232, 243, 255);")
                                  : QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #ffffff, stop:1 #3080ff);"));
        auto* label = new ScrollLabel(&strip);
        label->setStyleSheet(QStringLiteral("font-size: 14px; color: #242933; background: transparent; border: none;"));
        label->setGeometry(20, 10, 300, 40);
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        label->setText(text);
        // A step of 5 px; the long interval matters little, as the label is taken off the clock
        // next.
        label->setspeed(5, 250);
        // The test makes the steps itself: the program's clock stops sending them.
        FrameClock::instance()->leave(label);
        QVector<QRect> drawn;
        int stripDrawn = 0;
        // The cast is valid because EventWatch passes on only events of the type it was given. The
        // rectangle is the area that Qt asks the label to redraw.
        EventWatch paints(label, QEvent::Paint, [&](QEvent* event) { drawn << static_cast<QPaintEvent*>(event)->rect(); });
        // Counts the parent's own paints, to show that a step of the label does not make the
        // widget behind it redraw.
        EventWatch stripPaints(&strip, QEvent::Paint, [&](QEvent*) { ++stripDrawn; });
        tick(*label);
        // The first step reads the background; each later one draws the label alone, and only the strip
        // it uncovers where the background allows.
        drawn.clear();
        stripDrawn = 0;
        for (int i = 0; i < 5; ++i)
            tick(*label);
        // Six ticks of 5 px: the one that read the background and the five measured here.
        QCOMPARE(label->offset(), 30);
        // There is one paint per tick although no event loop runs in between, so each step must
        // draw at once. Queued updates would not have been delivered yet and would be merged into
        // one.
        QCOMPARE(drawn.size(), 5);
        const int span = label->textWidth() + label->separatorWidth();
        for (const QRect& r : drawn) {
            if (drawnWidth > 0)
                QCOMPARE(r.width(), drawnWidth);
            else
                QVERIFY2(r.width() > 0 && r.width() <= span + 40 && r.width() < 300, qPrintable(QString::number(r.width())));
            if (allRows)
                QCOMPARE(r.height(), 40);
            else
                QVERIFY2(r.height() >= label->fontMetrics().ascent() && r.height() < 40, qPrintable(QString::number(r.height())));
        }
        QCOMPARE(stripDrawn, 0);

        const QPoint at = label->mapTo(&strip, QPoint(0, 0));
        // Reads the pixels as the window shows them after the moves, while strip.grab() below
        // draws the widgets anew. Any remnant or gap left by a step appears as a difference
        // between the two.
        const QImage shown = strip.windowHandle()->screen()->grabWindow(strip.winId(), at.x(), at.y(), 300, 40)
                                 .toImage().convertToFormat(QImage::Format_RGB32);
        const QImage fresh = strip.grab(QRect(at, QSize(300, 40))).toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), fresh.size());
        QCOMPARE(shown, fresh);
    }

    // The program's one clock: it ticks at the shortest pace its members ask (its default when none
    // asks), each member gets every tick as a timer event with the clock's id, and it rests without
    // members, also once a member has gone without leaving.
    void frameClockTicksItsMembers()
    {
        FrameClock* clock = FrameClock::instance();
        // The clock is shared by the whole process, so this holds only if the labels of earlier
        // tests have left it.
        QCOMPARE(clock->pace(), 0);
        QObject any;
        QObject fast;
        // Held by pointer so that it can be destroyed in the middle of the test, while still a
        // member.
        auto gone = std::make_unique<QObject>();
        QMap<QObject*, int> ticks;
        std::vector<std::unique_ptr<EventWatch>> watches;
        for (QObject* member : {&any, &fast, gone.get()})
            watches.push_back(std::make_unique<EventWatch>(member, QEvent::Timer, [&ticks, member, clock](QEvent* event) {
                // Counts only ticks that carry the clock's id, so a timer event from elsewhere
                // would not add to the totals.
                if (static_cast<QTimerEvent*>(event)->timerId() == clock->id())
                    ++ticks[member];
            }));

        clock->join(&any);
        QCOMPARE(clock->pace(), FrameClock::kDefaultPaceMs);
        clock->join(gone.get(), 400);
        // The member that asked for no pace no longer counts once another asks: the pace becomes
        // 400, and then the smaller of 400 and 20.
        QCOMPARE(clock->pace(), 400);
        clock->join(&fast, 20);
        QCOMPARE(clock->pace(), 20);
        QTRY_VERIFY(ticks.value(&any) >= 3);
        // A difference of one is allowed, because the wait may end between the deliveries of one
        // and the same tick.
        QVERIFY(qAbs(ticks.value(&fast) - ticks.value(&any)) <= 1);
        QVERIFY(qAbs(ticks.value(gone.get()) - ticks.value(&any)) <= 1);

        clock->leave(&fast);
        QCOMPARE(clock->pace(), 400);
        QVERIFY(!clock->isMember(&fast));
        // The last watch is the one made for the object destroyed next, as the list above ends
        // with it.
        watches.pop_back();
        gone.reset();
        // The object went without calling leave(), yet its 400 no longer counts. Only the member
        // without a pace remains, which brings back the default.
        QCOMPARE(clock->pace(), FrameClock::kDefaultPaceMs);
        clock->leave(&any);
        QCOMPARE(clock->pace(), 0);
        QCOMPARE(clock->id(), -1);
    }

    void scrollLabelClick()
    {
        ScrollLabel label;
        // The signal comes on the press, without a release, and for the right button as well as
        // the left.
        QSignalSpy clicked(&label, &ScrollLabel::onClicked);
        QTest::mousePress(&label, Qt::LeftButton);
        QTest::mousePress(&label, Qt::RightButton);
        QCOMPARE(clicked.count(), 2);
    }

    void bubbleSizes_data()
    {
        // An index into the array of member functions in bubbleSizes(), so the rows here and the
        // entries there must keep the same order.
        QTest::addColumn<int>("filler");
        QTest::addColumn<QSize>("english");
        QTest::addColumn<QSize>("other");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QMargins>("margins");
        QTest::newRow("personal number") << 0 << QSize(230, 125) << QSize(230, 125)
                                         << ":/res/main/meet/personalMeetingNumber.png" << QMargins();
        // The path lacks the slash on purpose of the comparison: imagePath() is compared as a
        // string, so the spelling must match exactly.
        QTest::newRow("host key") << 1 << QSize(212, 182) << QSize(202, 110) << ":res/main/meet/shareCodeTips.png"
                                  << QMargins(3, 4, 0, 0);
        QTest::newRow("no preview") << 2 << QSize(268, 182) << QSize(400, 40)
                                    << ":res/main/meet/personalMeetingNumber.png" << QMargins();
        QTest::newRow("registration") << 3 << QSize(213, 91) << QSize(164, 70)
                                      << ":/res/main/meet/personalMeetingNumber.png" << QMargins();
        QTest::newRow("join zone") << 4 << QSize(240, 84) << QSize(198, 64) << ":/res/main/meet/joinZone.png"
                                   << QMargins();
        QTest::newRow("series") << 5 << QSize(260, 92) << QSize(198, 79) << ":/res/main/meet/beforeHost.png"
                                << QMargins();
        QTest::newRow("subject rules") << 6 << QSize(332, 176) << QSize(249, 132) << ":/res/main/meet/leftArrow.png"
                                       << QMargins();
    }
    void bubbleSizes()
    {
        QFETCH(int, filler);
        QFETCH(QSize, english);
        QFETCH(QSize, other);
        QFETCH(QString, image);
        QFETCH(QMargins, margins);
        // The language code belongs to a shared object, so it is saved here and put back at the
        // end for the tests that follow.
        const QString language = DataCenter::instance()->languageCode;
        for (const QString& code : {QStringLiteral("en-US"), QStringLiteral("zh-CN")}) {
            DataCenter::instance()->languageCode = code;
            // Built anew in each round, after the language is set, so that no size or text is left
            // over from the other language.
            PasswordTips tips;
            using Filler = void (PasswordTips::*)();
            const Filler fillers[] = {&PasswordTips::showPersonalNumberHelp, &PasswordTips::showHostKeyHelp,
                                      &PasswordTips::showNoPreviewHelp,      &PasswordTips::showRegistrationHelp,
                                      &PasswordTips::showJoinZoneHelp,       &PasswordTips::showSeriesSettingHelp,
                                      &PasswordTips::showSubjectRulesHelp};
            (tips.*fillers[filler])();
            // Only en-US uses the first size; zh-CN stands for the other languages.
            QCOMPARE(tips.size(), code == QLatin1String("en-US") ? english : other);
            QCOMPARE(tips.imagePath(), image);
            // Paths without the slash after the colon name the same resource.
            QVERIFY(!QPixmap(image).isNull());
            QCOMPARE(Find::child<QWidget>(&tips, QStringLiteral("widget"))->contentsMargins(), margins);
            QVERIFY(tips.label()->styleSheet().contains(QLatin1String("color: #FFFFFF")));
        }
        DataCenter::instance()->languageCode = language;
    }

    void passwordRulesBubble()
    {
        const QString language = DataCenter::instance()->languageCode;
        DataCenter::instance()->languageCode = QStringLiteral("en-US");
        // No filling function is called: the constructor alone yields the password rules, sized
        // for the language set at that moment.
        PasswordTips english;
        QCOMPARE(english.size(), QSize(350, 330));
        DataCenter::instance()->languageCode = QStringLiteral("zh-CN");
        PasswordTips tips;
        QCOMPARE(tips.size(), QSize(350, 264));
        QCOMPARE(tips.imagePath(), QStringLiteral(":/res/log/tipDialog_down.png"));
        // The label holds rich text, so the angle brackets among the listed characters must be
        // escaped, or they would be read as markup.
        QVERIFY(tips.label()->text().contains(QStringLiteral("[\\]&lt;\t&gt;/?~")));
        QVERIFY(tips.windowFlags() & Qt::WindowStaysOnTopHint);
        // Turning the arrow swaps the background image; the downward one is the default checked
        // above.
        tips.setArrowDown(false);
        QCOMPARE(tips.imagePath(), QStringLiteral(":/res/log/tipDialog.png"));
        QVERIFY(!QPixmap(tips.imagePath()).isNull());
        tips.show();
        QEvent leave(QEvent::Leave);
        // The bubble hides itself when the pointer leaves it, with no help from the widget that
        // opened it.
        QApplication::sendEvent(&tips, &leave);
        QVERIFY(tips.isHidden());
        DataCenter::instance()->languageCode = language;
    }

    void arrowLabelShowsItsBubbleAbove()
    {
        QWidget page;
        page.setGeometry(300, 300, 200, 100);
        auto* icon = new ArrowLabel(&page);
        icon->move(40, 50);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Size 180 x 60, the background image, and a final 3 that comes back below as the left
        // margin.
        icon->setTipText(QStringLiteral("群组成员上限为300人"), 180, 60, QStringLiteral(":/res/log/tipDialog_down.png"), 3);
        QCOMPARE(icon->tips().size(), QSize(180, 60));
        QCOMPARE(Find::child<QWidget>(&icon->tips(), QStringLiteral("widget"))->contentsMargins(), QMargins(3, 0, 0, 10));
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(icon, &enter);
        QVERIFY(icon->tips().isVisible());
        const QPoint p = icon->mapToGlobal(QPoint(0, 0));
        // The bubble ends where the icon begins, and its middle lies 8 px right of the icon's left
        // edge. With the icon at (340, 350) on the screen, that gives (340 - 90 + 8, 350 - 60) =
        // (258, 290).
        QCOMPARE(icon->tips().pos(), QPoint(p.x() - 90 + 8, p.y() - 60));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(icon, &leave);
        QVERIFY(!icon->tips().isVisible());
    }

    void rollWidgetPanel()
    {
        RollWidget panel;
        QSignalSpy pressed(&panel, &RollWidget::signalBtnClicked);
        QSignalSpy closed(&panel, &RollWidget::widgetClose);
        // Created without a parent: setContentWidget() puts it under the panel's content widget,
        // which then deletes it.
        auto* page = new QLabel(QStringLiteral("page"));
        panel.setContentWidget(page, true, false);
        QCOMPARE(page->parentWidget(), panel.contentWidget());
        panel.setTitle(QStringLiteral("周会"), 18, 600, QStringLiteral("#000000"));
        // Compared as a whole string, so the order and the spacing of the properties count too.
        QCOMPARE(panel.titleLabel()->styleSheet(),
                 QStringLiteral("height: 24px;font-size: 18px;font-weight:600;color:#000000;line-height: 24px;"));
        panel.setButtonText(QStringLiteral("预约会议"));
        QVERIFY(panel.iconLabel()->isHidden());
        QCOMPARE(panel.scrollArea()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QTest::mouseClick(panel.button(), Qt::LeftButton);
        QCOMPARE(pressed.count(), 1);
        // The button is found by its object name, so renaming it in the panel breaks this test.
        // One click must both emit widgetClose and hide the panel.
        QTest::mouseClick(panel.findChild<QPushButton*>(QStringLiteral("pushButton_close")), Qt::LeftButton);
        QCOMPARE(closed.count(), 1);
        QVERIFY(panel.isHidden());
        QVERIFY(!QPixmap(QStringLiteral(":/res/main/close.png")).isNull());
    }

    void rollWidgetDragsByItsTitleWhenMovable()
    {
        QWidget window;
        window.resize(800, 700);
        auto* panel = new RollWidget(&window);
        // The last flag is true here and false in rollWidgetPanel(); it is what lets the panel be
        // dragged.
        panel->setContentWidget(new QLabel(QStringLiteral("page")), true, true);
        panel->setGeometry(100, 20, 404, 640);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, QPoint(300, 10));
        // The pointer goes from (300, 10) to (310, 25) within the panel, a move of (10, 15), which
        // takes the panel from (100, 20) to (110, 35).
        QMouseEvent move(QEvent::MouseMove, QPointF(310, 25), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel, &move);
        QCOMPARE(panel->pos(), QPoint(110, 35));
        // A press below the title bar does not drag.
        QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
        // Would move the panel by (50, 50) if it still dragged. No release was sent after the
        // first drag, so the second press itself has to end it.
        QMouseEvent move2(QEvent::MouseMove, QPointF(350, 350), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel, &move2);
        QCOMPARE(panel->pos(), QPoint(110, 35));
    }

    void panelHiding_data()
    {
        QTest::addColumn<int>("pressX");
        QTest::addColumn<bool>("hidden");
        // Window 1000 wide, panel 400: its strip begins at x 600.
        QTest::newRow("on the panel's strip edge") << 600 << false;
        QTest::newRow("just left of it") << 599 << true;
        QTest::newRow("far left") << 0 << true;
        QTest::newRow("on the panel") << 900 << false;
    }
    void panelHiding()
    {
        QFETCH(int, pressX);
        QFETCH(bool, hidden);
        PanelWindow shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QWidget& window = shown.window;
        QWidget* panel = shown.panel;
        QWidget* exempt = shown.inner;
        WidgetWideManager manager;
        Widget record(panel, 0);
        // A second argument other than 0 keeps the panel open on presses outside it. Its strip
        // starts at x 700, so the presses at 0, 599 and 600 would otherwise hide it.
        Widget exemptRecord(exempt, 1, 7);
        manager.addWidget(&record);
        manager.addWidget(&exemptRecord);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(pressX, 300), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // Despite its name, the method is given a press here; the position is relative to the
        // window.
        manager.handleMouseMove(&window, &press);
        QCOMPARE(panel->isHidden(), hidden);
        QVERIFY(!exempt->isHidden());
        // hideAll() makes no exception: it also hides the panel that presses leave open.
        manager.hideAll();
        QVERIFY(panel->isHidden());
        QVERIFY(exempt->isHidden());
    }

    void panelHidingByPoint_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("hidden");
        // Window at x 100, 1000 wide, panel 400: hidden for 100 < x < 700.
        QTest::newRow("window's left edge") << 100 << 300 << false;
        QTest::newRow("left of the window") << 50 << 300 << false;
        QTest::newRow("just inside") << 101 << 300 << true;
        QTest::newRow("y far outside is ignored") << 400 << -5000 << true;
        QTest::newRow("panel strip begins") << 700 << 300 << false;
        QTest::newRow("right of the window") << 1200 << 300 << false;
    }
    void panelHidingByPoint()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(bool, hidden);
        PanelWindow shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QWidget& window = shown.window;
        QWidget* panel = shown.panel;
        QWidget* exempt = shown.inner;
        WidgetWideManager manager;
        Widget record(panel, 0);
        Widget exemptRecord(exempt, 2);
        manager.addWidget(&record);
        manager.addWidget(&exemptRecord);
        // Takes screen coordinates, unlike handleMouseMove(). The strip begins at 100 + 1000 - 400
        // = 700, and both ends of the range are excluded, so 101 hides the panel while 100 and 700
        // do not.
        manager.handlePoint(&window, x, y);
        QCOMPARE(panel->isHidden(), hidden);
        QVERIFY(!exempt->isHidden());
    }

    void deletedPanelsAndRecordsAreSkipped()
    {
        PanelWindow shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QWidget& window = shown.window;
        QWidget* panel = shown.panel;
        QWidget* other = shown.inner;
        WidgetWideManager manager;
        Widget record(panel, 0);
        // Allocated on the heap so that the test can delete it while the manager still lists it.
        auto* otherRecord = new Widget(other, 0);
        manager.addWidget(&record);
        manager.addWidget(otherRecord);
        // A panel deleted on close leaves its record empty; the next click must not touch it.
        delete panel;
        // The record notices the deletion by itself and gives null instead of a dangling pointer.
        QCOMPARE(record.widget(), nullptr);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 300), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        manager.handleMouseMove(&window, &press);
        // The empty record comes first in the list, so this also shows that it is skipped and does
        // not end the pass.
        QVERIFY(other->isHidden());
        other->show();
        // The same check through the other entry point: x 300 lies between the window's left edge
        // at 100 and the strip of the 300 px panel at 800.
        manager.handlePoint(&window, 300, 0);
        QVERIFY(other->isHidden());
        manager.hideAll();
        // A deleted record drops out of the list.
        delete otherRecord;
        manager.handleMouseMove(&window, &press);
        // The record whose panel was deleted still counts; only the deleted record is gone.
        QCOMPARE(manager.count(), 1);
    }

    void arrowWidgetTipPlacement_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QPoint>("expected");
        // Tip at (500, 400), label at (9, 9, 200, 80), offset 50, arrow 20 x 10.
        QTest::newRow("left") << int(ArrowWidget::Left) << QPoint(500 + 10 - 9, 400 - 60 - 9);
        QTest::newRow("right") << int(ArrowWidget::Right) << QPoint(500 - 10 - 200 - 9, 400 - 60 - 9);
        QTest::newRow("top") << int(ArrowWidget::Top) << QPoint(500 - 60 - 9, 400 + 10 - 9);
        QTest::newRow("bottom") << int(ArrowWidget::Bottom) << QPoint(500 - 60 - 9, 400 - (10 + 80 + 9));
    }
    void arrowWidgetTipPlacement()
    {
        QFETCH(int, direction);
        QFETCH(QPoint, expected);
        // The 60 in the expected values is the offset of 50 plus half the arrow's width of 20, and
        // the 9 is the label's inset in the window. For Left this gives (500 + 10 - 9, 400 - 60 -
        // 9) = (501, 331), for Bottom (431, 301).
        QCOMPARE(ArrowWidget::windowPosForTip(QPoint(500, 400), QRect(9, 9, 200, 80), direction, 50, 20, 10), expected);
    }

    void arrowWidgetSwallowsPresses()
    {
        QWidget parent;
        auto* bubble = new ArrowWidget(&parent);
        bubble->setText(QStringLiteral("说明"));
        QCOMPARE(bubble->text(), QStringLiteral("说明"));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // A new event starts out accepted, so it is ignored first; only then does the check below
        // show that the bubble accepted it and kept it from its parent.
        press.ignore();
        QApplication::sendEvent(bubble, &press);
        QVERIFY(press.isAccepted());
        QVERIFY(!bubble->grab().isNull());
    }
};

// Supplies main() with a QApplication. The moc include after it is needed because the Q_OBJECT
// class is defined in a source file, not in a header.
QTEST_MAIN(TstLabelsPanels)
#include "tst_labelspanels.moc"
