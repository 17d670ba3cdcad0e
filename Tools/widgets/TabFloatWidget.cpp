/*
 * Hosts a page in a small always-on-top dialog and remembers the id to report when it closes.
 * addWidget puts the page in the layout and sets title and id; takeWidgets empties the layout
 * again. A left press in the top band starts a drag that lasts until the left button is released.
 */
#include "Tools/widgets/TabFloatWidget.h"
#include "ui_TabFloatWidget.h"

#include "QsLog/Logger.h"
#include "Tools/util/AppResources.h"

#include <QIcon>
#include <QMouseEvent>

namespace {
QIcon logo()
{
    initAppResources();
    return QIcon(QStringLiteral(":/res/logo/128.png"));
}
}

TabFloatWidget::TabFloatWidget(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TabFloatWidget>())
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral(" "));
    setWindowIcon(logo());
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setMinimumSize(360, 600);
    resize(362, 600);
}

TabFloatWidget::~TabFloatWidget() = default;

void TabFloatWidget::addWidget(QWidget* page, int id, const QString& title)
{
    if (!page) {
        APP_LOG(LOG_ERROR, QStringLiteral("addWidget widget is null point"));
        return;
    }
    ui->verticalLayout->addWidget(page);
    page->show();
    setWindowTitle(title);
    setWindowIcon(logo());
    // Only one id is kept, so a second page replaces the first one's id; before the first call,
    // closing reports -1.
    m_id = id;
}

void TabFloatWidget::takeWidgets()
{
    // takeAt returns null once the layout is empty, which ends the loop. The page keeps its
    // parent, so it must be reparented to outlive this window.
    while (QLayoutItem* item = ui->verticalLayout->takeAt(0))
        delete item; // the layout item only; the page stays
}

int TabFloatWidget::hostedCount() const { return ui->verticalLayout->count(); }

void TabFloatWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && event->pos().y() <= DragBandHeight) {
        m_dragging = true;
        // With the window at (100, 100) and a press at (150, 120) the offset is (50, 20); moving
        // to (170, 125) puts the window at (120, 105).
        m_dragOffset = event->globalPos() - pos();
    }
    QDialog::mousePressEvent(event);
}

void TabFloatWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPos() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}

void TabFloatWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

void TabFloatWidget::closeEvent(QCloseEvent* event)
{
    // Emitted before the base class handles the close, while the page is still in the layout, so a
    // directly connected slot can take it out.
    emit closeWin(m_id);
    QDialog::closeEvent(event);
}
