#pragma once

#include "Book/CMember.h"

#include <QList>
#include <QWidget>

class QListWidget;
class QPushButton;

// The multi-select contact picker. For now it shows the selection it is given (locked members apart)
// and hands it back on confirmation; browsing and searching the directory come with the address book.
class AddrBookMultiSelect : public QWidget
{
    Q_OBJECT
public:
    // `shadowVariant`: the frame of the booking forms (true) or the plain one.
    AddrBookMultiSelect(QWidget* parent, int width, int height, bool shadowVariant);

    // Makes the picker a top-level window of its own.
    void setStandaloneWindow();
    // Clears lists, breadcrumb and search (not the selection); `restrictAdding` refuses hits of the
    // network-wide search.
    void resetData(bool restrictAdding);
    // 3: booking a meeting (at most 200 selected); 4: inviting during a meeting.
    void setMode(int mode);
    int mode() const { return m_mode; }
    // Refills the selection and the locked members, keyed by user id (entries without one are skipped).
    void setSelectedMembers(const QList<CMember>& selected, const QList<CMember>& locked);
    QList<CMember> selection() const { return m_selected; }
    // How many members the caller holds already, whether they are locked, and the most it may hold.
    void setMemberLimit(int existingCount, bool lockExisting, int limit);
    int existingCount() const { return m_existingCount; }
    bool existingLocked() const { return m_lockExisting; }
    int memberLimit() const { return m_limit; }

signals:
    // On confirmation: the whole selection without the locked members; the picker then closes.
    void selectMemberSignal(QList<CMember> members);
    void closeSignal();

private:
    void confirm();
    void refreshList();

    QListWidget* m_list = nullptr;
    QPushButton* m_confirm = nullptr;
    QList<CMember> m_selected;
    QList<CMember> m_locked;
    int m_mode = 0;
    bool m_restrictAdding = false;
    int m_existingCount = 0;
    bool m_lockExisting = false;
    int m_limit = 0;
};
