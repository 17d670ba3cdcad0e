#pragma once

#include <QLabel>

// Plain-text label that carries an id (the headings of the check-list popup).
class TSLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TSLabel(QWidget* parent = nullptr);
    explicit TSLabel(const QString& text, QWidget* parent = nullptr);

    int id() const { return m_id; }
    TSLabel* setId(int id);

private:
    int m_id = 0;
};
