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
    // The organiser line's cut until the row is laid out; then it is elided to the room its label gets.
    static constexpr int kOrganiserWidth = 130;

    explicit ItemRecord(const RecordListItem& record, QWidget* parent = nullptr);
    ~ItemRecord() override;

    RecordListItem record() const { return m_record; }
    ItemRecordIcon* icon() const { return m_icon; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::ItemRecord> ui;
    RecordListItem m_record;
    QString m_organiserLine; // caption and organiser, whole
    ItemRecordIcon* m_icon = nullptr;
};
