/*
 * Wraps a generated form and keeps its own copy of the button text for text().
 */
#include "Tools/widgets/TSButtonImage.h"

#include "ui_TSButtonImage.h"

TSButtonImage::TSButtonImage(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TSButtonImage>())
{
    ui->setupUi(this);
}

// Defined here because unique_ptr needs the complete Ui type to delete it.
TSButtonImage::~TSButtonImage() = default;

void TSButtonImage::setText(const QString& text)
{
    m_text = text;
    ui->pushButton->setText(text);
}
