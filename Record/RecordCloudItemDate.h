#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// The day header of the recording list: a short grey bar and the day's text.
class RecordCloudItemDate : public QWidget
{
    Q_OBJECT
public:
    explicit RecordCloudItemDate(const QString& text, QWidget* parent = nullptr);

    QString text() const;

private:
    QLabel* m_text = nullptr;
};
