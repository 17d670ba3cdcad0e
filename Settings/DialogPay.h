#pragma once

#include "Tools/widgets/MDialogBase.h"

#include <QPointer>
#include <QString>
#include <QVariantList>

#include <memory>

class WebCover;

namespace Ui {
class DialogPay;
}

// A frameless dialog with a title row, a close button and an embedded web page of the service (the
// plan mall and the order management). A white loading cover lies over the page until its first load
// end. The page may grey out the frame ("blackOn", which also holds the close button), restore it
// ("blackOff") and put a text on the clipboard ("writeText").
class DialogPay : public MDialogBase
{
    Q_OBJECT
public:
    // The page area is width x height pixels where the dialog then fits the available area of its
    // screen, and that much smaller where it would not (the page scrolls in it). `plain` gives a normal framed window without the
    // title row (no caller uses it).
    DialogPay(const QString& url, int width, int height, QWidget* parent, bool plain = false);
    ~DialogPay() override;

    // The text of the title row.
    void setTitle(const QString& title);
    QString url() const { return m_url; }
    // Another address in the page area.
    void loadUrl(const QString& url);
    // The page area becomes width x height, as small screens allow; the dialog is fixed at the size its
    // layout then asks.
    void setWebSize(int width, int height);
    // Grey frame with the close button disabled, or the white frame with it enabled.
    void setBlack(bool on);

public slots:
    void onInvokeMethod(int browserId, QString frameId, QString method, QVariantList arguments);

private slots:
    void on_pushButton_clicked();

private:
    // The page area at `wanted`, less what the dialog would be wider or taller than its screen's
    // available area.
    void sizeToPage(const QSize& wanted);

    std::unique_ptr<Ui::DialogPay> ui;
    QString m_url;
    QPointer<WebCover> m_cover;
    // The dialog keeps the size its layout asks (the framed `plain` window may be resized).
    bool m_fixed = true;
};
