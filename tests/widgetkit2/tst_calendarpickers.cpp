// The date field and its popups: the day grid against Python's calendar module, month navigation, the
// month grid, and the booking rules for days and times at chosen moments of an injected clock.
#include "Tools/calendar/Calendar.h"
#include "Tools/calendar/CalendarClock.h"
#include "Tools/calendar/LabelDate.h"
#include "Tools/calendar/MeetDate.h"
#include "Tools/calendar/MeetTime.h"
#include "Tools/calendar/PreMeetDate.h"
#include "Tools/calendar/StringWheelWidget.h"
#include "Tools/widgets/TipsDlg.h"

#include "TestEnv.h"
#include "Find.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {
// The field's messages, compared character for character with what the toasts show. Earlier goes
// with a start before now, TooFar with a day 365 days ahead, TooClose with a start that is too
// near.
const QString Earlier = QStringLiteral("预约会议开始时间不得早于当前时间");
const QString TooFar = QStringLiteral("预约会议开始时间需在一年内，请重新选择");
const QString TooClose = QStringLiteral("预约会议时差过小，请重新选择");

// The lambda holds its own copy of the moment, so the clock stands still until the next setNow()
// or cleanup(). Tests set it before they build a field or popup, so that construction already sees
// the chosen moment.
void setNow(const QDateTime& now)
{
    CalendarClock::setSource([now] { return now; });
}

// Searches the whole tree under the host, so a test that compares this list needs a fresh host: a
// toast left by an earlier pick would count as well. Comparing the whole list also catches a
// second, unexpected toast.
QStringList toastTexts(QWidget* host)
{
    QStringList texts;
    for (TipsDlg* toast : host->findChildren<TipsDlg*>())
        texts << toast->text();
    return texts;
}

// Compares whole dates, not day numbers, because the 42 cells reach into the neighbouring months.
// The grid for May 2024 runs from 28 April to 8 June and so holds the numbers 1 and 28 twice. The
// result is null if the date is not in the month on show, and the caller has to check for that.
LabelDate* cellFor(MeetDate* popup, QDate date)
{
    for (LabelDate* cell : popup->cells()) {
        if (cell->date() == date)
            return cell;
    }
    return nullptr;
}

// Picks a day the way a user does: opens the field's popup, shows the day's month and clicks the cell.
void pickDay(Calendar& field, QDate day)
{
    // Opening comes first, because it turns the popup to the day in the field's text and would
    // undo a month chosen before.
    field.on_pushButton_clicked();
    // With false the popup only shows the month; the pick itself has to come from the click below.
    Find::child<MeetDate>(&field, QStringLiteral("dayPopup"))->setDate(day, false);
    // Looked up only now that the right month is on show, since another month's grid may not hold
    // the day at all.
    LabelDate* cell = cellFor(Find::child<MeetDate>(&field, QStringLiteral("dayPopup")), day);
    QVERIFY(cell);
    QTest::mouseClick(cell, Qt::LeftButton);
}

// Picks a time: the popup holds it, and closing the popup reports it.
void pickTime(Calendar& field, QTime time)
{
    // Opening sets the wheels from the field's text, or from now + 30 min if there is none, so the
    // wanted time has to be set afterwards.
    field.on_pushButton_clicked();
    Find::child<MeetTime>(&field, QStringLiteral("timePopup"))->setTime(time);
    Find::child<MeetTime>(&field, QStringLiteral("timePopup"))->close();
}
}

// Drives the field in its three modes and also the popups on their own. Tests that depend on the
// current moment fix the clock first, then build the widget, act on it through the helpers above
// or with direct events, and compare the text, the signals and the toasts. Rules with several
// cases are driven by tables, one row per case.
class TstCalendarPickers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::prepare(); }
    // QTest calls this after each test function and each data row, failed ones included, so a
    // fixed moment cannot reach the next test.
    void cleanup() { CalendarClock::setSource({}); }

    // The script prints one line per month: the month itself, then the 42 dates of its grid in
    // reading order, separated by blanks. Each cell of the popup is compared with the date at the
    // same place, which checks the first weekday, the month's length and the days borrowed from
    // the neighbouring months together.
    void dayGridMatchesPythonCalendar()
    {
        // Months starting on a Sunday (2023-10, 2024-09, 2015-02 with exactly four weeks), leap and common
        // Februaries including century years, and both sides of year ends.
        const QStringList months{QStringLiteral("2023-10"), QStringLiteral("2024-09"), QStringLiteral("2015-02"),
                                 QStringLiteral("2024-02"), QStringLiteral("2023-02"), QStringLiteral("2000-02"),
                                 QStringLiteral("1900-02"), QStringLiteral("2100-02"), QStringLiteral("2024-12"),
                                 QStringLiteral("2025-01"), QStringLiteral("2026-03"), QStringLiteral("2021-08"),
                                 QStringLiteral("1999-12"), QStringLiteral("2028-02")};
        QByteArray out;
        QByteArray err;
        QCOMPARE(TestEnv::runPython(QStringList{QStringLiteral(TESSALY_TEST_DIR "/calendar_grid.py")} + months, &out,
                                    &err),
                 0);
        // Without trimmed() the line break at the end of the output would give an additional empty
        // line and spoil the count below.
        const QList<QByteArray> lines = out.trimmed().split('\n');
        QCOMPARE(lines.size(), months.size());

        // One popup serves all the months, so cells left over from the month shown before would be
        // noticed too.
        MeetDate popup(nullptr, QDate(2024, 5, 6));
        for (const QByteArray& line : lines) {
            const QStringList parts = QString::fromLatin1(line).split(QLatin1Char(' '));
            // Day 15 exists in every month, so the string is a valid date for each line.
            const QDate month = QDate::fromString(parts.first() + QStringLiteral("-15"), Qt::ISODate);
            popup.setDate(month, false);
            // Always six weeks of seven days, even for February 2015, which fills just four. The
            // check also keeps the at(i) below within range.
            QCOMPARE(popup.cells().size(), 42);
            for (int i = 0; i < 42; ++i) {
                LabelDate* cell = popup.cells().at(i);
                // Place 0 of the line is the month, so the dates start at 1.
                QCOMPARE(cell->date(), QDate::fromString(parts.at(i + 1), Qt::ISODate));
                QCOMPARE(cell->text(), QString::number(cell->date().day()));
                // The starting values fit no real place, so a cell that is not in the grid cannot
                // pass by accident.
                int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
                popup.dayGrid()->getItemPosition(popup.dayGrid()->indexOf(cell), &row, &column, &rowSpan, &columnSpan);
                // Row 0 is left to the weekday heads. Cell 9, for example, lies in row 1 + 9 / 7 =
                // 2 and column 9 % 7 = 2. Qt numbers the weekdays from 1 for Monday to 7 for
                // Sunday, so the remainder by 7 used below turns Sunday into column 0.
                QCOMPARE(row, 1 + i / 7);
                QCOMPARE(column, i % 7);
                // Column 0 is Sunday, under the head "日".
                QCOMPARE(cell->date().dayOfWeek() % 7, column);
            }
            // The month number has no leading zero: March reads 3月.
            QCOMPARE(popup.monthLabel()->text(), QString::number(month.month()) + QStringLiteral("月"));
        }
    }

    // Keeps apart the two uses of setDate(): with true it picks and marks the day, with false it
    // only turns the grid to the day's month.
    void dayGridMarksAndMinimum()
    {
        MeetDate popup(nullptr, QDate(2024, 5, 6));
        popup.setMinimumDate(QDate(2024, 5, 3));
        popup.setDate(QDate(2024, 5, 6), true);
        QCOMPARE(popup.selectedDate(), QDate(2024, 5, 6));
        // Counted, because the date check inside the loop would also pass if no cell were marked.
        int marked = 0;
        for (LabelDate* cell : popup.cells()) {
            if (cell->style() == LabelDate::Marked) {
                ++marked;
                QCOMPARE(cell->date(), QDate(2024, 5, 6));
            }
            // The minimum itself can still be picked. In this grid the five cells from 28 April to
            // 2 May are disabled and the other 37 are enabled, the June days included.
            QCOMPARE(cell->isEnabled(), cell->date() >= QDate(2024, 5, 3));
        }
        QCOMPARE(marked, 1);
        // Showing another month without marking keeps the mark and the picked day.
        popup.setDate(QDate(2024, 6, 1), false);
        // The June grid starts on 26 May and has no cell for 6 May, so the mark has to be kept by
        // the popup and not by a cell.
        QCOMPARE(popup.selectedDate(), QDate(2024, 5, 6));
        QCOMPARE(popup.markedDate(), QDate(2024, 5, 6));
    }

    // Steps back to the month of the minimum date, then forward past the last month allowed, and
    // watches how the day changes on the way.
    void monthNavigationStopsAtTheLimits()
    {
        setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 0)));
        MeetDate popup(nullptr, QDate(2024, 5, 6));
        popup.setMinimumDate(QDate(2024, 3, 15));
        popup.setDate(QDate(2024, 5, 31), false);
        popup.onLeftBtnClicked();
        QCOMPARE(popup.shownDate(), QDate(2024, 4, 30)); // day clamped to April's length
        popup.onLeftBtnClicked();
        // The day stays at 30 although March has 31: a clamped day does not return to its old
        // value.
        QCOMPARE(popup.shownDate(), QDate(2024, 3, 30));
        popup.onLeftBtnClicked();
        QCOMPARE(popup.shownDate(), QDate(2024, 3, 30)); // the minimum date's month is the first
        // From March 2024 to December 2025 takes 21 steps, so the remaining 9 have to do nothing.
        // February 2025 cuts the day from 30 to 28, and it stays 28.
        for (int i = 0; i < 30; ++i)
            popup.onRightBtnClicked();
        // December of next year is the last; the day was clamped on the way through February.
        QCOMPARE(popup.shownDate(), QDate(2025, 12, 28));
    }

    void yearChoiceClampsLeapDay()
    {
        MeetDate popup(nullptr, QDate(2024, 1, 10));
        // The day popup looks ahead: it offers the year of the date given to the constructor and
        // the one after it.
        QCOMPARE(popup.yearCombo()->count(), 2);
        QCOMPARE(popup.yearCombo()->itemText(0), QStringLiteral("2024年"));
        QCOMPARE(popup.yearCombo()->itemText(1), QStringLiteral("2025年"));
        popup.setDate(QDate(2024, 2, 29), false);
        // The first year has to be current here, because QComboBox reports a change only if the
        // index really changes.
        QCOMPARE(popup.yearCombo()->currentIndex(), 0);
        popup.yearCombo()->setCurrentIndex(1);
        // 2025 has no 29 February, so the day falls back to the last one of the month.
        QCOMPARE(popup.shownDate(), QDate(2025, 2, 28));
        QCOMPARE(popup.cells().size(), 42);
    }

    // The month popup looks back where the day popup looks ahead: it lists this year and the two
    // before it, newest first, and disables the months after the current one.
    void monthPopupDisablesFutureMonths()
    {
        setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 0)));
        PreMeetDate popup(nullptr, QDate(2024, 5, 6));
        QStringList years;
        for (int i = 0; i < popup.yearCombo()->count(); ++i)
            years << popup.yearCombo()->itemText(i);
        // The outer brackets keep the commas of the list from being read as separators of the
        // macro's arguments.
        QCOMPARE(years, (QStringList{QStringLiteral("2024年"), QStringLiteral("2023年"), QStringLiteral("2022年")}));
        QCOMPARE(popup.cells().size(), 12);
        for (LabelDate* cell : popup.cells()) {
            QVERIFY(cell->isMonthCell());
            // The cell's text is the bare month number, and its date is the first day of that
            // month.
            QCOMPARE(cell->date(), QDate(2024, cell->text().toInt(), 1));
            QCOMPARE(cell->isEnabled(), cell->date().month() <= 5);
            // Comparing the two truth values checks both directions: May is marked and no other
            // month is.
            QCOMPARE(cell->style() == LabelDate::Marked, cell->date().month() == 5);
        }
        // Another year: a whole past year can be picked; the grid is rebuilt once, with 12 cells.
        popup.yearCombo()->setCurrentIndex(2);
        QCOMPARE(popup.cells().size(), 12);
        for (LabelDate* cell : popup.cells()) {
            QCOMPARE(cell->date().year(), 2022);
            QVERIFY(cell->isEnabled());
        }
    }

    // The text is read with a slash and a single-digit month but written with a dash and two
    // digits.
    void monthFieldWritesYearAndMonth()
    {
        setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 0)));
        QWidget host;
        Calendar field(&host, QDate(2024, 5, 6), Calendar::MonthMode);
        // The spy is in place before setText(), so the single signal counted at the end also shows
        // that setting the text from code reports nothing.
        QSignalSpy changed(&field, &Calendar::timeChanged);
        field.setText(QStringLiteral("2023/7"));
        field.on_pushButton_clicked();
        // The field's text decides the year on show, not the clock, which stands in 2024.
        QCOMPARE(field.monthPopup()->yearCombo()->currentText(), QStringLiteral("2023年"));
        // The cells run from January on, so index 2 is March.
        LabelDate* march = field.monthPopup()->cells().at(2);
        QTest::mouseClick(march, Qt::LeftButton);
        QCOMPARE(field.text(), QStringLiteral("2023-03"));
        QCOMPARE(changed.count(), 1);
        QVERIFY(!field.monthPopup()->isVisible());
    }

    // Whether the day is written and whether a toast appears are separate columns, because a day
    // can be taken and still draw a warning.
    void dayRules_data()
    {
        QTest::addColumn<QTime>("bookingTime");
        QTest::addColumn<int>("daysAhead");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("toast");
        // now is 2024-05-06 10:00:00
        QTest::newRow("364 days ahead") << QTime(9, 0) << 364 << true << QString();
        // 365 days after 2024-05-06 is 2025-05-06, so the same day of next year is already too far
        // and 364 days is the last distance accepted.
        QTest::newRow("365 days ahead") << QTime(9, 0) << 365 << false << TooFar;
        // The time of day is later than now, but day and time are judged together, so it is still
        // in the past. The toast comes from the field's own rule: the popup lets the click on
        // yesterday through.
        QTest::newRow("yesterday") << QTime(12, 0) << -1 << false << Earlier;
        QTest::newRow("today, time passed") << QTime(9, 0) << 0 << false << Earlier;
        // Three minutes ahead is too close, yet the day is kept and the user is only warned, as
        // the time can still be changed in its own field.
        QTest::newRow("today, 180 s ahead") << QTime(10, 3) << 0 << true << TooClose;
        QTest::newRow("today, time unset") << QTime() << 0 << true << TooClose;
        QTest::newRow("today, an hour ahead") << QTime(11, 0) << 0 << true << QString();
        // 00:05 is earlier than 10:00 as a time of day, but the day is tomorrow, so nothing is
        // wrong with it.
        QTest::newRow("tomorrow, early time") << QTime(0, 5) << 1 << true << QString();
    }
    void dayRules()
    {
        QFETCH(QTime, bookingTime);
        QFETCH(int, daysAhead);
        QFETCH(bool, written);
        QFETCH(QString, toast);
        const QDate today(2024, 5, 6);
        setNow(QDateTime(today, QTime(10, 0)));
        QWidget host;
        Calendar field(&host, today, Calendar::DateMode);
        // An allowed day that no row picks, so a refused pick can be told from a written one.
        field.setText(QStringLiteral("2024-05-20"));
        field.setTime(bookingTime);
        // Created after the field is set up, so it counts only what the pick itself causes.
        QSignalSpy changed(&field, &Calendar::timeChanged);
        const QDate day = today.addDays(daysAhead);
        pickDay(field, day);
        // A refused day leaves the old text in place and sends no timeChanged().
        QCOMPARE(field.text(), written ? day.toString(Qt::ISODate) : QStringLiteral("2024-05-20"));
        QCOMPARE(changed.count(), written ? 1 : 0);
        QCOMPARE(toastTexts(&host), toast.isEmpty() ? QStringList() : QStringList{toast});
        if (!written) // the popup marks the field's day again
            QCOMPARE(Find::child<MeetDate>(&field, QStringLiteral("dayPopup"))->markedDate(), QDate(2024, 5, 20));
    }

    // The day is picked again unchanged, so the only visible effect is the new form of the text.
    // The clock stands on 1 May so that 6 May lies ahead and no rule steps in.
    void slashedDateOpensOnThatDayAndIsWrittenWithDashes()
    {
        setNow(QDateTime(QDate(2024, 5, 1), QTime(8, 0)));
        QWidget host;
        Calendar field(&host, QDate(2024, 5, 1), Calendar::DateMode);
        field.setText(QStringLiteral("2024/05/06"));
        field.on_pushButton_clicked();
        QCOMPARE(Find::child<MeetDate>(&field, QStringLiteral("dayPopup"))->markedDate(), QDate(2024, 5, 6));
        QCOMPARE(Find::child<MeetDate>(&field, QStringLiteral("dayPopup"))->shownDate(), QDate(2024, 5, 6));
        QTest::mouseClick(cellFor(Find::child<MeetDate>(&field, QStringLiteral("dayPopup")), QDate(2024, 5, 6)), Qt::LeftButton);
        QCOMPARE(field.text(), QStringLiteral("2024-05-06"));
        QCOMPARE(field.date(), QDate(2024, 5, 6));
    }

    // An empty field starts from now + 30 min, and the sum can fall on the next day. Day and time
    // then have to move together.
    void emptyDateFieldOpensOnTheDefaultStart_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("marked");
        QTest::addColumn<QTime>("bookingTime");
        QTest::newRow("morning") << QDateTime(QDate(2024, 5, 6), QTime(10, 0)) << QDate(2024, 5, 6) << QTime(10, 30);
        // Half an hour after 23:45 is tomorrow: the popup offers tomorrow, not today at 00:15.
        QTest::newRow("late evening") << QDateTime(QDate(2024, 5, 6), QTime(23, 45)) << QDate(2024, 5, 7)
                                      << QTime(0, 15);
        // 23:59 + 30 min is 00:29, and here the day, the month and the year all change.
        QTest::newRow("new year's eve") << QDateTime(QDate(2024, 12, 31), QTime(23, 59)) << QDate(2025, 1, 1)
                                        << QTime(0, 29);
    }
    void emptyDateFieldOpensOnTheDefaultStart()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDate, marked);
        QFETCH(QTime, bookingTime);
        setNow(now);
        QWidget host;
        Calendar field(&host, now.date(), Calendar::DateMode);
        field.on_pushButton_clicked();
        QVERIFY(Find::child<MeetDate>(&field, QStringLiteral("dayPopup"))->isVisible());
        QCOMPARE(Find::child<MeetDate>(&field, QStringLiteral("dayPopup"))->markedDate(), marked);
        // Opening the popup also gives the field the booking time that belongs to the marked day.
        QCOMPARE(field.bookingTime(), bookingTime);
        field.hidePopups();
        QVERIFY(!Find::child<MeetDate>(&field, QStringLiteral("dayPopup"))->isVisible());
    }

    // A time needs at least 300 s from now on the booking date. Otherwise now + 30 min is written
    // in its place and a toast gives the reason. movedTo is an invalid date where the booking date
    // has to stay.
    void timeRules_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("bookingDate");
        QTest::addColumn<QTime>("picked");
        // The plain literals in the rows below fit this column because QTest stores a const char*
        // as a QString.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QDate>("movedTo");
        const QDate today(2024, 5, 6);
        // Exactly 300 s is still accepted, so the limit itself belongs to the allowed side.
        QTest::newRow("300 s ahead") << QDateTime(today, QTime(10, 0, 0)) << today << QTime(10, 5) << "10:05"
                                     << QString() << QDate();
        // From 10:00:01 to 10:05:00 is 299 s, one too few. The correction gives 10:30:01, which is
        // written as 10:30.
        QTest::newRow("299 s ahead") << QDateTime(today, QTime(10, 0, 1)) << today << QTime(10, 5) << "10:30"
                                     << TooClose << QDate();
        QTest::newRow("in the past") << QDateTime(today, QTime(10, 0)) << today << QTime(9, 0) << "10:30" << Earlier
                                     << QDate();
        QTest::newRow("another day, early") << QDateTime(today, QTime(10, 0)) << today.addDays(1) << QTime(0, 5)
                                            << "00:05" << QString() << QDate();
        // 23:45 + 30 min is 00:15 tomorrow: the booking moves to tomorrow instead of lying in the past.
        QTest::newRow("past, after 23:30") << QDateTime(today, QTime(23, 45)) << today << QTime(23, 40) << "00:15"
                                           << Earlier << today.addDays(1);
        // 23:47 lies 120 s ahead, so it is too close and not past, but the correction crosses
        // midnight in the same way.
        QTest::newRow("too close, after 23:30") << QDateTime(today, QTime(23, 45)) << today << QTime(23, 47)
                                                << "00:15" << TooClose << today.addDays(1);
        // 11:00 would do today, but the booking date is yesterday. The correction takes the day
        // from the clock too, so the booking moves to today.
        QTest::newRow("booking date passed") << QDateTime(today, QTime(10, 0)) << today.addDays(-1) << QTime(11, 0)
                                             << "10:30" << Earlier << today;
    }
    void timeRules()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDate, bookingDate);
        QFETCH(QTime, picked);
        QFETCH(QString, text);
        QFETCH(QString, toast);
        QFETCH(QDate, movedTo);
        setNow(now);
        QWidget host;
        Calendar field(&host, bookingDate, Calendar::TimeMode);
        QSignalSpy changed(&field, &Calendar::timeChanged);
        QSignalSpy moved(&field, &Calendar::bookingDateMoved);
        pickTime(field, picked);
        QCOMPARE(field.text(), text);
        QCOMPARE(toastTexts(&host), toast.isEmpty() ? QStringList() : QStringList{toast});
        // A corrected time is written without timeChanged(); the popup holds the corrected time.
        QCOMPARE(changed.count(), toast.isEmpty() ? 1 : 0);
        // The correction is what a booking form can read afterwards.
        QCOMPARE(field.timeAccepted(), toast.isEmpty());
        // Compared by hours and minutes only, so a second carried over from now, as in the 299 s
        // row, makes no difference. The C locale keeps the digits the same on every system.
        QCOMPARE(QLocale::c().toString(field.time(), QStringLiteral("hh:mm")), text);
        // The signal belongs to a real move: a correction within the same day must not send it.
        QCOMPARE(moved.count(), movedTo.isValid() ? 1 : 0);
        QCOMPARE(field.bookingDate(), movedTo.isValid() ? movedTo : bookingDate);
        if (movedTo.isValid())
            QCOMPARE(moved.first().first().toDate(), movedTo);
    }

    void wheelsWriteTheFieldText()
    {
        setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 0)));
        QWidget host;
        // The booking date is the day after the clock's, so no time set here can be past or too
        // close.
        Calendar field(&host, QDate(2024, 5, 7), Calendar::TimeMode);
        field.setText(QStringLiteral("14:20"));
        field.on_pushButton_clicked();
        MeetTime* popup = Find::child<MeetTime>(&field, QStringLiteral("timePopup"));
        // Rows count from 0, so a wheel's index is the hour or the minute itself.
        QCOMPARE(popup->hourWheel()->currentIndex(), 14);
        QCOMPARE(popup->minuteWheel()->currentIndex(), 20);
        // A press on the second row of the hour wheel turns it to 15 and writes it at once.
        // One notch down on the hour wheel turns it to 15 and writes it at once.
        QWheelEvent notch(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(popup->hourWheel(), &notch);
        // The text changes while the popup is still open; closing it is not needed for that.
        QCOMPARE(field.text(), QStringLiteral("15:20"));
        QCOMPARE(popup->time(), QTime(15, 20));
        // Without a time in the text the wheels start from now + 30 min.
        field.setText(QString());
        // With the text empty, the minute comes from the default start 10:30 and not from the 20
        // still on the wheel, so hour 8 gives 08:30.
        popup->hourChanged(8);
        QCOMPARE(field.text(), QStringLiteral("08:30"));
    }

    void releaseInTimePopupPicksAndCloses()
    {
        setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 0)));
        QWidget host;
        Calendar field(&host, QDate(2024, 5, 7), Calendar::TimeMode);
        QSignalSpy changed(&field, &Calendar::timeChanged);
        field.on_pushButton_clicked();
        QVERIFY(Find::child<MeetTime>(&field, QStringLiteral("timePopup"))->isVisible());
        Find::child<MeetTime>(&field, QStringLiteral("timePopup"))->setTime(QTime(16, 45));
        // Only a release is sent, without a press before it; that alone is enough to take the time
        // and close the popup.
        QTest::mouseRelease(Find::child<MeetTime>(&field, QStringLiteral("timePopup")), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(!Find::child<MeetTime>(&field, QStringLiteral("timePopup"))->isVisible());
        QCOMPARE(field.text(), QStringLiteral("16:45"));
        // The release both picks and closes, and the two together may report the time only once.
        QCOMPARE(changed.count(), 1);
    }

    void fieldDefaults()
    {
        setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 0)));
        QWidget host;
        Calendar date(&host, QDate(2024, 5, 6), Calendar::DateMode);
        Calendar time(&host, QDate(2024, 5, 6), Calendar::TimeMode);
        // Each mode builds only its own popup, so code that uses a field has to expect null for
        // the others.
        QVERIFY(Find::child<MeetDate>(&date, QStringLiteral("dayPopup")) && !date.monthPopup() && !Find::child<MeetTime>(&date, QStringLiteral("timePopup")));
        QVERIFY(!Find::child<MeetDate>(&date, QStringLiteral("dayPopup"))->isVisible());
        QCOMPARE(date.findChild<QLineEdit*>(QStringLiteral("lineEdit"))->placeholderText(), QStringLiteral("日期"));
        QCOMPARE(time.findChild<QLineEdit*>(QStringLiteral("lineEdit"))->placeholderText(), QStringLiteral("时间"));
        // The user cannot type into the field; its text comes from the popups or from setText().
        QVERIFY(date.findChild<QLineEdit*>(QStringLiteral("lineEdit"))->isReadOnly());
        // Without a text the time field answers with now + 30 min, while the date field gives the
        // plain clock time.
        QCOMPARE(time.time(), QTime(10, 30));
        QCOMPARE(date.time(), QTime(10, 0));
        QCOMPARE(time.date(), QDate(2024, 5, 6));
        // A picture missing from the resources raises no error and just gives a null pixmap, so it
        // is checked here.
        QVERIFY(!QPixmap(QStringLiteral(":/calendar.png")).isNull());
        QVERIFY(!QPixmap(QStringLiteral(":/clock.png")).isNull());
        QVERIFY(!QPixmap(QStringLiteral(":/icon-left.png")).isNull());
    }
};

// Creates the QApplication the widgets need and runs the slots. The moc output is included below
// because a class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TstCalendarPickers)
#include "tst_calendarpickers.moc"
