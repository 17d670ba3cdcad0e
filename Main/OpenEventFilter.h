#pragma once

#include <QObject>
#include <QString>

// Meetings called up from outside ("qvm://com.brevik.qvm/app/callup?num=...&random=..."), whether they come
// on the command line, in a file-open event or from a second start: records the meeting number and its
// random value in DataCenter, where the join controller picks them up.
class OpenEventFilter : public QObject
{
    Q_OBJECT
public:
    explicit OpenEventFilter(QObject* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Records a call-up; any other text is ignored. A call-up without a number changes nothing.
    void handleUrl(QString text);
};
