#pragma once

#include <QPlainTextEdit>

// A read-only text box whose text can be read but not selected or copied: the mouse places no cursor,
// selects nothing and opens no menu; the keys that move, select or copy do nothing.
class NoCopyPlainTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit NoCopyPlainTextEdit(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};
