#include "DialogPay.h"

#include "platform/bridge/StandInCalls.h"

DialogPay::DialogPay(const QString& url, int width, int height, QWidget* parent, bool plain)
    : MDialogBase(parent), m_url(url)
{
    Q_UNUSED(plain);
    resize(width, height);
    StandInCalls::record(QStringLiteral("DialogPay(%1)").arg(url));
}

DialogPay::~DialogPay() = default;

void DialogPay::setTitle(const QString& title) { setWindowTitle(title); }
