// The screen tour's checks on small windows built for them: each check catches a fault planted in a
// widget (a cut placeholder, a button text without padding, a blank web area, a window larger than the
// screen, a pop-up over digits, fields that start at different x) and lets the clean form of it pass.
#include "ScreenChecks.h"
#include "TestEnv.h"
#include "platform/bridge/QWebWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTextEdit>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

namespace {
// A window with what `plant` puts into it, shown at the screen's top left.
using Plant = std::function<void(QWidget* window)>;
using Check = std::function<QStringList(const QWidget* window)>;

// At 46 characters this is wider than the 120 px fields of the cut cases and narrower than the 560
// px field of the fitting one, so one text serves both outcomes.
const QString kLong = QStringLiteral("Enter the verification code sent to your phone");

// The separator decides how the text is laid out: 12 times with a line feed gives 12 lines, while
// 4 times with a space gives one paragraph of 187 characters that has to wrap. No separator
// follows the last copy.
QString repeated(int times, QChar between)
{
    QStringList lines;
    for (int i = 0; i < times; ++i)
        lines << kLong;
    return lines.join(between);
}

// The parent owns the field, so the returned pointer is only for further changes within the case.
// QLineEdit draws the placeholder only while its text is empty, which is why each case fills one
// of the two and leaves the other empty.
QLineEdit* lineEdit(QWidget* parent, const QRect& at, const QString& text, const QString& placeholder)
{
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(at);
    edit->setText(text);
    edit->setPlaceholderText(placeholder);
    return edit;
}

// The width QLineEdit draws its text in: its contents less its 2 px margins.
int textAreaOf(const QLineEdit* edit)
{
    QStyleOptionFrame panel;
    panel.initFrom(edit);
    panel.rect = edit->rect();
    // initFrom fills only the general widget state, so the frame width has to be set here for the
    // style to subtract it from the contents.
    panel.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, edit);
    return edit->style()->subElementRect(QStyle::SE_LineEditContents, &panel, edit).width() - 4;
}

// The default text matches that of textWidth(), so a case can write textWidth() + 2 and know
// exactly how many pixels are left around the text. A case that passes another text must measure
// that same text.
QPushButton* button(QWidget* parent, const QString& sheet, int width, const QString& text = QStringLiteral("Open folder"))
{
    auto* b = new QPushButton(text, parent);
    b->setStyleSheet(sheet);
    b->setGeometry(10, 10, width, 32);
    return b;
}

// The width of `text` in a button's font, so that boxes are sized to the text whatever the fonts are.
int textWidth(const QString& text = QStringLiteral("Open folder"))
{
    QPushButton probe;
    probe.setStyleSheet(QStringLiteral("font-size: 14px;"));
    // A style sheet's font reaches the widget when it is polished, which otherwise happens on
    // showing. Without this call the metrics would be those of the application's font and not of
    // the 14px one that the button sheets set.
    probe.ensurePolished();
    return probe.fontMetrics().horizontalAdvance(text);
}

// A combo box that draws its long text elided at the right to its field widened by `overrun` px.
QComboBox* elidedCombo(QWidget* parent, int overrun)
{
    auto* combo = new QComboBox(parent);
    combo->addItem(kLong);
    combo->setGeometry(10, 10, 200, 30);
    // The window's sheet sets the font, and the combo box is not shown yet, so it is polished
    // first; otherwise the text would be elided with the metrics of another font.
    combo->ensurePolished();
    QStyleOptionComboBox option;
    option.initFrom(combo);
    const int field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
    // The item keeps the full text and only the property holds the elided one. With an overrun of
    // 0 the result is no wider than the field; with 40 and a field of 170 px it may take up to 210
    // px.
    combo->setProperty("shownText", combo->fontMetrics().elidedText(kLong, Qt::ElideRight, field + overrun));
    return combo;
}

QLabel* label(QWidget* parent, const QRect& at, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(at);
    return l;
}

// A plain QFrame draws nothing by itself, so without the sheet whatever lies below stays visible.
// The QFrame selector also matches QLabel, a subclass, so labels put into an opaque frame get the
// white background too.
QFrame* frame(QWidget* parent, const QRect& at, bool opaque)
{
    auto* f = new QFrame(parent);
    f->setGeometry(at);
    if (opaque)
        f->setStyleSheet(QStringLiteral("QFrame { background: white; }"));
    return f;
}

// A QPixmap needs a running GUI application, so the picture is made inside the cases and not as a
// constant beside the text above.
QPixmap picture()
{
    QPixmap p(60, 60);
    p.fill(Qt::darkCyan);
    return p;
}
} // namespace

// QTest stores the columns as QVariant, which needs both types declared. The macro specialises a
// Qt template and must stand outside the unnamed namespace. The two function signatures must stay
// different, or the declarations would define the same specialisation twice.
Q_DECLARE_METATYPE(Plant)
Q_DECLARE_METATYPE(Check)

class TstTourChecks : public QObject
{
    Q_OBJECT

    static void addCase(const char* name, const Check& check, const Plant& plant, bool fault)
    {
        // The values are streamed in the order in which checks_data() adds its columns; QTest
        // asserts on a type that does not match. The plant is only stored here and runs later, in
        // checks(), with a window of its own.
        QTest::newRow(name) << check << plant << fault;
    }

private slots:
    void initTestCase() { TestEnv::prepare(); }

    // QTest pairs this with checks() by name and runs it first. The faulty and clean rows are kept
    // close in shape, so that a check that always or never reports something fails one of them.
    void checks_data()
    {
        QTest::addColumn<Check>("check");
        QTest::addColumn<Plant>("plant");
        QTest::addColumn<bool>("fault");
        const Check fields = ScreenChecks::cutFields;
        const Check buttons = ScreenChecks::tightButtons;
        const Check web = ScreenChecks::blankWebAreas;
        const Check crossing = ScreenChecks::crossingTexts;
        const Check aligned = ScreenChecks::misalignedFields;
        // The lambda gives the call the one-argument shape that Check asks for.
        const Check screen = [](const QWidget* w) { return ScreenChecks::offScreen(w); };

        // Line edits, combo boxes and text areas.
        addCase("placeholder cut", fields, [](QWidget* w) { lineEdit(w, {10, 10, 120, 30}, QString(), kLong); }, true);
        addCase("placeholder fits", fields, [](QWidget* w) { lineEdit(w, {10, 10, 560, 30}, QString(), kLong); }, false);
        addCase("placeholder a pixel wider than its area", fields, [](QWidget* w) {
            // Its rounded advance is within a pixel of the area, but QLineEdit elides it by its exact width.
            QLineEdit* edit = lineEdit(w, {10, 10, 60, 30}, QString(), QStringLiteral("Enter name or 3+ digits"));
            edit->ensurePolished();
            // The loop below grows the field until its text area reaches this width. If the
            // advance is 160 px, it stops at an area of 159, one pixel short of the text. The
            // bound of 400 ends the loop should the style never give that much room.
            const int wanted = edit->fontMetrics().horizontalAdvance(edit->placeholderText()) - 1;
            for (int width = 40; width < 400 && textAreaOf(edit) < wanted; ++width)
                edit->resize(width, 30);
        }, true);
        addCase("text cut", fields, [](QWidget* w) { lineEdit(w, {10, 10, 120, 30}, kLong, QString())->setReadOnly(true); }, true);
        addCase("placeholder cut by a clear button", fields, [](QWidget* w) {
            QLineEdit* edit = lineEdit(w, {10, 10, 10, 30}, QString(), QStringLiteral("Search"));
            // The action added next takes its room out of this same width. If the text measures 44
            // px, the field is 60 px wide and has at most 12 px left after the text margins,
            // before frame and icon.
            edit->resize(edit->fontMetrics().horizontalAdvance(QStringLiteral("Search")) + 16, 30);
            edit->addAction(QIcon(picture()), QLineEdit::TrailingPosition);
        }, true);
        // The first item added to an empty combo box becomes the current one, so its text is shown
        // without setting an index.
        addCase("combo box text cut", fields, [](QWidget* w) {
            auto* combo = new QComboBox(w);
            combo->addItem(kLong);
            combo->setGeometry(10, 10, 120, 30);
        }, true);
        addCase("combo box text fits", fields, [](QWidget* w) {
            auto* combo = new QComboBox(w);
            combo->addItem(QStringLiteral("English"));
            combo->setGeometry(10, 10, 200, 30);
        }, false);
        // A field that draws its own text elided: what it draws is checked, its "…" included.
        addCase("combo box text elided to its field", fields, [](QWidget* w) { elidedCombo(w, 0); }, false);
        addCase("combo box text elided past its field", fields, [](QWidget* w) { elidedCombo(w, 40); }, true);
        // The full text would not fit here; the row passes because the 15 characters in the
        // property are measured in its place. The next row has 24 characters in a narrower field
        // and must be reported.
        addCase("line edit text elided to its area", fields, [](QWidget* w) {
            lineEdit(w, {10, 10, 200, 30}, kLong, QString())->setProperty("shownText", QStringLiteral("Enter the…phone"));
        }, false);
        addCase("line edit text elided past its area", fields, [](QWidget* w) {
            lineEdit(w, {10, 10, 120, 30}, kLong, QString())->setProperty("shownText", QStringLiteral("Enter the verifica…phone"));
        }, true);
        // Twelve lines of a 14px font need at least 168 px and the area is 60 px high. With the
        // bar switched off nothing shows that more text follows. The next row differs only in
        // keeping the default policy, which brings the bar up when needed.
        addCase("text area without its scroll bar", fields, [](QWidget* w) {
            auto* area = new QTextEdit(w);
            area->setGeometry(10, 10, 200, 60);
            area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            area->setPlainText(repeated(12, QLatin1Char('\n')));
        }, true);
        addCase("text area that scrolls", fields, [](QWidget* w) {
            auto* area = new QTextEdit(w);
            area->setGeometry(10, 10, 200, 60);
            area->setPlainText(repeated(12, QLatin1Char('\n')));
        }, false);
        // A placeholder is not part of the document, so it gives the area no scroll range: what
        // does not fit is cut even with the default scroll bar policy.
        addCase("text area placeholder cut", fields, [](QWidget* w) {
            auto* area = new QTextEdit(w);
            area->setGeometry(10, 10, 120, 30);
            area->setPlaceholderText(repeated(4, QLatin1Char(' ')));
        }, true);

        // Button texts and their box.
        const QString box = QStringLiteral("QPushButton { font-size: 14px; border: 1px solid #c0c4cc; border-radius: 4px; background: white; padding: 0; %1 }");
        // The 2 extra pixels are used up by the 1 px border on each side, so the gap to the text
        // is 0. The template is captured by copy because the plant runs after this function has
        // returned.
        addCase("bordered text without padding", buttons, [box](QWidget* w) { button(w, box.arg(QString()), textWidth() + 2); }, true);
        addCase("filled text without padding", buttons, [](QWidget* w) {
            button(w, QStringLiteral("QPushButton { font-size: 14px; border: none; background: #0894f7; color: white; padding: 0; }"), textWidth() + 2);
        }, true);
        // There are 38 px to spare inside the border, but left alignment puts all of them on the
        // right. A check that only compared the widths would miss this.
        addCase("left-aligned text at the border", buttons, [box](QWidget* w) { button(w, box.arg(QStringLiteral("text-align: left;")), textWidth() + 40); }, true);
        // Of the 24 px, 2 go to the border and the other 22 are split by centring, which leaves
        // about 11 px on each side.
        addCase("bordered text with padding", buttons, [box](QWidget* w) { button(w, box.arg(QString()), textWidth() + 24); }, false);
        addCase("box of the window's own colour", buttons, [](QWidget* w) {
            w->setStyleSheet(w->styleSheet() + QStringLiteral("QWidget { background: white; }"));
            button(w, QStringLiteral("QPushButton { font-size: 14px; border: none; background: white; padding: 0; }"), textWidth());
        }, false);
        // The button is exactly as wide as its text, with no gap at all, and still has to pass:
        // without border or fill there is no edge for the letters to touch.
        addCase("link whose letters reach its edges", buttons, [](QWidget* w) {
            button(w, QStringLiteral("QPushButton { font-size: 14px; border: none; background: transparent; color: #0894f7; padding: 0; }"),
                   textWidth(QStringLiteral("Delete")), QStringLiteral("Delete"));
        }, false);
        addCase("link without a box", buttons, [](QWidget* w) {
            button(w, QStringLiteral("QPushButton { font-size: 14px; border: none; background: transparent; color: #0894f7; padding: 0; }"), textWidth());
        }, false);

        // Web areas.
        addCase("page that stays blank", web, [](QWidget* w) {
            auto* area = new QWebWidget(w, true, false); // no browser view: nothing is ever drawn
            area->setGeometry(0, 0, 300, 200);
            area->setUrl(QStringLiteral("https://127.0.0.1/pc/iot/index"));
        }, true);
        addCase("page that draws", web, [](QWidget* w) {
            auto* area = new QWebWidget(w, true, false);
            area->setGeometry(0, 0, 300, 200);
            area->setUrl(QStringLiteral("https://127.0.0.1/pc/iot/index"));
            // The label is a child of the area and plays the part of page content; the rest of the
            // row equals the blank one.
            label(area, {20, 20, 200, 30}, QStringLiteral("Personal plan"));
        }, false);
        // No address is set, so an empty area is the expected state and must not be reported.
        addCase("web area without a page", web, [](QWidget* w) { (new QWebWidget(w, true, false))->setGeometry(0, 0, 300, 200); }, false);

        // Texts over texts and pictures of other parents.
        addCase("pop-up over digits", crossing, [](QWidget* w) {
            // In window coordinates the digits cover x 10 to 310 and y 10 to 50. The pop-up,
            // created later and so drawn on top, covers x 40 to 240 from y 20 down, which hides
            // only part of the row.
            label(frame(w, {10, 10, 300, 40}, false), {0, 0, 300, 40}, QStringLiteral("9123 4567"));
            label(frame(w, {40, 20, 200, 60}, true), {0, 0, 200, 40}, QStringLiteral("Copied"));
        }, true);
        // QLabel centres the 60 px picture vertically in its 80 px, so it spans y 20 to 80 of the
        // window. The caption's label spans y 40 to 70 at the same left edge, and its frame is
        // transparent, so the text lies on the picture.
        addCase("caption over a picture", crossing, [](QWidget* w) {
            QLabel* art = label(frame(w, {10, 10, 80, 80}, false), {0, 0, 80, 80}, QString());
            art->setPixmap(picture());
            label(frame(w, {10, 40, 200, 30}, false), {0, 0, 200, 30}, QStringLiteral("Scan to join"));
        }, true);
        // The opaque panel hides the row from edge to edge, so no piece of the digits is left
        // beside it. Its own text starts at y 60, below the row's end at y 50.
        addCase("panel over a whole row", crossing, [](QWidget* w) {
            label(frame(w, {10, 10, 300, 40}, false), {0, 0, 300, 40}, QStringLiteral("9123 4567"));
            label(frame(w, {0, 0, 360, 120}, true), {20, 60, 200, 40}, QStringLiteral("Details"));
        }, false);
        addCase("texts side by side", crossing, [](QWidget* w) {
            label(frame(w, {10, 10, 150, 40}, false), {0, 0, 150, 40}, QStringLiteral("Number"));
            label(frame(w, {170, 10, 150, 40}, false), {0, 0, 150, 40}, QStringLiteral("9123 4567"));
        }, false);

        // The left edges of a form's fields.
        addCase("fields at different x", aligned, [](QWidget* w) {
            lineEdit(w, {148, 20, 240, 36}, QString(), QStringLiteral("Phone"));
            lineEdit(w, {97, 76, 240, 36}, QString(), QStringLiteral("Code"));
        }, true);
        // The widths differ on purpose: only the left edges have to agree.
        addCase("fields at one x", aligned, [](QWidget* w) {
            lineEdit(w, {97, 20, 240, 36}, QString(), QStringLiteral("Phone"));
            lineEdit(w, {97, 76, 160, 36}, QString(), QStringLiteral("Code"));
        }, false);
        // Child positions are relative to the frame, so the upper field really starts at 97 + 44 =
        // 141. The row passes because the frame around prefix and field starts at 97, like the
        // field below.
        addCase("field in a frame with its prefix", aligned, [](QWidget* w) {
            QFrame* row = frame(w, {97, 20, 240, 36}, false);
            label(row, {0, 0, 40, 36}, QStringLiteral("+86"));
            lineEdit(row, {44, 0, 196, 36}, QString(), QStringLiteral("Phone"));
            lineEdit(w, {97, 76, 240, 36}, QString(), QStringLiteral("Code"));
        }, false);
        // The field starts at 118 and the area at 25, but the label in front of the field starts
        // at 25 as well, so the two rows share their left edge.
        addCase("full-width area over a labelled field", aligned, [](QWidget* w) {
            (new QTextEdit(w))->setGeometry(25, 20, 500, 60);
            label(w, {25, 96, 90, 36}, QStringLiteral("Password:"));
            lineEdit(w, {118, 96, 240, 36}, QString(), QString());
        }, false);
        addCase("full-width area over a field after its check box", aligned, [](QWidget* w) {
            (new QTextEdit(w))->setGeometry(25, 20, 500, 60);
            (new QCheckBox(QStringLiteral("Guest password"), w))->setGeometry(25, 96, 140, 36);
            lineEdit(w, {173, 96, 200, 36}, QString(), QString());
        }, false);
        // Both check boxes start at 10, yet the fields after them start at 104 and 154. Equal row
        // starts excuse a field against a full-width area, but not two such fields against each
        // other.
        addCase("fields after check boxes at different x", aligned, [](QWidget* w) {
            (new QCheckBox(QStringLiteral("Password"), w))->setGeometry(10, 20, 90, 36);
            lineEdit(w, {104, 20, 240, 36}, QString(), QString());
            (new QCheckBox(QStringLiteral("Guest password"), w))->setGeometry(10, 76, 140, 36);
            lineEdit(w, {154, 76, 240, 36}, QString(), QString());
        }, true);
        addCase("labelled fields at different x", aligned, [](QWidget* w) {
            label(w, {10, 20, 50, 36}, QStringLiteral("ID:"));
            lineEdit(w, {64, 20, 240, 36}, QString(), QString());
            label(w, {10, 76, 76, 36}, QStringLiteral("Password:"));
            lineEdit(w, {88, 76, 240, 36}, QString(), QString());
        }, true);
        // The x ranges 10 to 160 and 300 to 540 do not meet, so the different starts belong to
        // separate columns.
        addCase("two columns", aligned, [](QWidget* w) {
            lineEdit(w, {10, 20, 150, 36}, QString(), QStringLiteral("Search"));
            lineEdit(w, {300, 76, 240, 36}, QString(), QStringLiteral("Topic"));
        }, false);

        // The window on the screen.
        addCase("window larger than the screen", screen, [](QWidget* w) {
            // The window stays at the top left of the available area, so the excess of 60 and 100
            // px runs out at the right and at the bottom.
            const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size();
            w->resize(area.width() + 60, area.height() + 100);
        }, true);
        addCase("window across the right edge", screen, [](QWidget* w) {
            const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
            // This overrides the position set in checks(). On an area 1920 px wide starting at 0,
            // right() is 1919 and the window moves to x 1819, so 101 of its 600 px remain on the
            // screen.
            w->move(area.right() - 100, area.top());
        }, true);
        addCase("window on the screen", screen, [](QWidget*) {}, false);
    }

    // Runs once per row on a fresh window, so no row sees the widgets of another. A row with a
    // fault passes on any finding, whatever its wording; a clean row must yield none.
    void checks()
    {
        QFETCH(Check, check);
        QFETCH(Plant, plant);
        QFETCH(bool, fault);
        // QVERIFY returns from the function on failure, so the owner on the stack is what deletes
        // the window and its children on every path.
        auto window = std::make_unique<QWidget>();
        // The sheet must be set before the plant runs, since several plants measure text in the
        // font they inherit from it. Size and position come first too, so that a plant can change
        // them.
        window->setStyleSheet(QStringLiteral("font-size: 14px;"));
        window->resize(600, 400);
        window->move(QGuiApplication::primaryScreen()->availableGeometry().topLeft());
        plant(window.get());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Handles events still queued after exposure, such as layout and repaint requests, so that
        // the check looks at a settled window.
        QApplication::processEvents();
        const QStringList found = check(window.get());
        for (const QString& f : found)
            qInfo().noquote() << f;
        if (fault)
            QVERIFY2(!found.isEmpty(), "the planted fault was not found");
        else
            QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }
};

// Creates the QApplication that the widgets need and runs the slots. The moc include that follows
// is required because the class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TstTourChecks)
#include "tst_tourchecks.moc"
