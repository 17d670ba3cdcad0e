#pragma once

#include "Tools/MDialogBase.h"

#include <QString>

// A frameless dialog with a title row, a close button and an embedded web page of the service (the
// plan mall and the order management).
class DialogPay : public MDialogBase
{
    Q_OBJECT
public:
    // The page area is exactly width x height pixels; `plain` is kept for callers and unused.
    DialogPay(const QString& url, int width, int height, QWidget* parent, bool plain = false);
    ~DialogPay() override;

    // The text of the title row.
    void setTitle(const QString& title);
    QString url() const { return m_url; }

private:
    QString m_url;
};
