// The notice window: window kind and fixed size, translated title, a text box that shows the announcement
// literally and cannot be selected, edited or given a context menu, scrolling of long texts, refilling.
#include "Main/NoticeWindow.h"
#include "translation/translateText.h"

#include "TestEnv.h"
#include "Find.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QScrollBar>
#include <QTextEdit>

namespace {
QString longText()
{
    QStringList lines;
    for (int i = 0; i < 80; ++i)
        lines << QStringLiteral("第%1行：系统将于今晚维护，请提前保存会议资料。").arg(i);
    return lines.join('\n');
}
}

class TstNoticeWindow : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { translateLanguage = QStringLiteral("cn"); }

    void windowLooks_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::newRow("chinese") << "cn" << QStringLiteral("公告详情");
        QTest::newRow("english") << "en" << QStringLiteral("Notice");
    }
    void windowLooks()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        translateLanguage = language;
        QWidget owner;
        NoticeWindow window(&owner);
        QCOMPARE(window.windowTitle(), title);
        // Qt adds the title hint to any framed window; no minimise or maximise buttons, a frame.
        QCOMPARE(window.windowFlags() & ~Qt::WindowTitleHint,
                 Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        QVERIFY(!(window.windowFlags() & Qt::FramelessWindowHint));
        QVERIFY(window.isWindow());
        QCOMPARE(window.kindCode(), 3);
        QVERIFY(!window.windowIcon().isNull());
        QCOMPARE(window.minimumSize(), QSize(400, 395));
        QCOMPARE(window.maximumSize(), QSize(400, 395));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.resize(700, 600);
        QCOMPARE(window.size(), QSize(400, 395));
        QTextEdit* box = Find::child<QTextEdit>(&window, QStringLiteral("textEdit"));
        QCOMPARE(box->contextMenuPolicy(), Qt::NoContextMenu);
        QCOMPARE(box->textInteractionFlags(), Qt::NoTextInteraction);
        QCOMPARE(box->viewport()->cursor().shape(), Qt::ArrowCursor);
        // The box sits inside the white panel with its margins.
        QCOMPARE(box->geometry(), QRect(24, 16, 400 - 48, 395 - 48));
    }

    void textShownLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("markup") << QStringLiteral("<b>升级</b> <a href=\"http://x\">点此</a> &amp; <img src=x>");
        QTest::newRow("line breaks") << QStringLiteral("第一行\n第二行\n\n第四行");
        QTest::newRow("html-looking with breaks") << QStringLiteral("<p>一</p>\n<script>alert(1)</script>");
    }
    void textShownLiterally()
    {
        QFETCH(QString, text);
        NoticeWindow window;
        window.setNoticeText(text);
        QTextEdit* box = Find::child<QTextEdit>(&window, QStringLiteral("textEdit"));
        QCOMPARE(box->toPlainText(), text);
        QCOMPARE(box->document()->blockCount(), text.count('\n') + 1);
        // Nothing was taken as a link, picture or bold run.
        QVERIFY(!box->toHtml().contains(QStringLiteral("<a ")));
        QVERIFY(!box->toHtml().contains(QStringLiteral("<img")));
        QVERIFY(!box->toHtml().contains(QStringLiteral("font-weight:600")));
    }

    void cannotSelectOrEdit()
    {
        NoticeWindow window;
        window.setNoticeText(QStringLiteral("会议室将于周五停用"));
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTextEdit* box = Find::child<QTextEdit>(&window, QStringLiteral("textEdit"));
        QWidget* view = box->viewport();
        // With focus, a text box would take the keys below.
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        QApplication::clipboard()->setText(QStringLiteral("before"));

        // Mouse: a drag across the text and a double click select nothing.
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 14));
        QTest::mouseMove(view, QPoint(200, 14));
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(200, 14));
        QVERIFY(!box->textCursor().hasSelection());
        QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(40, 14));
        QVERIFY(!box->textCursor().hasSelection());

        // Keyboard: select all, shift-arrows, copy, typing and deleting change nothing.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(box, Qt::Key_End, Qt::ShiftModifier);
        QVERIFY(!box->textCursor().hasSelection());
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
        QTest::keyClicks(box, QStringLiteral("xyz"));
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Delete);
        QCOMPARE(box->toPlainText(), QStringLiteral("会议室将于周五停用"));
    }

    void noContextMenu()
    {
        NoticeWindow window;
        window.setNoticeText(QStringLiteral("会议室将于周五停用"));
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTextEdit* box = Find::child<QTextEdit>(&window, QStringLiteral("textEdit"));
        QWidget* view = box->viewport();
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());

        // A right click, and the context-menu key, open no menu. Should one open (even modally), the timer
        // notes it and closes it so that the test goes on.
        bool menuOpened = false;
        QTimer closer;
        closer.setInterval(20);
        connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                menuOpened = true;
                popup->close();
            }
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (qobject_cast<QMenu*>(w) && w->isVisible()) {
                    menuOpened = true;
                    w->close();
                }
            }
        });
        closer.start();
        QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, QPoint(20, 14));
        QContextMenuEvent byMouse(QContextMenuEvent::Mouse, QPoint(20, 14), view->mapToGlobal(QPoint(20, 14)));
        QApplication::sendEvent(view, &byMouse);
        QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(box, &byKey);
        QTest::qWait(60);
        QVERIFY(!menuOpened);
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(box->toPlainText(), QStringLiteral("会议室将于周五停用"));
    }

    void longTextScrollsWithNarrowBar()
    {
        NoticeWindow window;
        window.setNoticeText(longText());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QScrollBar* bar = Find::child<QTextEdit>(&window, QStringLiteral("textEdit"))->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->width(), 6);
        QVERIFY(!Find::child<QTextEdit>(&window, QStringLiteral("textEdit"))->horizontalScrollBar()->isVisible());
        // The wheel scrolls it even though the text cannot be selected.
        QWheelEvent wheel(QPointF(50, 50), Find::child<QTextEdit>(&window, QStringLiteral("textEdit"))->viewport()->mapToGlobal(QPoint(50, 50)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Find::child<QTextEdit>(&window, QStringLiteral("textEdit"))->viewport(), &wheel);
        QVERIFY(bar->value() > 0);

        // A short text needs no scrolling.
        window.setNoticeText(QStringLiteral("短公告"));
        QTRY_COMPARE(bar->maximum(), 0);
    }

    // As the meeting page uses it: one window while open, refilled on every click; a new one after closing.
    void refilledWhileOpenGoneWhenClosed()
    {
        QWidget mainWindow;
        QPointer<NoticeWindow> window = new NoticeWindow(&mainWindow);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setNoticeText(QStringLiteral("第一条"));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->setNoticeText(QStringLiteral("第二条\n补充"));
        window->raise();
        window->show();
        QCOMPARE(Find::child<QTextEdit>(window, QStringLiteral("textEdit"))->toPlainText(), QStringLiteral("第二条\n补充"));
        QCOMPARE(mainWindow.findChildren<NoticeWindow*>().size(), 1);
        QVERIFY(window->close());
        QTRY_VERIFY(!window);
        QCOMPARE(mainWindow.findChildren<NoticeWindow*>().size(), 0);
    }
};

int main(int argc, char** argv)
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    TstNoticeWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_noticewindow.moc"
