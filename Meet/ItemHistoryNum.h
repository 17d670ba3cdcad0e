#pragma once

#include <QPair>
#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class ItemHistoryNum;
}

// One row of the recent-meeting-number drop-down: the meeting's topic on the left, its number grouped for
// reading on the right, highlighted while the pointer is over it.
class ItemHistoryNum : public QWidget
{
    Q_OBJECT
public:
    explicit ItemHistoryNum(QWidget* parent = nullptr);
    ~ItemHistoryNum() override;

    // (meeting number, topic). The topic is elided to the label's width as it is now; when cut, the full
    // topic is the tool tip.
    void setData(const QPair<QString, QString>& numberAndTopic);
    // The number as shown, grouped with blanks.
    QString number() const;
    QString topic() const { return m_topic; }
    bool isHovered() const { return m_hovered; }

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<Ui::ItemHistoryNum> ui;
    QString m_topic;
    bool m_hovered = false;
};
