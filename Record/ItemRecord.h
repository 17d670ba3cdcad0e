#pragma once

#include "Record/RecordListItem.h"

#include <QWidget>

#include <memory>

namespace Ui {
class ItemRecord;
}
class ItemRecordIcon;

// The row of one cloud recording: thumbnail, meeting number and subject, start time and organiser. It
// keeps a copy of its record and sends nothing.
class ItemRecord : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTitleWidth = 200;
    static constexpr int kOrganiserWidth = 130;

    explicit ItemRecord(const RecordListItem& record, QWidget* parent = nullptr);
    ~ItemRecord() override;

    RecordListItem record() const { return m_record; }
    ItemRecordIcon* icon() const { return m_icon; }

private:
    std::unique_ptr<Ui::ItemRecord> ui;
    RecordListItem m_record;
    ItemRecordIcon* m_icon = nullptr;
};
