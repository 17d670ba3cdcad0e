/*
 * Creates login pages only when first asked for and carries out their navigation codes. A page's
 * pushButtonClicked reaches navigate with the page's id; id and code become steps, and each target
 * is fetched through the same lookup, so a page may be created in the middle of a navigation. The
 * entries given at construction decide which pages can exist.
 */
#include "Logon/LogOnBaseWidget.h"
#include "ui_LogOnBaseWidget.h"

#include "Logon/LoginBasePage.h"
#include "Logon/LoginNavigation.h"
#include "QsLog/Logger.h"

#include <QIcon>
#include <QMetaType>
#include <QVariant>

LogOnBaseWidget::LogOnBaseWidget(QWidget* parent) : LogOnBaseWidget(LoginPageCatalog::entries(), parent) {}

LogOnBaseWidget::LogOnBaseWidget(const QVector<LoginPageCatalog::Entry>& entries, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::LogOnBaseWidget>()), m_entries(entries)
{
    ui->setupUi(this);
    // Both buttons are cleared and only the minimise one is set again, whatever flags the window
    // came with.
    setWindowFlags((windowFlags() & ~(Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint))
                   | Qt::WindowMinimizeButtonHint);
    setWindowTitle(QStringLiteral(" "));
    setWindowIcon(QIcon(QStringLiteral(":/res/logo/128.png")));
    qRegisterMetaType<QVariant>("QVariant");
}

LogOnBaseWidget::~LogOnBaseWidget() = default;

void LogOnBaseWidget::showMainPage()
{
    if (LoginBasePage* landing = page(0))
        ui->stackedWidget->setCurrentWidget(landing);
}

QWidget* LogOnBaseWidget::currentPage() const { return ui->stackedWidget->currentWidget(); }

LoginBasePage* LogOnBaseWidget::page(int id)
{
    if (LoginBasePage* existing = m_pages.value(id))
        return existing;
    for (const LoginPageCatalog::Entry& entry : qAsConst(m_entries)) {
        if (entry.id != id || !entry.create)
            continue;
        // Made inside the stack: a styled page moved there afterwards would be styled a second time.
        LoginBasePage* created = entry.create(ui->stackedWidget);
        if (!created)
            return nullptr;
        // An index outside the stack's range appends, and later inserts shift the pages behind
        // them, so pages are found by id in m_pages and not by index.
        ui->stackedWidget->insertWidget(entry.stackPosition, created);
        m_pages.insert(id, created);
        // Direct, with the page as context: the code is carried out inside the emit and the connection
        // ends with the page.
        connect(created, &LoginBasePage::pushButtonClicked, created, [this, id](int code) { navigate(id, code); },
                Qt::DirectConnection);
        return created;
    }
    APP_LOG(LOG_WARN, QStringLiteral("[LOGIN][LogOnBaseWidget] no login page with id %1").arg(id));
    return nullptr;
}

void LogOnBaseWidget::navigate(int senderId, int code)
{
    for (const LoginNavigation::Step& step : LoginNavigation::steps(senderId, code)) {
        if (step.close) {
            close();
            continue;
        }
        LoginBasePage* target = page(step.target);
        if (!target)
            continue;
        // Reset comes before the mode, which it could otherwise undo; a mode of 0 leaves the
        // page's mode as it is.
        if (step.reset)
            target->resetPage();
        if (step.mode != 0)
            target->setMode(step.mode);
        ui->stackedWidget->setCurrentWidget(target);
        if (step.startQrLogin)
            target->startQrLogin();
    }
}
