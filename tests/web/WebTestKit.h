/*
 * Gives the web page tests blocking calls over an asynchronous page. Scripts go through eval,
 * which runs the event loop until the answer comes; centreOf uses it to find the point that click
 * and drag then send to the view's input widget. The menu helpers look at the application's
 * top-level widgets, and the process helpers read /proc, so they work on Linux only. Nothing is
 * kept between calls.
 */
#pragma once

#include "TestWaits.h"

#include <QApplication>
#include <QDir>
#include <QMap>
#include <QMenu>
#include <QMouseEvent>
#include <QPoint>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

// Small helpers of the web page tests: evaluate a script in a page and wait for its value, find an
// element's centre, click it with QTest, see the context menu, count the web engine's child processes.
struct WebTestKit
{
    // A script that does not answer within the timeout gives an invalid QVariant, the same as a
    // script without a value.
    static QVariant eval(QWebEnginePage* page, const QString& code, int timeoutMs = 5000)
    {
        struct Result {
            bool done = false;
            QVariant value;
        };
        // Shared with the callback, which may still run after the timeout; a local variable would
        // be gone by then.
        auto result = std::make_shared<Result>();
        page->runJavaScript(code, [result](const QVariant& value) {
            result->value = value;
            result->done = true;
        });
        QTest::qWaitFor([&result] { return result->done; }, timeoutMs);
        return result->value;
    }

    // The point is in CSS pixels of the page's visible area, which match widget coordinates at
    // zoom factor 1. If no element has the id, the script throws, eval returns no list and the
    // result is (-1, -1).
    static QPoint centreOf(QWebEnginePage* page, const QString& id)
    {
        const QVariantList xy = eval(page, QStringLiteral("(function () { var r = document.getElementById('%1')"
                                                          ".getBoundingClientRect(); return [r.left + r.width / 2, "
                                                          "r.top + r.height / 2]; })()")
                                               .arg(id))
                                    .toList();
        return xy.size() == 2 ? QPoint(int(xy.at(0).toDouble()), int(xy.at(1).toDouble())) : QPoint(-1, -1);
    }

    // The widget that takes the view's input.
    static QWidget* input(QWebEngineView* view) { return view->focusProxy() ? view->focusProxy() : view; }

    static void click(QWebEngineView* view, const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseMove(input(view), at);
        QTest::mouseClick(input(view), button, Qt::NoModifier, at);
    }

    // Drags the element `id` by `dx` pixels with the mouse, in small moves, as a user would.
    static void drag(QWebEngineView* view, const QString& id, int dx)
    {
        QWidget* target = input(view);
        const QPoint from = centreOf(view->page(), id);
        QTest::mouseMove(target, from);
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, from);
        const int steps = 8;
        for (int i = 1; i <= steps; ++i) {
            // Multiplying before dividing makes the last step land on dx exactly: for 100 the
            // moves go 12, 25, 37 up to 100, while 8 steps of 100 / 8 would stop at 96.
            const QPoint at = from + QPoint(dx * i / steps, 0);
            // Built by hand so that the move reports the left button as held, which a page needs
            // to see a drag and not a hover.
            QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &move);
            QTest::qWait(20);
        }
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, from + QPoint(dx, 0));
    }

    static QMenu* openMenu()
    {
        // Closed menus can stay in this list until they are deleted, hence the test for
        // visibility.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible())
                return menu;
        }
        return nullptr;
    }

    static void closeMenus()
    {
        while (QMenu* menu = openMenu())
            menu->close();
    }

    // Every process below this one (children, theirs, ...), with the program each runs.
    static QMap<qint64, QString> descendants()
    {
        // Maps each parent to its children first, then walks down from this process level by
        // level.
        QMultiMap<qint64, qint64> children;
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            // A process can end between the listing and this read, and not every directory here
            // belongs to a process.
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = stat.readAll();
            // The program name stands in parentheses and may itself hold spaces or a ')', so the
            // split starts after the last one. From "41 (a b) S 7" it leaves "S" and "7": the
            // state, then the parent's id.
            const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1)
                children.insert(fields.at(1).toLongLong(), entry.toLongLong());
        }
        QMap<qint64, QString> found;
        QList<qint64> open{QCoreApplication::applicationPid()};
        while (!open.isEmpty()) {
            for (qint64 child : children.values(open.takeFirst())) {
                // If the link can't be read the name is empty, but the process is still listed and
                // its children are followed.
                found.insert(child, QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(child)));
                open.append(child);
            }
        }
        return found;
    }

    // Children of this process running the web engine's helper program.
    static int webProcessChildren()
    {
        const QString self = QString::number(QCoreApplication::applicationPid());
        int count = 0;
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = stat.readAll();
            const int close = text.lastIndexOf(')');
            const QList<QByteArray> fields = text.mid(close + 2).split(' ');
            if (fields.size() < 2 || fields.at(1) != self.toLatin1())
                continue;
            const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
            // Linux cuts the name in stat to 15 characters, hence the shorter "QtWebEngineProc"
            // without a closing parenthesis. It finds the helper when the exe link does not name
            // it.
            if (exe.contains(QLatin1String("QtWebEngineProcess")) || text.contains("(QtWebEngineProc"))
                ++count;
        }
        return count;
    }
};
