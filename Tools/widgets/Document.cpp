/*
 * Builds a document row from its generated form after the application's resources are initialised.
 */
#include "Tools/widgets/Document.h"
#include "ui_Document.h"

#include "Tools/util/AppResources.h"

Document::Document(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::DocumentClass>())
{
    initAppResources();
    ui->setupUi(this);
}

Document::~Document() = default;
