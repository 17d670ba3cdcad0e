#pragma once

#include <QPoint>

#include <functional>

class QLineEdit;
class QMenu;
class QTextEdit;
class QWidget;

// The copy / cut / paste / select-all menu that the kit's text fields show instead of Qt's own.
class EditContextMenu
{
public:
    struct State
    {
        bool hasSelection = false;
        bool readOnly = false;
        bool clipboardHasText = false;
        bool hasText = false;
    };
    struct Actions
    {
        std::function<void()> copy;
        std::function<void()> cut;
        std::function<void()> paste;
        std::function<void()> selectAll;
    };

    static State stateOf(const QLineEdit* edit);
    static State stateOf(const QTextEdit* edit);
    static Actions actionsOf(QLineEdit* edit);
    static Actions actionsOf(QTextEdit* edit);

    // A menu owned by `owner`: "复制" always, the other three only for an editable field. With
    // `translated` the texts go through Qt's translator under the context "QContextMenuEdit".
    static QMenu* build(QWidget* owner, const State& state, const Actions& actions, bool translated);
    // Builds the menu, runs it at `globalPos` and schedules its deletion.
    static void exec(QWidget* owner, const QPoint& globalPos, const State& state, const Actions& actions,
                     bool translated);
};
