#pragma once

#include <QPushButton>

// Entry of the kit's popup lists: a styled push button with the id that the list reports when it is
// clicked, a kind ("title", "line", "button" or an ordinary entry) and a clickable flag.
class TSButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TSButton(QWidget* parent = nullptr);
    TSButton(int id, QWidget* parent);
    // An empty style sheet gives the default entry style.
    TSButton(int id, const QString& text, const QString& styleSheet, const QString& kind, QWidget* parent = nullptr);

    int id() const { return m_id; }
    TSButton* setId(int id);
    QString kind() const { return m_kind; }
    bool isClickable() const { return m_clickable; }
    TSButton* setClickable(bool clickable);
    // Grey look of an entry that cannot be chosen now; it is no longer clickable.
    void setDisabledStyle();

    static QString defaultStyle();

private:
    int m_id = 0;
    QString m_kind;
    bool m_clickable = true;
};
