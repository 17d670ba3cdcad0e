#pragma once

#include "Tools/widgets/TipsParams.h"

#include <QMap>
#include <QObject>
#include <QReadWriteLock>

// The program-wide message box service: at most one open box per key (by default the text, so the same
// failure reported twice shows once), built, shown and answered through an optional callback.
class TipsWidgetSingle : public QObject
{
    Q_OBJECT
public:
    static TipsWidgetSingle* instance();

    void showTips(const QString& text, const QString& title, const QString& firstButton, QWidget* parent = nullptr,
                  const QString& secondButton = QString(), bool closeOnSignal = true, bool showCloseButton = false);
    void showTipsWithCallback(const QString& text, const QString& title, const QString& firstButton,
                              const QString& secondButton, std::function<void(int)> callback,
                              QWidget* parent = nullptr, bool closeOnSignal = true, bool showCloseButton = false);
    void showKeyedTips(const QString& key, const QString& text, const QString& title, const QString& firstButton,
                       const QString& secondButton, std::function<void(int)> callback, QWidget* parent = nullptr,
                       bool closeOnSignal = true, bool showCloseButton = false);
    // Drops the request when a box with the same key is open.
    void showFromParams(const TipsParams& params);

    bool isShowing(const QString& key) const;
    // Forgets the key; its box stays open, and a later request with the key shows a second box.
    void removeKey(const QString& key);

signals:
    // Closes every open box whose request asked for it, without calling its callback. Relayed from
    // SessionContext::logoutClosePopWindow, so every logout closes them.
    void closeSignal();

private:
    TipsWidgetSingle();
    // Removes `key` only while the box `serial` still holds it.
    void release(const QString& key, quint64 serial);

    mutable QReadWriteLock m_lock;
    QMap<QString, quint64> m_registry; // key -> serial of the box that holds it
    quint64 m_nextSerial = 0;
};
