#pragma once

#include <QObject>

// The IM push channel of server notices.
class ImSDK : public QObject
{
    Q_OBJECT
public:
    static ImSDK* instance();

    // Signs out of the IM service.
    void logout();

private:
    ImSDK();
};
