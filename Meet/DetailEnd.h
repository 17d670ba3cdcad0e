#pragma once

#include "Model/MeetingDetailReply.h"
#include "Tools/widgets/RollWidget.h"

#include <QSharedPointer>
#include <QString>

#include <memory>

namespace Ui {
class DetailEndClass;
}
class ItemWithBigIcon;
class MeetSummary;
class QHideEvent;
class QListWidget;
class QListWidgetItem;
class QResizeEvent;

// The detail panel of an ended meeting at the right edge of the page that opens it: subject, times in
// the meeting's own zone, creator, number, agenda, attendees, the user's last join, the subtitle record
// and the recordings, and "再次预约". The panel shares the answer it shows with its section rows.
class DetailEnd : public RollWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 375;

    explicit DetailEnd(QWidget* parent = nullptr);
    ~DetailEnd() override;

    // Fills the panel from a detail answer asked for with `confUuid` and shows it.
    void setData(QSharedPointer<MeetingDetailReply> reply, const QString& confUuid);
    void setData(const MeetingDetailReply& reply, const QString& confUuid);

    QString meetingId() const { return m_meetingId; }
    // The minutes page: a hidden child over the whole panel, closed with it.
    MeetSummary* summaryPage() const { return m_summary; }
    // A portal nonce is asked for the export or a recording; both triggers wait until it is answered.
    bool portalPending() const { return m_pendingExport || m_pendingRecording; }
    QString confUuid() const { return m_confUuid; }
    const MeetingDetailReply* reply() const { return m_reply.data(); }

    // The attendee line: the first three names and, past three, "等<count>人".
    static QString attendeeText(const MeetingDetailReply& reply, bool english);
    // The time line: one line on the same day (or unreadable times), else start and end on two lines.
    static QStringList timeLines(const QString& start, const QString& end, const QString& zoneText);

signals:
    // A routing request for the meeting page (booking again).
    void notify_tab_meetting_signal(QString type, QString a2, QString a3);

public slots:
    void on_meet_again_clicked();
    void on_pushButton_copy_clicked();
    void on_pushButton_close_clicked();
    void on_pushButtonExport_clicked();
    void on_arrowUp_clicked(bool checked);
    void on_arrowUpRecord_clicked(bool checked);
    void on_listWidgetTop_itemClicked(QListWidgetItem* item);
    void on_listWidgetBottom_itemClicked(QListWidgetItem* item);

protected:
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void expandSections();
    void showTimeLine();
    void fillSections(bool faceToFace, bool notHidden);
    ItemWithBigIcon* addRow(QListWidget* list, int kind);
    void openCloudFile(const ItemWithBigIcon& row);
    // Asks a portal nonce for the meeting shown now; the link names that meeting whatever shows later.
    void askPortal(bool exportLink);
    void onPortalNonce(bool exportLink, const QString& nonce, const QString& confUuid, const QString& conferenceId);

    std::unique_ptr<Ui::DetailEndClass> ui;
    QWidget* m_content = nullptr;
    QSharedPointer<MeetingDetailReply> m_reply;
    QString m_conferenceId;
    QString m_meetingId;
    QString m_confUuid;
    QString m_subject;
    QString m_webinarFlag = QStringLiteral("0");
    int m_rowHeight = 0;
    bool m_pendingExport = false;
    bool m_pendingRecording = false;
    MeetSummary* m_summary = nullptr; // child
};
