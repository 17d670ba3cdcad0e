#pragma once

#include <QDialog>

// The quick-meeting panel "快速发会". Its form and start arrive with the start-and-join panels; until
// then it is an empty panel of its size whose resets are recorded.
class MeetFast : public QDialog
{
    Q_OBJECT
public:
    explicit MeetFast(QWidget* parent = nullptr);

    // Back to a fresh form before each showing.
    void resetForm();
    // A fresh form with `subject` as the meeting's subject.
    void resetWithCaption(const QString& subject);
};
