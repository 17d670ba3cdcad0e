#pragma once

#include <QList>
#include <QObject>

class TSButton;

// The entries of a popup list, in display order, with their common size. The bean only lists the
// entries; once shown they belong to the popup's list.
class TSListWidgetBean : public QObject
{
    Q_OBJECT
public:
    explicit TSListWidgetBean(QObject* parent = nullptr);

    void addButton(TSButton* button) { m_buttons.append(button); }
    QList<TSButton*> buttons() const { return m_buttons; }
    int itemWidth() const { return m_itemWidth; }
    void setItemWidth(int width) { m_itemWidth = width; }
    int itemHeight() const { return m_itemHeight; }
    void setItemHeight(int height) { m_itemHeight = height; }
    // The list style that only the plain fill applies.
    QString styleSheet() const { return m_styleSheet; }
    void setStyleSheet(const QString& sheet) { m_styleSheet = sheet; }

private:
    QList<TSButton*> m_buttons;
    int m_itemWidth = 0;
    int m_itemHeight = 0;
    QString m_styleSheet;
};
