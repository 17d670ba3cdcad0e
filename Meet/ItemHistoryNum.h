#pragma once

#include <QPair>
#include <QString>
#include <QWidget>

class QLabel;

// One row of the recent-meeting-number drop-down: the meeting's topic over its grouped number.
class ItemHistoryNum : public QWidget
{
    Q_OBJECT
public:
    explicit ItemHistoryNum(QWidget* parent = nullptr);

    // (meeting number, topic). The topic is elided to the label's width; when cut, the full topic is the
    // row's tool tip.
    void setData(const QPair<QString, QString>& numberAndTopic);
    // The number as shown, grouped with blanks.
    QString number() const;
    QString topic() const { return m_topic; }

    QLabel* topicLabel() const { return m_topicLabel; }
    QLabel* numberLabel() const { return m_numberLabel; }

    static constexpr int kTopicWidth = 240;

private:
    QLabel* m_topicLabel = nullptr;
    QLabel* m_numberLabel = nullptr;
    QString m_topic;
};
