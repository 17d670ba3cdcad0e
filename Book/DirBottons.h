#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

class DirButton;
class QHBoxLayout;
class QScrollArea;
class QSpacerItem;

// The one-line, horizontally scrolling path bar above the directory-like lists. The last crumb is the
// current place (grey, disabled); a press on an earlier one cuts the path back to it and reports its key
// and payload. Keys and payloads mean something to the page only.
class DirBottons : public QWidget
{
    Q_OBJECT
public:
    explicit DirBottons(QWidget* parent = nullptr);

    void setBarWidth(int width);
    void addButton(const QString& key, const QString& text);
    void addButton(const QString& key, const QString& text, const QVariant& data);
    // Appends a crumb the caller built (text, key and payload set) as the new current place.
    void updateButtons(DirButton* button);
    void clear();

    QList<DirButton*> buttons() const;
    QHBoxLayout* crumbLayout() const { return m_layout; }
    QScrollArea* scrollArea() const { return m_scrollArea; }

    // Pixel size of the crumb font; pages set it before adding crumbs.
    int m_fontSize = 12;

    static QString crumbStyle(int fontSize, bool current);

signals:
    void buttonClickSignal(const QString& key, const QVariant& data = QVariant());

public slots:
    void btnClickSlot();

private:
    void applyLook(DirButton* button, bool current) const;
    QSize textSize(const QString& text) const;
    void removeCrumb(DirButton* button);

    QList<QPointer<DirButton>> m_buttons;
    QScrollArea* m_scrollArea = nullptr;
    QHBoxLayout* m_layout = nullptr;
    QSpacerItem* m_spacer = nullptr;
};
