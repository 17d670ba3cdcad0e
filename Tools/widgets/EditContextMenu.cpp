/*
 * Builds and runs a context menu for line and text edits. stateOf takes a snapshot of the edit and
 * the clipboard, and actionsOf wraps its editing calls, so build works from these two alone and
 * needs no knowledge of the edit's class. exec ties building, showing and disposal together.
 */
#include "Tools/widgets/EditContextMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>

namespace {
const char* const kMenuStyle =
    "QMenu{background-color:#ffffff;border:1px solid #ccc;padding:5px;}"
    "QMenu::item{padding:6px 28px;border-radius:5px;}"
    "QMenu::item:selected{background-color:rgb(227,229,236);}"
    "QMenu::item:disabled{color:#aaa;}";

bool clipboardHasText()
{
    const QClipboard* clipboard = QApplication::clipboard();
    // A clipboard holding only an image yields empty text, which leaves the paste entry grey.
    return clipboard && !clipboard->text().isEmpty();
}

QString menuText(const char* source, bool translated)
{
    // The labels are UTF-8 literals. translate returns the source text when no translation is
    // found, so an entry keeps its label either way.
    return translated ? QCoreApplication::translate("QContextMenuEdit", source) : QString::fromUtf8(source);
}

void addEntry(QMenu* menu, const QString& text, bool enabled, const std::function<void()>& run)
{
    QAction* action = menu->addAction(text);
    action->setEnabled(enabled);
    // Calling an empty function would throw, so an entry without one gets no connection. The menu
    // is the connection's context, which ends it with the menu.
    if (run)
        QObject::connect(action, &QAction::triggered, menu, [run] { run(); });
}
}

EditContextMenu::State EditContextMenu::stateOf(const QLineEdit* edit)
{
    State state;
    state.hasSelection = edit->hasSelectedText();
    state.readOnly = edit->isReadOnly();
    state.clipboardHasText = clipboardHasText();
    state.hasText = !edit->text().isEmpty();
    return state;
}

EditContextMenu::State EditContextMenu::stateOf(const QTextEdit* edit)
{
    State state;
    state.hasSelection = edit->textCursor().hasSelection();
    state.readOnly = edit->isReadOnly();
    state.clipboardHasText = clipboardHasText();
    state.hasText = !edit->document()->isEmpty();
    return state;
}

EditContextMenu::Actions EditContextMenu::actionsOf(QLineEdit* edit)
{
    // The lambdas keep the bare pointer, so the edit must live for as long as they can be called.
    return {[edit] { edit->copy(); }, [edit] { edit->cut(); }, [edit] { edit->paste(); },
            [edit] { edit->selectAll(); }};
}

EditContextMenu::Actions EditContextMenu::actionsOf(QTextEdit* edit)
{
    return {[edit] { edit->copy(); }, [edit] { edit->cut(); }, [edit] { edit->paste(); },
            [edit] { edit->selectAll(); }};
}

QMenu* EditContextMenu::build(QWidget* owner, const State& state, const Actions& actions, bool translated)
{
    auto* menu = new QMenu(owner);
    // QT_TRANSLATE_NOOP marks the literal for the translation tools, which cannot see it through
    // menuText's variable.
    addEntry(menu, menuText(QT_TRANSLATE_NOOP("QContextMenuEdit", "复制"), translated), state.hasSelection, actions.copy);
    // A read-only edit offers copy alone. An editable one with text, no selection and an empty
    // clipboard shows four entries, with only select-all enabled.
    if (!state.readOnly) {
        addEntry(menu, menuText(QT_TRANSLATE_NOOP("QContextMenuEdit", "剪切"), translated), state.hasSelection, actions.cut);
        addEntry(menu, menuText(QT_TRANSLATE_NOOP("QContextMenuEdit", "粘贴"), translated), state.clipboardHasText, actions.paste);
        addEntry(menu, menuText(QT_TRANSLATE_NOOP("QContextMenuEdit", "全选"), translated), state.hasText, actions.selectAll);
    }
    menu->setStyleSheet(QString::fromLatin1(kMenuStyle));
    return menu;
}

void EditContextMenu::exec(QWidget* owner, const QPoint& globalPos, const State& state, const Actions& actions,
                           bool translated)
{
    QMenu* menu = build(owner, state, actions, translated);
    menu->exec(globalPos);
    // exec returns once the menu has closed. The owner is its parent, so without this each opening
    // would leave a menu behind until the owner is destroyed.
    menu->deleteLater();
}
