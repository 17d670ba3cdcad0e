#pragma once

#include "Book/GroupBean.h"

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class AddrBookGroupContactItemClass;
}

// One member of a personal group: avatar (the leader's with a badge), name and masked number, and in
// the list's edit mode a check box reported under the member's userId.
class AddrBookGroupContactItem : public QWidget
{
    Q_OBJECT
public:
    explicit AddrBookGroupContactItem(QWidget* parent = nullptr);
    ~AddrBookGroupContactItem() override;

    void setMember(const QString& userId, const GroupBean& member);
    GroupBean member() const { return m_member; }
    QString userId() const { return m_userId; }
    int checkState() const;
    void setEditMode(bool edit);
    void markLeader();
    void lockCheckBox();
    // 0 and 1 swap with a report; the locked states stay.
    void toggleCheckBox();

signals:
    void checkBoxSelectSignal(QString userId, bool checked);

public slots:
    void checkboxSelectSlot(bool checked);
    // Silent; a locked box stays as it is.
    void checkBoxChecked(bool checked);

private:
    std::unique_ptr<Ui::AddrBookGroupContactItemClass> ui;
    GroupBean m_member;
    QString m_userId;
};
