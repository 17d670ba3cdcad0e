/*
 * Lays out a movie label and a text between two stretching spacers, and ties the movie to the
 * widget's show and hide events, so a hidden strip decodes no frames.
 */
#include "Tools/widgets/LoadingWidget.h"

#include "Tools/util/AppResources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSpacerItem>

namespace {
// m_movie is built in the initialiser list, before the constructor body runs, so initAppResources
// has to be called here, ahead of the use of the path.
QString registeredMovie()
{
    initAppResources();
    return QStringLiteral(":/res/video/loading.gif");
}
}

LoadingWidget::LoadingWidget(QWidget* parent) : QWidget(parent), m_movie(registeredMovie())
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    auto* gif = new QLabel(this);
    // The label does not take ownership; the movie stays a member.
    gif->setMovie(&m_movie);
    gif->setFixedSize(24, 24);
    gif->setScaledContents(true);
    gif->setStyleSheet(QStringLiteral("border:none;"));
    layout->addWidget(gif);

    auto* text = new QLabel(tr("正在加载更多数据..."), this);
    text->setMinimumWidth(108);
    text->setStyleSheet(
        QStringLiteral("border:none;width:108px;font-size:12px; font-weight:400;color:#333;text-align:left;"));
    layout->addWidget(text);
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

void LoadingWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    // Paints the background itself, whatever style sheet a parent sets.
    painter.fillRect(rect(), Qt::white);
}

void LoadingWidget::showEvent(QShowEvent* event)
{
    m_movie.start();
    QWidget::showEvent(event);
}

void LoadingWidget::hideEvent(QHideEvent* event)
{
    m_movie.stop();
    QWidget::hideEvent(event);
}
