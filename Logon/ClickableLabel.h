#pragma once

#include <QLabel>

// Rich-text label whose links open in the system browser through Utils::openUrl (web addresses only).
class ClickableLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ClickableLabel(QWidget* parent = nullptr);

public slots:
    void onLinkActivated(const QString& link);
};
