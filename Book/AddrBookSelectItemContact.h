#pragma once

#include "Book/CMember.h"

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class AddrBookSelectItemContact;
}
class CheckBox;

// The checkable row of one contact in the contact picker. The check-state rules are the check box's own:
// the two locked states ignore clicks and requests alike.
class AddrBookSelectItemContact : public QWidget
{
    Q_OBJECT
public:
    explicit AddrBookSelectItemContact(QWidget* parent = nullptr);
    ~AddrBookSelectItemContact() override;

    // The category ("GROUP", "ENTERPRISE", ...) does not change the row.
    void setMember(const CMember& member, const QString& category);
    void setSubText(const QString& text);
    void setCheckBoxVisible(bool visible);
    // Unchecked and locked, labels grey.
    void setDisabled();
    // Checked and locked.
    void setLocked();
    int checkState() const;
    CMember member() const { return m_member; }
    QString userId() const { return m_member.userId; }

    CheckBox* checkBox() const;

signals:
    void checkBoxSelectSignal(QString userId, bool checked);

public slots:
    void checkBoxChecked(bool checked);
    void checkBoxCheckedAndEvent(bool checked);
    void checkboxSelectSlot(bool checked);

private:
    std::unique_ptr<Ui::AddrBookSelectItemContact> ui;
    CMember m_member;
};
