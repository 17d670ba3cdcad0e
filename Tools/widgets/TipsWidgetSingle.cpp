/*
 * Shows message boxes and keeps a registry that lets a key belong to one box at a time. The
 * convenience calls lead down to showFromParams, which claims the key, builds the box, wires its
 * signals and shows it last. Each claim carries a serial number, and however the box ends, release
 * gives the key back only if that serial still holds it.
 */
#include "Tools/widgets/TipsWidgetSingle.h"

#include "Tools/session/SessionContext.h"
#include "Tools/widgets/TipsWidget.h"


TipsWidgetSingle* TipsWidgetSingle::instance()
{
    // Created once on first use (thread-safe static initialisation) and kept until the process ends.
    static TipsWidgetSingle* single = new TipsWidgetSingle;
    return single;
}

TipsWidgetSingle::TipsWidgetSingle()
{
    // Boxes listen to this object's signal rather than to the session, so
    // SessionContext::current() has to be usable when instance is first called.
    connect(SessionContext::current(), &SessionContext::logoutClosePopWindow, this, &TipsWidgetSingle::closeSignal);
}

void TipsWidgetSingle::showTips(const QString& text, const QString& title, const QString& firstButton, QWidget* parent,
                                const QString& secondButton, bool closeOnSignal, bool showCloseButton)
{
    showTipsWithCallback(text, title, firstButton, secondButton, nullptr, parent, closeOnSignal, showCloseButton);
}

void TipsWidgetSingle::showTipsWithCallback(const QString& text, const QString& title, const QString& firstButton,
                                            const QString& secondButton, std::function<void(int)> callback,
                                            QWidget* parent, bool closeOnSignal, bool showCloseButton)
{
    // Requests without a text share one key, so a second one is dropped while the first is open.
    showKeyedTips(text.isEmpty() ? TipsParams().key : text, text, title, firstButton, secondButton,
                  std::move(callback), parent, closeOnSignal, showCloseButton);
}

void TipsWidgetSingle::showKeyedTips(const QString& key, const QString& text, const QString& title,
                                     const QString& firstButton, const QString& secondButton,
                                     std::function<void(int)> callback, QWidget* parent, bool closeOnSignal,
                                     bool showCloseButton)
{
    TipsParams params;
    params.key = key;
    params.text = text;
    params.title = title;
    params.firstButtonText = firstButton;
    params.secondButtonText = secondButton;
    params.callback = std::move(callback);
    params.parent = parent;
    params.closeOnSignal = closeOnSignal;
    params.showCloseButton = showCloseButton;
    showFromParams(params);
}

void TipsWidgetSingle::showFromParams(const TipsParams& params)
{
    quint64 serial = 0;
    {
        // Check and insert happen under one write lock, so two requests cannot both claim a key.
        // The lock ends with this block because release, reached from the box's signals, takes it
        // again and it is not recursive.
        QWriteLocker lock(&m_lock);
        if (m_registry.contains(params.key))
            return;
        serial = ++m_nextSerial;
        m_registry.insert(params.key, serial);
    }

    auto* box = new TipsWidget(params.parent, false); // deletes itself when it closes
    box->setMinimumWidth(params.minimumWidth == -1 ? 400 : params.minimumWidth);
    if (params.fixedWidth != -1)
        box->setFixedWidth(params.fixedWidth);
    box->setCloseButtonVisible(params.showCloseButton);

    const QString key = params.key;
    const std::function<void(int)> callback = params.callback;
    connect(box, &TipsWidget::pushButtonClicked, this, [this, key, serial, callback](int index) {
        // The key is freed before the callback runs, so the callback can show a box with the same
        // key.
        release(key, serial);
        if (callback && index != -1)
            callback(index);
    });
    // A box that goes some other way (its parent deleted) frees its key too.
    connect(box, &QObject::destroyed, this, [this, key, serial] { release(key, serial); });
    if (params.closeOnSignal) {
        // The box is also the context object, so the connection ends with it and the captured
        // pointer is not used after its deletion.
        connect(this, &TipsWidgetSingle::closeSignal, box, [this, box, key, serial] {
            box->hide();
            box->close();
            release(key, serial);
        });
    }
    if (!params.firstButtonStyle.isEmpty())
        box->setLeftButtonStyle(params.firstButtonStyle);
    if (!params.secondButtonStyle.isEmpty())
        box->setRightButtonStyle(params.secondButtonStyle);
    box->setContent(params.text, params.title, params.firstButtonText, params.secondButtonText, false, false);
}

bool TipsWidgetSingle::isShowing(const QString& key) const
{
    QReadLocker lock(&m_lock);
    return m_registry.contains(key);
}

void TipsWidgetSingle::removeKey(const QString& key)
{
    QWriteLocker lock(&m_lock);
    m_registry.remove(key);
}

void TipsWidgetSingle::release(const QString& key, quint64 serial)
{
    QWriteLocker lock(&m_lock);
    auto it = m_registry.find(key);
    // Say box 1 held the key, removeKey dropped it and box 2 claimed it: when box 1 closes, the
    // stored 2 does not match 1 and the entry stays.
    if (it != m_registry.end() && it.value() == serial)
        m_registry.erase(it);
}
