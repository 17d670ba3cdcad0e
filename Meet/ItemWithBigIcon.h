#pragma once

#include "Model/MeetingDetailReply.h"

#include <QSharedPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class ItemWithBigIcon;
}

// One entry of the ended-meeting detail's "文件" and "录像" sections: a big icon and one line of text, in
// one of five kinds. Cloud rows share the detail answer they point into, so it lives as long as they do.
class ItemWithBigIcon : public QWidget
{
    Q_OBJECT
public:
    enum Kind { SubtitleReady = 0, SubtitlePending = 1, LocalRecording = 2, CloudFile = 3, CloudPending = 4 };

    explicit ItemWithBigIcon(int kind, QWidget* parent = nullptr);
    ~ItemWithBigIcon() override;

    // An empty path hides the icon.
    void setIcon(const QString& path);
    void setText(const QString& text);
    QString text() const;

    int kind() const { return m_kind; }
    QSharedPointer<MeetingDetailReply> reply;
    // The cloud file of a kind-3 row: its index in the reply's records.
    int recordIndex = -1;
    QString localPath;

    // The cloud file this row stands for, or null.
    const RecordFileRecord* recordFile() const;

private:
    std::unique_ptr<Ui::ItemWithBigIcon> ui;
    int m_kind;
};
