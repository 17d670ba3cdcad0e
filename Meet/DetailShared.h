#pragma once

#include "Model/MeetingDetailReply.h"
#include "Tools/widgets/MDialogBase.h"

#include <QDateTime>
#include <QSharedPointer>
#include <QString>

#include <memory>

namespace Ui {
class DetailSharedClass;
}

// The QR card of a coming or running meeting: subject, number, start (in zone "56") and a QR code of the
// meeting's share link, saved as a PNG picture on request. It shares the detail reply it shows.
class DetailShared : public MDialogBase
{
    Q_OBJECT
public:
    explicit DetailShared(QWidget* parent = nullptr);
    ~DetailShared() override;

    void setData(QSharedPointer<const MeetingDetailReply> reply);
    // Writes the card with `qrText` as its code to `path` (".png" added to a name without suffix); false
    // without a record or when the picture could not be written.
    bool saveQrImage(const QString& path, const QString& qrText);

    // The share link the code holds.
    QString qrText() const { return m_qrText; }
    // The start as the card shows it: the record's start moved from its zone to "56".
    QDateTime start() const;

private slots:
    void on_pushButton_clicked();

private:
    std::unique_ptr<Ui::DetailSharedClass> ui;
    QSharedPointer<const MeetingDetailReply> m_reply;
    QString m_qrText;
};
