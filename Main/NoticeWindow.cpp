/*
 * Shows a notice in a fixed-size window with selection and the context menu switched off;
 * setNoticeText can replace the text at any time.
 */
#include "Main/NoticeWindow.h"

#include "translation/translateText.h"
#include "ui_NoticeWindow.h"

#include <QIcon>

NoticeWindow::NoticeWindow(QWidget* parent) : MWidgetBase(parent), ui(std::make_unique<Ui::NoticeWindow>())
{
    ui->setupUi(this);
    setWindowKind(2);
    setKindCode(3);
    setWindowTitle(translateText(QStringLiteral("公告详情")));
    setWindowIcon(QIcon(QStringLiteral(":/res/logo/128.png")));
    ui->textEdit->setContextMenuPolicy(Qt::NoContextMenu);
    ui->textEdit->setTextInteractionFlags(Qt::NoTextInteraction);
    ui->textEdit->viewport()->setCursor(Qt::ArrowCursor);
    setFixedSize(size());
}

// Defined here, where Ui::NoticeWindow is a complete type, as unique_ptr needs to delete it.
NoticeWindow::~NoticeWindow() = default;

void NoticeWindow::setNoticeText(const QString& text) { ui->textEdit->setPlainText(text); }

void NoticeWindow::showEvent(QShowEvent* event) { MWidgetBase::showEvent(event); }
