/*
 * Joins the form, the paged source and the list once, in the constructor. Afterwards setCount
 * gives the same number to the source, from which the list takes its row count, and to the title.
 */
#include "Meet/QParticipantsDialog.h"
#include "ui_QParticipantsDialog.h"

#include "Meet/DetailDataSource.h"
#include "Meet/ParticipantsListView.h"
#include "Tools/util/AppResources.h"

#include <QIcon>

QParticipantsDialog::QParticipantsDialog(int showCloseButtons, QWidget* parent)
    : MDialogBase(parent), ui(std::make_unique<Ui::QParticipantsDialog>())
{
    initAppResources();
    ui->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/res/logo/128.png")));
    setWindowTitle(tr("与会者（%1）").arg(0));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Closing deletes the dialog, so it must be created with new and its pointer not used after
    // close().
    setAttribute(Qt::WA_DeleteOnClose);
    // The source dies with the dialog, and its request with it: a late answer finds nobody.
    source = new DetailDataSource(this);
    ui->listView->setShowCloseButtons(showCloseButtons != 0);
    ui->listView->setDataSource(source);
    setMovable(true, 0);
    setDpiFixedSize(0, 0);
    trackDpiChanges();
}

QParticipantsDialog::~QParticipantsDialog() = default;

void QParticipantsDialog::setCount(int count)
{
    source->setTotal(count);
    setWindowTitle(tr("与会者（%1）").arg(count));
}

ParticipantsListView* QParticipantsDialog::listView() const { return ui->listView; }

void QParticipantsDialog::on_pushButton_clicked() { close(); }
