#pragma once

#include "QWidget"

// The address book page of the home page; its contacts come with the address-book area.
class AddrBook : public QWidget
{
    Q_OBJECT
public:
    explicit AddrBook(QWidget* parent = nullptr);
    // Back to the first tab with nothing selected.
    void resetView();
};
