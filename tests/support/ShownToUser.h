#pragma once

#include "Tools/widgets/TipsDlg.h"
#include "Tools/widgets/TipsWidget.h"
#include "Tools/widgets/TipsWidgetSingle.h"

#include <QApplication>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QStringList>
#include <QTest>

// What the user was shown: toasts and the open message boxes.
struct ShownToUser
{
    static QStringList toasts()
    {
        QStringList texts;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* toast = qobject_cast<TipsDlg*>(w))
                texts.append(toast->text());
        }
        return texts;
    }

    // The message boxes on screen, in the order of the application's top-level list.
    static QList<TipsWidget*> openBoxes()
    {
        QList<TipsWidget*> boxes;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<TipsWidget*>(w); box && box->isVisible())
                boxes << box;
        }
        return boxes;
    }

    // The first open message box, or null.
    static TipsWidget* openBox()
    {
        const QList<TipsWidget*> boxes = openBoxes();
        return boxes.isEmpty() ? nullptr : boxes.first();
    }

    static QString titleOf(TipsWidget* box)
    {
        auto* title = box ? box->findChild<QLabel*>(QStringLiteral("title")) : nullptr;
        return title ? title->text() : QString();
    }

    static QStringList openBoxTitles()
    {
        QStringList titles;
        for (TipsWidget* box : openBoxes())
            titles << titleOf(box);
        return titles;
    }

    // Title shown by the open message box, or a null text when none is open.
    static QString openBoxTitle() { return titleOf(openBox()); }

    static Qt::TextFormat openBoxTitleFormat()
    {
        TipsWidget* box = openBox();
        auto* title = box ? box->findChild<QLabel*>(QStringLiteral("title")) : nullptr;
        return title ? title->textFormat() : Qt::AutoText;
    }

    // Answers a box with its single (right) button, as the user would; the box then deletes itself.
    static void pressButton(TipsWidget* box)
    {
        if (auto* button = box->findChild<QPushButton*>(QStringLiteral("pushButton_right")))
            button->click();
    }

    static void clear()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<TipsDlg*>(w))
                delete w;
            else if (auto* box = qobject_cast<TipsWidget*>(w); box && box->isVisible())
                pressButton(box);
        }
        QTRY_VERIFY(!TipsWidgetSingle::instance()->isShowing(QStringLiteral("expire")));
    }
};
