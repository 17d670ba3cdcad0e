#pragma once

#include <QTextEdit>

class QLabel;

// Plain multi-line field with its own "length/maximum" counter in the bottom edge; text beyond 100
// characters is cut.
class CountingTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit CountingTextEdit(QWidget* parent = nullptr);

    int maxLength() const { return m_maxLength; }
    QLabel* counter() const { return m_counter; }

public slots:
    void updateCount();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void placeCounter();

    QLabel* m_counter = nullptr;
    int m_maxLength = 100;
};
