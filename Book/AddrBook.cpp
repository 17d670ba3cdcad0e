#include "Book/AddrBook.h"

#include "platform/bridge/StandInCalls.h"

AddrBook::AddrBook(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("AddrBook")); }

void AddrBook::resetView() { StandInCalls::record(QStringLiteral("AddrBook::resetView")); }
