#pragma once

#include "Book/AddrBookMultiSelect.h"
#include "Book/CMember.h"
#include "Tools/widgets/MWidgetBase.h"
#include "Model/AttendeeParam.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace Ui {
class InvitaPerson;
}

// The in-meeting invite panel the engine's invite button opens over the meeting window: the meeting's
// join links as QR codes (guests, and the audience of a webinar), the invitation text to copy, the QR
// card to save, and for hosts the contact picker whose choice is called into the meeting.
class InvitaPerson : public MWidgetBase
{
    Q_OBJECT
public:
    // The save-file question of the card; tests replace it. Arguments: parent, caption, proposed name,
    // filter; returns the chosen path, empty when cancelled.
    using SaveDialog = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;

    explicit InvitaPerson(QWidget* parent = nullptr);
    ~InvitaPerson() override;

    // Lays the panel out for the current meeting; the opener calls it before every show.
    void loadMeetingLinks();
    // The contact picker once it has been opened, else null.
    AddrBookMultiSelect* contactPicker() const { return m_picker; }

    static void setSaveDialog(SaveDialog dialog);
    // The save-file question of a QR card, here and on the meeting detail's card: the replacement when a
    // test set one, else the system's dialog.
    static QString askSaveFileName(QWidget* parent, const QString& caption, const QString& name, const QString& filter);

signals:
    void hideSignal();

public slots:
    // The picker's confirmed choice: calls into the meeting those who are not in it yet.
    void selectedMembers(QList<CMember> members);

private slots:
    void on_pushButton_book_clicked();
    void on_pushButton_url_clicked();
    void on_pushButton_url2_clicked();
    void on_pushButton_download_clicked();
    void on_pushButton_member_download_clicked();
    void on_pushButton_download2_clicked();
    void on_pushButton_audice_download_clicked();
    void on_pushButton_close_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showAllSections();
    // The invitation of the guests (true) or of the audience.
    QString invitationText(bool guest) const;
    bool saveQrCard(const QString& filePath, const QString& link);
    void openContactPicker(const QList<AttendeeParam>& attendees);

    void copyInvitation(bool guest);
    void saveCard(bool guest);
    QString link(bool guest) const;
    void setCode(class QBkgLabel* label, const QString& link);
    // Native handles of the main window, the panel and (once it exists) the picker, for the engine.
    QList<quintptr> ownWindows() const;

    std::unique_ptr<Ui::InvitaPerson> ui;
    bool m_dragging = false;
    QPoint m_dragOffset;
    QPointer<AddrBookMultiSelect> m_picker; // child of the panel, made on first use
    // The first column shows the audience link (the audience of a webinar); otherwise the guests'.
    bool m_firstColumnAudience = false;
    // Account ids in the meeting when the picker last opened.
    QSet<QString> m_participantIds;
};
