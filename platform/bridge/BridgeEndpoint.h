#pragma once

#include <QObject>
#include <QString>

// The object the page bridge reaches over the web channel. Only the client's own script calls it, from
// an isolated script world of the page's main frame, with the origin of the document it runs in; page
// scripts cannot reach that world.
class BridgeEndpoint : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // `call` is the JSON text {"method": name, "args": [...]} the page handed to the bridge.
    Q_INVOKABLE void invoke(const QString& origin, bool mainFrame, const QString& call);

signals:
    void called(QString origin, bool mainFrame, QString call);
};
