#pragma once

#include "Tools/MDialogBase.h"

// The card of the new version's feature pages, shown once after an update. Its pages come with the
// feature-guide area; until then it is an empty card with one page.
class NewGuideWidget : public MDialogBase
{
    Q_OBJECT
public:
    explicit NewGuideWidget(QWidget* parent = nullptr);

    // Appends the pages; false when there is none to show.
    bool buildPages(bool fromMenu, bool modal);
    // Shows the first page.
    void preparePages();

signals:
    void hideCall();

protected:
    void hideEvent(QHideEvent* event) override;
};
