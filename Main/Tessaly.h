#pragma once

#include <QWidget>

class Meet;

// The home page of the main window's stack: the navigation and its pages. For now it holds only its
// meeting page; the navigation and the other pages come with the home-page area.
class Tessaly : public QWidget
{
    Q_OBJECT
public:
    explicit Tessaly(QWidget* parent = nullptr);

    Meet* meetPage() const { return m_meet; }
    // Brings the home page up to date after a login.
    void refreshHome();

private:
    Meet* m_meet = nullptr;
};
