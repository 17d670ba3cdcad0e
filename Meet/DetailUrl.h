#pragma once

#include "Model/MeetingDetailReply.h"
#include "Tools/widgets/MWidgetBase.h"

#include <QPointer>
#include <QSharedPointer>
#include <QString>

#include <memory>

namespace Ui {
class DetailUrlClass;
}
class DetailShared;

// The invitation panel of a coming or running meeting: its subject and the whole invitation text, which
// "复制链接" copies, and "扫码入会", which opens the meeting's QR card. Made once by the detail panel and
// refilled for each meeting; it shares the detail reply it shows, so the record lives while it is shown.
class DetailUrl : public MWidgetBase
{
    Q_OBJECT
public:
    explicit DetailUrl(QWidget* parent = nullptr);
    ~DetailUrl() override;

    void setData(QSharedPointer<const MeetingDetailReply> reply);

    // The invitation the panel shows and copies.
    QString invitationText() const;
    // The QR card once "扫码入会" made it (one, refilled on each click).
    DetailShared* sharedDialog() const;

private slots:
    void on_copy_clicked();
    void on_qrcode_clicked();

private:
    std::unique_ptr<Ui::DetailUrlClass> ui;
    QSharedPointer<const MeetingDetailReply> m_reply;
    QPointer<DetailShared> m_sharedDialog;
};
