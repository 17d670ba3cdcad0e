#pragma once

#include <QWidget>

// The cloud-recordings page. For now it only records the calls the meeting space makes on it; the list
// arrives with the recordings area.
class RecordCloud : public QWidget
{
    Q_OBJECT
public:
    explicit RecordCloud(QWidget* parent = nullptr);

    // Resets the page and asks for the first page of recordings; quiet keeps a network failure silent.
    void refresh(bool quiet);
};
