#pragma once

#include "Tools/widgets/MWidgetBase.h"
#include "Model/AttendeeParam.h"

#include <QList>
#include <QPoint>

#include <memory>

namespace Ui {
class AttrndeListWidget;
}
class PersonInfo;
class QListWidget;

// The window "与会者" with every attendee of a meeting being booked, one row each, and their close
// buttons. It works on the caller's list in place (removals shorten it) and keeps only as many row
// widgets as fit, refilled as the list scrolls, so a long list costs what a short one does.
class AttrndeListWidget : public MWidgetBase
{
    Q_OBJECT
public:
    explicit AttrndeListWidget(QWidget* parent = nullptr);
    ~AttrndeListWidget() override;

    // Shows `attendees` from the top under `title`. The list stays the caller's: it must outlive the
    // window's use of it, or be taken back with releaseAttendees() first.
    void setAttendees(const QString& title, QList<AttendeeParam>* attendees);
    // Forgets the caller's list and empties the rows.
    void releaseAttendees();

    // Rows the list holds at once.
    int rowsPerPage() const { return m_rowsPerPage; }
    // Row widgets made so far (they are reused, never more than a page).
    int rowWidgetCount() const { return m_rowWidgets; }
    bool attendeesChanged() const { return m_attendeesChanged; }
    QListWidget* listWidget() const;
    // The row shown at position i of the page, or null.
    PersonInfo* rowAt(int i) const;

    static constexpr int kRowHeight = 52;

signals:
    // The window closed and attendees were removed while it lived.
    void signalClose();
    // The attendee at `position` of the caller's list was removed (the list is shorter by one now).
    void attendeeRemoved(int position);

public slots:
    void on_verticalScrollBar_valueChanged(int value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void refreshPage();
    int listHeight() const;
    int clampedOffset(int value) const;
    void fillRow(PersonInfo* row, int index);
    void removeAt(PersonInfo* row);

    std::unique_ptr<Ui::AttrndeListWidget> ui;
    QList<AttendeeParam>* m_attendees = nullptr;
    int m_rowsPerPage = 0;
    int m_total = 0;
    int m_rowWidgets = 0;
    bool m_removable = false;
    bool m_attendeesChanged = false;
    QPoint m_pressPos;
};
