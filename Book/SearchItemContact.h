#pragma once

#include "Book/EnterpriseContactBean.h"
#include "Book/GroupBean.h"

#include <QWidget>

#include <memory>

namespace Ui {
class SearchItemContactClass;
}

// One hit of the address-book search: name, masked number and a tag naming where it was found. It keeps
// the record its filler gave; the object name tells the list which kind it is.
class SearchItemContact : public QWidget
{
    Q_OBJECT
public:
    explicit SearchItemContact(QWidget* parent = nullptr);
    ~SearchItemContact() override;

    void setContact(const EnterpriseContactBean& contact);
    void setGroupContact(const GroupBean& member);
    void setTag(const QString& text);

    EnterpriseContactBean contact() const { return m_contact; }
    GroupBean groupContact() const { return m_group; }

private:
    void fill(const QString& userName, const QString& mobile);

    std::unique_ptr<Ui::SearchItemContactClass> ui;
    EnterpriseContactBean m_contact;
    GroupBean m_group;
};
