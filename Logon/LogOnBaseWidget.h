#pragma once

#include "Logon/LoginPageCatalog.h"

#include <QMap>
#include <QVector>
#include <QWidget>

#include <memory>

namespace Ui {
class LogOnBaseWidget;
}
class LoginBasePage;

// The login side of the main window: a fixed 380 x 640 stack of login pages. Each page is created on
// first use and kept; a page's navigation code is carried out by LoginNavigation's table.
class LogOnBaseWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LogOnBaseWidget(QWidget* parent = nullptr);
    // Pages from the given entries instead of LoginPageCatalog's (tests use stand-in pages).
    LogOnBaseWidget(const QVector<LoginPageCatalog::Entry>& entries, QWidget* parent);
    ~LogOnBaseWidget() override;

    // Makes the landing page current, creating it on first use; no page operation is called.
    void showMainPage();

    // The page with that id when it has been created, else null.
    LoginBasePage* existingPage(int id) const { return m_pages.value(id); }
    QWidget* currentPage() const;

private:
    // The page with that id, created, inserted and connected on first use; null for an unknown id.
    LoginBasePage* page(int id);
    void navigate(int senderId, int code);

    std::unique_ptr<Ui::LogOnBaseWidget> ui;
    QVector<LoginPageCatalog::Entry> m_entries;
    // Page id -> page; only grows. The pages are children of the stack and die with the window.
    QMap<int, LoginBasePage*> m_pages;
};
