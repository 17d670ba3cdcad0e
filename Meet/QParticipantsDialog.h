#pragma once

#include "Tools/widgets/MDialogBase.h"

#include <memory>

namespace Ui {
class QParticipantsDialog;
}
class DetailDataSource;
class ParticipantsListView;

// The invited participants of a meeting in a dialog titled with their number, loaded twenty at a time as
// the list scrolls. The dialog owns its source and deletes itself when closed; the caller names the
// meeting on `source` before the dialog is shown.
class QParticipantsDialog : public MDialogBase
{
    Q_OBJECT
public:
    QParticipantsDialog(int showCloseButtons, QWidget* parent = nullptr);
    ~QParticipantsDialog() override;

    // The number of participants: the list's length and the title's figure.
    void setCount(int count);
    ParticipantsListView* listView() const;

    // Closes the dialog. Not bound to a button: the form has none of that name.
    void on_pushButton_clicked();

    DetailDataSource* source = nullptr;

private:
    std::unique_ptr<Ui::QParticipantsDialog> ui;
};
