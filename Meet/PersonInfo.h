#pragma once

#include <QString>
#include <QWidget>

class ParticipantInfoRecord;
class QLabel;
class QPushButton;
class QVBoxLayout;

// One attendee row of the booking forms, the attendee list window and the participant list: an avatar,
// the host badge and the name on the first line, the business type below, and a close button. The list that shows the row keeps its position in the row.
class PersonInfo : public QWidget
{
    Q_OBJECT
public:
    explicit PersonInfo(QWidget* parent = nullptr);

    // The phone is not shown. The name is cut to 110 px (the whole name as tool tip); the business type
    // shows as its display text. Host rows show the badge and never a close button; other rows show the
    // close button when `showClose` is set; a close button once shown stays shown for other rows.
    void setInfo(bool isHost, const QString& name, const QString& phone, const QString& businessType, bool showClose);
    void hideCloseButton();
    // A participant of a meeting's detail: host by role, the name and the business type of the record.
    void setData(const ParticipantInfoRecord& record, bool showClose);

    int position() const { return m_position; }
    void setPosition(int position) { m_position = position; }
    QString fullName() const { return m_name; }
    bool isHostRow() const;
    bool hasCloseButton() const;
    QPushButton* closeButton() const { return m_close; }

    static constexpr int kNameWidth = 110;

signals:
    void widgetClose();

private:
    // The name line (host badge, name) above the device type line.
    QVBoxLayout* makeTextLines(QWidget* body);

    QLabel* m_avatar = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_hostBadge = nullptr;
    QLabel* m_typeLabel = nullptr;
    QPushButton* m_close = nullptr;
    QString m_name;
    int m_position = -1;
};
