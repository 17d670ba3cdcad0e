#pragma once

#include <QPointer>
#include <QWidget>

// The in-meeting invite panel the engine's invite button opens over the meeting window. Its pages (links,
// contacts, numbers) come with the start-and-join area; until then it is an empty panel.
class InvitaPerson : public QWidget
{
    Q_OBJECT
public:
    explicit InvitaPerson(QWidget* parent = nullptr);

    // Fills the panel from the current meeting.
    void loadMeetingLinks();
    // The open contact picker, or null.
    QWidget* contactPicker() const { return m_picker; }
    void setContactPicker(QWidget* picker) { m_picker = picker; }

signals:
    void hideSignal();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QWidget> m_picker;
};
