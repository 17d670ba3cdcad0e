#include "Main/StorageWarning.h"

#include "QsLog/Logger.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/TipsWidget.h"

#include <QDir>
#include <QMetaObject>

StorageWarning::StorageWarning(QObject* parent) : QObject(parent)
{
    StorageProblems* problems = StorageProblems::instance();
    // Reports come from worker threads too; the box opens on this (the GUI) thread, from its event loop.
    connect(problems, &StorageProblems::problem, this, &StorageWarning::show, Qt::QueuedConnection);
    QList<StorageProblems::Problem> known = problems->problems();
    for (const StorageProblems::Problem& problem : known) {
        if (problem.kind == StorageProblems::FolderUnwritable)
            known = {problem}; // says it all (see show())
    }
    for (const StorageProblems::Problem& problem : known) {
        const StorageProblems::Kind kind = problem.kind;
        const QString path = problem.path;
        QMetaObject::invokeMethod(this, [this, kind, path] { show(kind, path); }, Qt::QueuedConnection);
    }
}

QString StorageWarning::title(StorageProblems::Kind kind)
{
    switch (kind) {
    case StorageProblems::SettingsNotSaved:
        return tr("设置无法保存");
    case StorageProblems::LogsNotWritten:
        return tr("日志无法写入");
    case StorageProblems::FolderUnwritable:
        return tr("数据文件夹无法写入");
    }
    return QString();
}

QString StorageWarning::text(StorageProblems::Kind kind, const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    switch (kind) {
    case StorageProblems::SettingsNotSaved:
        return tr("无法写入 %1，更改的设置和登录信息不会保留到下次启动。请检查磁盘空间。").arg(native);
    case StorageProblems::LogsNotWritten:
        return tr("无法写入 %1，部分日志已丢失。请检查磁盘空间。").arg(native);
    case StorageProblems::FolderUnwritable:
        return tr("无法写入文件夹 %1，登录信息、设置和日志都无法保存。").arg(native);
    }
    return QString();
}

void StorageWarning::show(StorageProblems::Kind kind, const QString& path)
{
    // The problem list and the signal may both bring the same report.
    // An unwritable data folder says it all: the settings and logs in it cannot be written either.
    if (m_shown.contains(int(kind)) || m_shown.contains(int(StorageProblems::FolderUnwritable)))
        return;
    m_shown.insert(int(kind));
    APP_LOG(LOG_WARN, QStringLiteral("[StorageWarning] the user is told: %1 %2").arg(int(kind)).arg(path));
    auto* box = new TipsWidget(DialogHost::window(), false); // deletes itself when it closes
    box->setObjectName(QStringLiteral("storageWarning"));
    box->setMinimumWidth(400);
    box->setTexts(text(kind, path), title(kind), tr("确定"), false);
}
