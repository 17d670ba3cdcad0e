#pragma once

#include "Tools/widgets/QContextMenuEdit.h"

class QToolButton;

// Line edit with a clear button at its right end and a paste that trims the clipboard text and, when the
// field has a validator, inserts only text that the validator accepts as a whole.
class CLineEdit : public QContextMenuEdit
{
    Q_OBJECT
public:
    explicit CLineEdit(QWidget* parent = nullptr);

    // Stores the flag; a field that holds text shows its clear button at once, whatever the flag.
    void setClearButtonEnabled(bool enabled);
    void pasteFromClipboard();

signals:
    void textChangedEvent(const QString& text);

public slots:
    void on_clearButton_clicked();
    void onTextChanged(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_clearButton = nullptr;
    bool m_clearButtonEnabled = false;
};
