#pragma once

#include "Book/EnterpriseContactBean.h"

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class ItemContactClass;
}
class CheckBox;

// The row of one contact in the address-book lists: head picture, name, masked number and, in the pages'
// selection modes, a check box whose changes are reported with the row's key.
class ItemContact : public QWidget
{
    Q_OBJECT
public:
    explicit ItemContact(QWidget* parent = nullptr);
    ~ItemContact() override;

    void setContact(const QString& key, const EnterpriseContactBean& contact);
    EnterpriseContactBean contact() const { return m_contact; }
    QString key() const { return m_key; }

    void setCheckBoxVisible(bool visible);
    // Any of the four states, without a report.
    void setCheckState(int state);
    void setUncheckedDisabled();
    void setCheckedDisabled();
    int checkState() const;
    // 0 and 1 swap with a report; the locked states stay.
    void toggleCheck();

    CheckBox* checkBox() const;

signals:
    void checkBoxSelectSignal(QString key, bool checked);

public slots:
    void checkboxSelectSlot(bool checked);
    // Silent.
    void checkBoxChecked(bool checked);
    // Reported as if clicked, also when the state does not change.
    void checkBoxCheckedAndEvent(bool checked);

private:
    std::unique_ptr<Ui::ItemContactClass> ui;
    EnterpriseContactBean m_contact;
    QString m_key;
};
