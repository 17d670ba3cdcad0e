#include "Book/AddrBookMultiSelect.h"

#include "platform/bridge/StandInCalls.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

QList<CMember> keyedByUserId(const QList<CMember>& members)
{
    QList<CMember> kept;
    QSet<QString> seen;
    for (const CMember& m : members) {
        if (m.userId.isEmpty() || seen.contains(m.userId))
            continue;
        seen.insert(m.userId);
        kept.append(m);
    }
    return kept;
}

} // namespace

AddrBookMultiSelect::AddrBookMultiSelect(QWidget* parent, int width, int height, bool shadowVariant) : QWidget(parent)
{
    Q_UNUSED(shadowVariant)
    setObjectName(QStringLiteral("AddrBookMultiSelect"));
    resize(width, height);
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidget_selected"));
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(tr("取消"), this);
    cancel->setObjectName(QStringLiteral("pushButton_cancel"));
    m_confirm = new QPushButton(tr("确定"), this);
    m_confirm->setObjectName(QStringLiteral("pushButton_confirm"));
    buttons->addWidget(cancel);
    buttons->addWidget(m_confirm);
    layout->addLayout(buttons);
    connect(m_confirm, &QPushButton::clicked, this, &AddrBookMultiSelect::confirm);
    connect(cancel, &QPushButton::clicked, this, [this] {
        emit closeSignal();
        close();
    });
}

void AddrBookMultiSelect::setStandaloneWindow()
{
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

void AddrBookMultiSelect::resetData(bool restrictAdding)
{
    m_restrictAdding = restrictAdding;
    StandInCalls::record(QStringLiteral("AddrBookMultiSelect::resetData(%1)").arg(restrictAdding ? "true" : "false"));
}

void AddrBookMultiSelect::setMode(int mode)
{
    m_mode = mode;
    StandInCalls::record(QStringLiteral("AddrBookMultiSelect::setMode(%1)").arg(mode));
}

void AddrBookMultiSelect::setMemberLimit(int existingCount, bool lockExisting, int limit)
{
    m_existingCount = existingCount;
    m_lockExisting = lockExisting;
    m_limit = limit;
}

void AddrBookMultiSelect::setSelectedMembers(const QList<CMember>& selected, const QList<CMember>& locked)
{
    m_selected = keyedByUserId(selected);
    m_locked = keyedByUserId(locked);
    refreshList();
}

void AddrBookMultiSelect::refreshList()
{
    m_list->clear();
    for (const CMember& m : m_selected)
        m_list->addItem(m.userName.isEmpty() ? m.userId : m.userName);
}

void AddrBookMultiSelect::confirm()
{
    QSet<QString> locked;
    for (const CMember& m : m_locked)
        locked.insert(m.userId);
    QList<CMember> chosen;
    for (const CMember& m : m_selected) {
        if (!locked.contains(m.userId))
            chosen.append(m);
    }
    emit selectMemberSignal(chosen);
    close();
}
