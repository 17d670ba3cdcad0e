#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QString>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

// Small finders for widget tests: a named child, what a widget shows as text, a click by name.
namespace Find {

// The child of `parent` named `name` (at any depth) of type T, or null.
template <class T>
T* child(const QObject* parent, const QString& name)
{
    return parent ? parent->findChild<T*>(name) : nullptr;
}

// The first visible top-level window of type T (a dialog opened over the main window), or null.
template <class T>
T* topLevel()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
            return t;
    }
    return nullptr;
}

// The text a label, button, line edit or text box shows; empty for anything else.
inline QString text(const QWidget* widget)
{
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (auto* box = qobject_cast<const QTextEdit*>(widget))
        return box->toPlainText();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return plain->toPlainText();
    return QString();
}

// The text of the child of `parent` named `name`.
inline QString text(const QObject* parent, const QString& name) { return text(child<QWidget>(parent, name)); }

// A left click in the middle of the child of `parent` named `name`; false when there is none.
inline bool click(const QObject* parent, const QString& name)
{
    QWidget* widget = child<QWidget>(parent, name);
    if (!widget)
        return false;
    QTest::mouseClick(widget, Qt::LeftButton);
    return true;
}

} // namespace Find
