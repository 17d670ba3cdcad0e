// Buttons and popup lists: elided button texts with their tool tips, the one-time second label, the
// check-mark row and its group, the entry button, the popup list fills with their sizes and clicks, the
// check list and the colour list's fills.
#include "Tools/widgets/ButtonGroup.h"
#include "Tools/list/TSListWidget.h"
#include "Tools/list/TSListWidgetBean.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/ButtonWithIcon.h"
#include "Tools/widgets/CheckListWidget.h"
#include "Tools/widgets/ColorListWidget.h"
#include "Tools/widgets/ColorListWidgetItemDelegate.h"
#include "Tools/widgets/ItemString.h"
#include "Tools/widgets/LabelWithButton.h"
#include "Tools/widgets/QBkgLabel.h"
#include "Tools/widgets/TSButton.h"
#include "Tools/widgets/TSLabel.h"

#include "TestEnv.h"
#include "Find.h"

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {
// Resource path handed to the tests as the first icon; the label sizes checked below are fixed
// numbers and come from the calls, not from this string.
const QString kIcon = QStringLiteral(":/res/video/check.png");
// Mixed Chinese and Latin text, wider than a 120 pixel button and than a 114 pixel popup entry, so
// it forces shortening in both. It also serves as the full text that the tool tips must show.
const QString kLong = QStringLiteral("一个非常非常长的部门名称，远远超过按钮的宽度 and more words");

// Builds a bean whose button ids equal the positions in texts, counting from 0, so a reported id
// can be read as a row number. The bean becomes a child of parent and goes away with it; the tests
// pass a popup that lives on the stack.
TSListWidgetBean* makeBean(QObject* parent, const QStringList& texts, int width, int height)
{
    auto* bean = new TSListWidgetBean(parent);
    bean->setItemWidth(width);
    bean->setItemHeight(height);
    for (int i = 0; i < texts.size(); ++i)
        bean->addButton(new TSButton(i, texts.at(i), QString(), QString()));
    return bean;
}
}

// Qt Test runs the private slots as test functions, and a slot ending in _data supplies the rows
// for its namesake. Each test builds its own widgets as locals, so the tests share no state and
// can run alone or in another order.
class TstKitButtons : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once, before the first test function, so the environment is ready before
    // a widget is built.
    void initTestCase() { TestEnv::prepare(); }

    // --- ButtonWithIcon ---

    void elidesWithToolTip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("elide");
        // States whether the shown text must differ from the given one; the tool tip expectations
        // hang on the same flag.
        QTest::addColumn<bool>("cut");
        QTest::newRow("long, eliding") << kLong << true << true;
        QTest::newRow("short, eliding") << "通讯录" << true << false;
        // The text is as wide as in the first row, but without eliding it stays whole, and then
        // there is no tool tip either.
        QTest::newRow("long, unelided") << kLong << false << false;
    }
    void elidesWithToolTip()
    {
        QFETCH(QString, text);
        QFETCH(bool, elide);
        QFETCH(bool, cut);
        ButtonWithIcon button;
        // The width is in place before the text is set, and the shortened text is measured against
        // it further down.
        button.resize(120, 40);
        if (elide)
            button.setContentWide(kIcon, text);
        else
            button.setContentUnelided(kIcon, text);
        QLabel* label = button.textLabel();
        // Comparing the inequality with the flag checks both directions: a long text must change,
        // a short or unelided one must not.
        QCOMPARE(label->text() != text, cut);
        QCOMPARE(label->toolTip(), cut ? text : QString());
        // The label's style sheet carries a tool tip rule exactly when there is a tip to show.
        QCOMPARE(label->styleSheet().contains(QStringLiteral("QToolTip")), cut);
        // Checked only for shortened text, because the unelided row is meant to run past the
        // button's width.
        if (cut)
            QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= button.width());
        QCOMPARE(button.iconLabel()->size(), QSize(16, 16));
        // Plain text format keeps a name containing tags from being rendered as markup.
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    void secondLabelsCreatedOnce()
    {
        ButtonWithIcon button;
        button.resize(300, 40);
        button.setContent(kIcon, QStringLiteral("邮箱"), QStringLiteral(":/res/menuArrow.png"), QStringLiteral("未绑定"));
        // Kept to compare with the count after the second call; labels added again would raise it
        // above 5.
        const int items = button.layoutItemCount();
        QCOMPARE(items, 5);
        // The pointer is kept as well, since a label that was deleted and rebuilt would leave the
        // count unchanged but not the address.
        QBkgLabel* secondIcon = button.secondIconLabel();
        QCOMPARE(button.secondTextLabel()->text(), QStringLiteral("未绑定"));
        QCOMPARE(secondIcon->size(), QSize(16, 24));

        // An empty icon path leaves the first text, fills the second again, adds nothing.
        button.setContent(QString(), QStringLiteral("其他"), QStringLiteral(":/res/menuCheck.png"), QStringLiteral("a@b.c"));
        QCOMPARE(button.layoutItemCount(), items);
        QCOMPARE(button.secondIconLabel(), secondIcon);
        // The second call passed another first text, yet the old one stays, because the first text
        // is only taken together with an icon path.
        QCOMPARE(button.textLabel()->text(), QStringLiteral("邮箱"));
        QCOMPARE(button.secondTextLabel()->text(), QStringLiteral("a@b.c"));
        QCOMPARE(button.secondTextLabel()->textFormat(), Qt::PlainText);
    }

    void inactiveNavigationEntry()
    {
        ButtonWithIcon button;
        // The last argument decides both the enabled state and the style sheet. The icon is 32
        // pixels here, against 16 in the content setters above.
        button.setActive(kIcon, QStringLiteral("部门"), false);
        QVERIFY(!button.isEnabled());
        QVERIFY(button.styleSheet().contains(QStringLiteral("background-color:rgba(142, 152, 180, 0.15)")));
        QCOMPARE(button.iconLabel()->size(), QSize(32, 32));
        // The same button is switched back, so activating has to undo the disabled state and bring
        // in the rule for the checked look.
        button.setActive(kIcon, QStringLiteral("部门"), true);
        QVERIFY(button.isEnabled());
        QVERIFY(button.styleSheet().contains(QStringLiteral(":checked")));
    }

    void disabledTipFollowsHover()
    {
        // Declared before the button, so it is destroyed after it and the button's pointer to the
        // tip stays valid for the button's whole life.
        QWidget tip;
        ButtonWithIcon button;
        button.show();
        // The setter returns the button itself, which allows chained calls.
        QCOMPARE(button.setDisabledTip(&tip), &button);
        QEvent enter(QEvent::Enter);
        // sendEvent delivers at once and does not take ownership, so the event can stay on the
        // stack and be sent again below, and no real pointer movement is needed.
        QApplication::sendEvent(&button, &enter);
        QVERIFY(!tip.isVisible()); // enabled: no tip
        button.setEnabled(false);
        // A disabled widget drops mouse presses but still receives enter and leave events, which
        // is what makes a tip on a disabled button possible.
        QApplication::sendEvent(&button, &enter);
        QVERIFY(tip.isVisible());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&button, &leave);
        QVERIFY(!tip.isVisible());
    }

    void toolTipsShowMarkupAsText()
    {
        // Text without markup characters comes back unchanged, which is why other tests can
        // compare a tool tip directly with the original text.
        QCOMPARE(Utils::plainToolTip(QStringLiteral("张三")), QStringLiteral("张三"));
        const QString markup = QStringLiteral("<img src=x><b>boss</b>");
        const QString tip = Utils::plainToolTip(markup);
        QVERIFY(!tip.contains(QStringLiteral("<b>")));
        // Qt guesses whether a tool tip is rich text, so tags are escaped: <b> becomes &lt;b&gt;
        // and is read as characters. Only the escaped part is checked, leaving room for wrapping
        // markup around it.
        QVERIFY(tip.contains(QStringLiteral("&lt;b&gt;boss&lt;/b&gt;")));
    }

    // --- entry buttons and rows ---

    void entryButtonStyles()
    {
        TSButton plain(3, QStringLiteral("编辑"), QString(), QStringLiteral("title"));
        // Without a style of its own the button falls back to the default sheet; the next button
        // shows that a given style is used as it is, with nothing added.
        QCOMPARE(plain.styleSheet(), TSButton::defaultStyle());
        QCOMPARE(plain.id(), 3);
        QCOMPARE(plain.kind(), QStringLiteral("title"));
        QCOMPARE(plain.cursor().shape(), Qt::PointingHandCursor);
        TSButton own(4, QStringLiteral("删除"), QStringLiteral("color: red;"), QString());
        QCOMPARE(own.styleSheet(), QStringLiteral("color: red;"));
        QVERIFY(own.isClickable());
        // Changes the look and the clickable flag together; the popup lists rely on that flag to
        // keep greyed entries from being reported.
        own.setDisabledStyle();
        QVERIFY(!own.isClickable());
        QVERIFY(own.styleSheet().contains(QStringLiteral("rgba(142,152,180,1)")));
        QCOMPARE(own.setId(9)->id(), 9);
    }

    void checkRowToggles()
    {
        LabelWithButton row;
        QSignalSpy clicked(&row, &LabelWithButton::checkClicked);
        QVERIFY(!row.isChecked());
        // A right click must neither toggle the row nor emit the signal, so the count stays 0.
        QTest::mouseClick(&row, Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
        QVERIFY(!row.isChecked());
        QCOMPARE(clicked.count(), 0);
        QTest::mouseClick(&row, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QVERIFY(row.isChecked());
        QVERIFY(row.frameStyleSheet().contains(QStringLiteral("#36383e")));
        // The inner button covers part of the row, so a click on it has to toggle the row just
        // like a click on the row itself.
        QTest::mouseClick(Find::child<QPushButton>(&row, QStringLiteral("pushButton_text")), Qt::LeftButton);
        QVERIFY(!row.isChecked());
        // One click on the row and one on its inner button; the right click added nothing. The row
        // is now unchecked, which the hover check at the end depends on.
        QCOMPARE(clicked.count(), 2);

        row.setStyleSheet(QStringLiteral("color: blue;"));
        row.setData(7, QStringLiteral("麦克风"), QString(), QStringLiteral("mic"));
        // A null style passed to setData leaves the sheet set just before untouched, while the
        // non-null one in the next call replaces it.
        QCOMPARE(row.styleSheet(), QStringLiteral("color: blue;"));
        row.setData(7, QStringLiteral("麦克风"), QStringLiteral(""), QStringLiteral("mic"));
        QCOMPARE(row.styleSheet(), QString());
        QCOMPARE(row.id(), 7);
        QCOMPARE(row.data(), QStringLiteral("mic"));
        QCOMPARE(Find::child<QPushButton>(&row, QStringLiteral("pushButton_text"))->text(), QStringLiteral("麦克风"));

        // Hover only marks unchecked rows.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&row, &enter);
        // Hovering uses the same colour as the checked state, so this proves something only
        // because the row is unchecked at this point.
        QVERIFY(row.frameStyleSheet().contains(QStringLiteral("#36383e")));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&row, &leave);
        QVERIFY(row.frameStyleSheet().contains(QStringLiteral("transparent")));
    }

    void exclusiveGroup()
    {
        // Declared before the group, so the group is destroyed first and never outlives its
        // buttons.
        LabelWithButton a, b, c;
        ButtonGroup group;
        group.setExclusive(true);
        group.addButton(&a);
        QVERIFY(a.isChecked()); // none was added checked: the first gets checked
        // Checked before it is added, so the group has to settle two checked buttons: the newcomer
        // wins and the first one is cleared.
        b.setChecked(true);
        group.addButton(&b);
        QVERIFY(!a.isChecked() && b.isChecked());
        group.addButton(&c);
        // With b already checked, a newcomer that is unchecked stays so; the automatic check
        // applies only while nothing is checked.
        QVERIFY(!c.isChecked());
        QTest::mouseClick(&c, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QVERIFY(!a.isChecked() && !b.isChecked() && c.isChecked());

        LabelWithButton x, y;
        ButtonGroup loose;
        loose.addButton(&x);
        loose.addButton(&y);
        QTest::mouseClick(&y, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        // x was never clicked: it was checked on being added as the first button, which happens
        // without exclusive mode too. y was added unchecked, the click toggled it on, and x kept
        // its check.
        QVERIFY(x.isChecked() && y.isChecked());
    }

    void textRowReportsItself()
    {
        ItemString row(QStringLiteral("123 456 789"), 4);
        QSignalSpy clicked(&row, &ItemString::clickedString);
        // The click goes to the inner button, yet the signal must come from the row.
        QTest::mouseClick(row.button(), Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        // The signal carries the row as a QWidget pointer, so a receiver can tell which row was
        // clicked and then ask it for its index.
        QCOMPARE(clicked.first().first().value<QWidget*>(), &row);
        QCOMPARE(row.index(), 4);
        row.setChecked(true);
        QVERIFY(row.isChecked());
    }

    // --- popup lists ---

    void popupSizes_data()
    {
        QTest::addColumn<int>("fill");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("shadow");
        QTest::addColumn<QSize>("size");
        // The enum travels through the data table as a plain int and is cast back in the test, so
        // it needs no metatype registration.
        const int light = int(TSListWidget::Fill::Light);
        // Three entries of 36 give 108, plus 16 is 124; the shadow adds 20 each way, giving 134 by
        // 144. The next row is the same popup without the shadow.
        QTest::newRow("light, three with shadow") << light << 3 << 114 << 36 << true << QSize(134, 144);
        QTest::newRow("light, three") << light << 3 << 114 << 36 << false << QSize(114, 124);
        // A single entry takes just its own size, and even the shadow adds nothing.
        QTest::newRow("light, one entry") << light << 1 << 114 << 36 << true << QSize(114, 36);
        // Adds 16 each way: 114 + 16 = 130 and 2 * 48 + 16 = 112.
        QTest::newRow("fixed, meeting row") << int(TSListWidget::Fill::Fixed) << 2 << 114 << 48 << false << QSize(130, 112);
        QTest::newRow("fixed, group row") << int(TSListWidget::Fill::Fixed) << 4 << 96 << 38 << false << QSize(112, 168);
        QTest::newRow("dark, one") << int(TSListWidget::Fill::Dark) << 1 << 100 << 36 << false << QSize(108, 36);
        // Adds 8 to the width and 24 to the height, 2 * 36 + 24 = 96, whereas the single dark
        // entry above keeps its bare height of 36.
        QTest::newRow("dark, two") << int(TSListWidget::Fill::Dark) << 2 << 100 << 36 << false << QSize(108, 96);
        // Adds 8 to the width and 14 to the height: 3 * 40 + 14 = 134.
        QTest::newRow("titled") << int(TSListWidget::Fill::Titled) << 3 << 100 << 40 << false << QSize(108, 134);
        // Same additions as the titled fill, 2 * 30 + 14 = 74; the shadow flag is set here but
        // changes nothing.
        QTest::newRow("plain") << int(TSListWidget::Fill::Plain) << 2 << 90 << 30 << true << QSize(98, 74);
    }
    void popupSizes()
    {
        QFETCH(int, fill);
        QFETCH(int, count);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, shadow);
        QFETCH(QSize, size);
        QCOMPARE(TSListWidget::popupSize(TSListWidget::Fill(fill), count, width, height, shadow), size);
    }

    void lightBeanFixesSizesAndReports()
    {
        TSListWidget popup(nullptr, false);
        // Clears a popup that has not been filled yet; the fill afterwards must still work.
        popup.clear();
        TSListWidgetBean* bean = makeBean(&popup, {QStringLiteral("编辑"), QStringLiteral("取消会议")}, 114, 48);
        popup.setLightBean(bean);
        // Equal minimum and maximum pin the popup's size. The inner list gets the entries' bare
        // area, 114 by 2 * 48 = 96, and the remaining 16 each way surrounds it.
        QCOMPARE(popup.minimumSize(), QSize(130, 112));
        QCOMPARE(popup.maximumSize(), QSize(130, 112));
        QCOMPARE(popup.listWidget()->size(), QSize(114, 96));
        QCOMPARE(popup.listWidget()->count(), 2);
        QSignalSpy chosen(&popup, &TSListWidget::btn_click_signal);
        QTest::mouseClick(bean->buttons().at(1), Qt::LeftButton);
        QCOMPARE(chosen.count(), 1);
        // The signal carries the button's id; makeBean numbered the second entry 1.
        QCOMPARE(chosen.first().first().toInt(), 1);
    }

    void greyEntryIsNeverReported()
    {
        TSListWidget popup(nullptr, false);
        auto* bean = new TSListWidgetBean(&popup);
        bean->setItemWidth(96);
        bean->setItemHeight(38);
        auto* invite = new TSButton(0, QStringLiteral("一键邀请"), QString(), QString());
        auto* rename = new TSButton(1, QStringLiteral("重命名"), QString(), QString());
        // Greyed before the list is filled; the other entry is greyed only afterwards, so a check
        // made once while filling would not be enough.
        invite->setDisabledStyle();
        bean->addButton(invite);
        bean->addButton(rename);
        popup.setLightBean(bean);
        QSignalSpy chosen(&popup, &TSListWidget::btn_click_signal);
        QTest::mouseClick(invite, Qt::LeftButton);
        QCOMPARE(chosen.count(), 0);
        // Greyed out after the list was filled: still not reported.
        rename->setDisabledStyle();
        QTest::mouseClick(rename, Qt::LeftButton);
        QCOMPARE(chosen.count(), 0);
    }

    void longEntryShortenedWithToolTip()
    {
        TSListWidget popup(nullptr, true);
        TSListWidgetBean* bean = makeBean(&popup, {kLong, QStringLiteral("短")}, 114, 36);
        popup.setBean(bean);
        TSButton* entry = bean->buttons().first();
        QVERIFY(entry->text() != kLong);
        QCOMPARE(entry->toolTip(), kLong);
        // The text is fitted to 110 pixels, 4 less than the entry width of 114, and the full text
        // moves to the tool tip.
        QCOMPARE(entry->text(), Utils::elideText(kLong, 110));
        QCOMPARE(bean->buttons().at(1)->toolTip(), QString());
    }

    void threeEntriesWithShadow()
    {
        TSListWidget popup(nullptr, true);
        QVERIFY(popup.hasShadow());
        TSListWidgetBean* bean = makeBean(&popup, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 114, 36);
        popup.setBean(bean);
        // The height is 3 * 36 + 16 + 20 = 144, the same sum as in the size table, now measured on
        // a real popup.
        QCOMPARE(popup.size(), QSize(114 + 20, 144));
        // isHidden rather than isVisible, because the popup is not shown and its children would
        // count as not visible in any case.
        QVERIFY(!popup.listWidget()->isHidden());
        QCOMPARE(popup.listWidget()->count(), 3);
    }

    void oneEntryShowsSingleButton()
    {
        TSListWidget popup(nullptr, false);
        TSListWidgetBean* bean = new TSListWidgetBean(&popup);
        bean->setItemWidth(114);
        bean->setItemHeight(36);
        auto* end = new TSButton(5, QStringLiteral("结束会议"), QString(), QString(), &popup);
        bean->addButton(end);
        popup.setBean(bean);
        // With one entry the list gives way to the popup's own push button, which takes over the
        // entry's text.
        QVERIFY(popup.listWidget()->isHidden());
        QCOMPARE(Find::child<QPushButton>(&popup, QStringLiteral("pushButton"))->text(), QStringLiteral("结束会议"));
        QCOMPARE(popup.size(), QSize(114, 36));
        QSignalSpy chosen(&popup, &TSListWidget::btn_click_signal);
        QTest::mouseClick(Find::child<QPushButton>(&popup, QStringLiteral("pushButton")), Qt::LeftButton);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.first().first().toInt(), 5);
    }

    void rowsAddressedById()
    {
        TSListWidget popup(nullptr, false);
        TSListWidgetBean* bean = makeBean(&popup, {QStringLiteral("a"), QStringLiteral("b")}, 100, 36);
        popup.setLightBean(bean);
        // The popup has not been shown, so this answers for the row's own state and not for what
        // is on screen.
        QVERIFY(popup.isItemVisible(1));
        popup.setItemVisible(1, false);
        QVERIFY(!popup.isItemVisible(1));
        // An id that no entry has gives false instead of failing.
        QVERIFY(!popup.isItemVisible(9));
        popup.setText(0, QStringLiteral("x"));
        // Text and checked state are set through the popup by id but read from the bean's button:
        // both sides work on the same object.
        QCOMPARE(bean->buttons().first()->text(), QStringLiteral("x"));
        popup.setChecked(0, true);
        QVERIFY(bean->buttons().first()->isChecked());
        QSignalSpy hidden(&popup, &TSListWidget::hidden);
        popup.show();
        popup.hide();
        QCOMPARE(hidden.count(), 1);
    }

    void checkListRowsAndHeight()
    {
        CheckListWidget list;
        QCOMPARE(list.rowCount(), 0); // the form's sample rows are gone
        auto* bean = new TSListWidgetBean(&list);
        bean->addButton(new TSButton(1, QStringLiteral("选择麦克风"), QString(), QStringLiteral("title")));
        // The fourth argument picks the kind of row: title, line and button are special, and no
        // kind gives a check-mark row.
        bean->addButton(new TSButton(2, QStringLiteral("系统默认"), QString(), QString()));
        bean->addButton(new TSButton(3, kLong, QString(), QString()));
        bean->addButton(new TSButton(4, QString(), QString(), QStringLiteral("line")));
        bean->addButton(new TSButton(5, QStringLiteral("退出"), QString(), QStringLiteral("button")));
        list.setBean(bean);
        QCOMPARE(list.rowCount(), 5);
        QCOMPARE(list.height(), CheckListWidget::popupHeight(1, 3, 5));
        // The height is pinned twice: the widget must agree with the helper, and the written-out
        // sum of 184 catches a change that shifts both together.
        QCOMPARE(list.height(), 20 + 108 + 40 + 16);
        // Rows are looked up by id, not by position, so 1 is the title here.
        QVERIFY(qobject_cast<TSLabel*>(list.row(1)));
        QCOMPARE(qobject_cast<TSLabel*>(list.row(1))->textFormat(), Qt::PlainText);
        auto* shortened = qobject_cast<LabelWithButton*>(list.row(3));
        QVERIFY(shortened);
        QCOMPARE(shortened->toolTip(), kLong);
        // Nothing has checked this row explicitly; the first check-mark row is checked as a result
        // of the filling.
        QVERIFY(list.isChecked(2));
        list.setChecked(2, false);
        QVERIFY(!list.isChecked(2));
        list.setItemEnabled(5, false);
        QVERIFY(!list.row(5)->isEnabled());

        QSignalSpy chosen(&list, &CheckListWidget::btn_click_signal);
        QTest::mouseClick(Find::child<QPushButton>(qobject_cast<LabelWithButton*>(list.row(2)), QStringLiteral("pushButton_text")), Qt::LeftButton);
        // Enabled again first, since a disabled button ignores clicks and the second signal would
        // not come.
        list.setItemEnabled(5, true);
        QTest::mouseClick(qobject_cast<QPushButton*>(list.row(5)), Qt::LeftButton);
        QCOMPARE(chosen.count(), 2);
        QCOMPARE(chosen.at(0).first().toInt(), 2);
        QCOMPARE(chosen.at(1).first().toInt(), 5);
    }

    // --- colour list ---

    void colourListFills_data()
    {
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("hoverOff");
        QTest::addColumn<bool>("selectedOff");
        QTest::addColumn<QColor>("fill");
        // The test never sets this colour, so it is the delegate's own default, while the picked
        // colour is handed to the list below.
        const QColor hover(241, 245, 251);
        const QColor picked(10, 20, 30);
        const QColor none(Qt::white);
        QTest::newRow("hovered") << true << false << false << false << hover;
        QTest::newRow("hover fill off") << true << false << true << false << none;
        QTest::newRow("selected wins") << true << true << false << false << picked;
        // Switching the selected fill off does not leave the row blank: the hover fill shows
        // through because the row is hovered as well.
        QTest::newRow("selected fill off falls back to hover") << true << true << false << true << hover;
        QTest::newRow("idle") << false << false << false << false << none;
    }
    void colourListFills()
    {
        QFETCH(bool, hovered);
        QFETCH(bool, selected);
        QFETCH(bool, hoverOff);
        QFETCH(bool, selectedOff);
        QFETCH(QColor, fill);
        ColorListWidget list;
        QCOMPARE(list.selectionMode(), QAbstractItemView::NoSelection);
        list.setSelectedColor(QColor(10, 20, 30));
        // True switches the hover fill off, and the next call does the same for the selected fill.
        list.setDelegateOption(hoverOff);
        list.setSelectedOption(selectedOff);
        list.addItem(QStringLiteral("row"));
        QImage image(40, 20, QImage::Format_ARGB32);
        // White background, so a row for which the delegate fills nothing still reads as white at
        // the sampled pixel.
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        // The state flags are put together by hand, so hover and selection are tested without a
        // pointer or a visible list, even though the list itself forbids selection.
        option.state = QStyle::State_Enabled;
        if (hovered)
            option.state |= QStyle::State_MouseOver;
        if (selected)
            option.state |= QStyle::State_Selected;
        list.colorDelegate()->paint(&painter, option, list.model()->index(0, 0));
        painter.end();
        // Samples the centre of the 40 by 20 image, away from the edges.
        QCOMPARE(image.pixelColor(20, 10), fill);
        // The width follows the option's rectangle, while the height is the default of 50 and not
        // the rectangle's 20. An invalid index will do, so the hint does not depend on the item.
        QCOMPARE(list.colorDelegate()->sizeHint(option, QModelIndex()), QSize(40, 50));
        list.setItemHeight(64);
        QCOMPARE(list.colorDelegate()->sizeHint(option, QModelIndex()).height(), 64);
    }
};

// Supplies main with an application object, which widgets need before they are built. The moc
// include after it is required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TstKitButtons)
#include "tst_kitbuttons.moc"
