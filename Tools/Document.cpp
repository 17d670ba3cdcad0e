/*
 * A widget built from its form, with the kit's resources registered beforehand.
 */
#include "Document.h"
#include "ui_Document.h"

#include "WidgetKit2Resources.h"

Document::Document(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::DocumentClass>())
{
    initWidgetKit2Resources();
    ui->setupUi(this);
}

Document::~Document() = default;
