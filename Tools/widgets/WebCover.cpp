/*
 * Shows a loading gif whose movie follows the cover's visibility: showing starts it and hiding
 * stops it.
 */
#include "Tools/widgets/WebCover.h"
#include "ui_WebCover.h"

#include "Tools/util/AppResources.h"

WebCover::WebCover(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::WebCover>())
{
    initAppResources();
    ui->setupUi(this);
    ui->labelLoading->setImage(QStringLiteral(":/res/loading_blue.gif"))->setImageSize(32, 32)->setCentered();
    ui->labelLoading->startMovie();
}

WebCover::~WebCover() = default;

void WebCover::stopLoading()
{
    ui->labelLoading->hide();
    ui->labelLoading->stopMovie();
}

bool WebCover::isAnimating() const { return ui->labelLoading->isVisibleTo(this) && ui->labelLoading->isMoviePlaying(); }

void WebCover::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // After stopLoading the label carries its own hidden flag, so showing the cover again does not
    // restart the movie.
    if (!ui->labelLoading->isHidden())
        ui->labelLoading->startMovie();
}

void WebCover::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    ui->labelLoading->stopMovie();
}
