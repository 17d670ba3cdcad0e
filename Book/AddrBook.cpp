#include "Book/AddrBook.h"

#include "Book/SearchBook.h"
#include "Book/SearchListWidget.h"
#include "DataCenter.h"
#include "Main/MainWindow.h"
#include "platform/bridge/StandInCalls.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QStackedWidget>

AddrBook::AddrBook(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AddrBook"));
    // The page covers the home page's other pages in the same stack.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#AddrBook{background-color:#FFFFFF;}"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_left = new QStackedWidget(this);
    m_left->setObjectName(QStringLiteral("stackedWidget_left"));
    m_left->setFixedWidth(236);
    m_searchBook = new SearchBook(m_left);
    m_searchList = new SearchListWidget(m_left);
    m_left->addWidget(m_searchBook);
    m_left->addWidget(m_searchList);
    layout->addWidget(m_left);

    auto* divider = new QFrame(this);
    divider->setFixedWidth(1);
    divider->setStyleSheet(QStringLiteral("background-color: rgba(142,152,180,0.25);"));
    layout->addWidget(divider);

    auto* content = new QStackedWidget(this);
    content->setObjectName(QStringLiteral("stackedWidget_content"));
    layout->addWidget(content, 1);

    connect(m_searchBook, &SearchBook::btnClickedSignal, this, &AddrBook::searchBookClickedSlot);
}

void AddrBook::resetView()
{
    StandInCalls::record(QStringLiteral("AddrBook::resetView"));
    m_left->setCurrentWidget(m_searchBook);
    m_searchBook->setCurrentEntry(0);
}

void AddrBook::searchBookClickedSlot(int index)
{
    if (MainWindow* main = DataCenter::instance()->mainWindow)
        main->hideFloatWidgets();
    StandInCalls::record(QStringLiteral("AddrBook::searchBookClickedSlot(%1)").arg(index));
}
