#pragma once

#include "Tools/util/AppResources.h"
#include "Tools/widgets/DpiBuddy.h"
#include "Tools/widgets/NativeMessageRule.h"
#include "Tools/widgets/ShadowBorder.h"
#include "Tools/widgets/WindowRegion.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHideEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

// Adds to a Qt window class T: a design size that is re-applied after the window has been dragged onto
// a screen of another pixel density, a rule that keeps the native window on the screen holding its
// centre, an optional painted shadow border, an optional rounded outline and a filter of a few native
// window messages. No window flags are set here: each window chooses its own.
template <class T>
class DpiTracker : public T, public DpiBuddy
{
public:
    explicit DpiTracker(QWidget* parent = nullptr) : T(parent) {}

    double scaleFactor() override { return this->devicePixelRatioF(); }

    // Stores the design size and fixes the window at it. With width × height = 0 the window's size
    // 120 ms later becomes the design size.
    virtual void setDpiFixedSize(int width, int height)
    {
        m_designWidth = width;
        m_designHeight = height;
        if (width * height != 0) {
            this->setFixedSize(width, height);
            return;
        }
        QTimer::singleShot(120, this, [this] {
            m_designWidth = this->width();
            m_designHeight = this->height();
            this->setFixedSize(m_designWidth, m_designHeight);
        });
    }

    // Re-applies the design size so that the layout is redone at the current pixel density.
    virtual void refreshFixedSize()
    {
        if (m_designWidth <= 0)
            return;
        this->setFixedSize(m_designWidth + 1, m_designHeight + 1);
        this->setFixedSize(m_designWidth, m_designHeight);
    }

    // Follows screen changes: after a screen change seen while the left button is held, the design
    // size is re-applied once the button has been released (checked every 200 ms).
    virtual void trackDpiChanges()
    {
        m_dpiTimer.setInterval(200);
        QObject::connect(&m_dpiTimer, &QTimer::timeout, this, [this] {
            if (QGuiApplication::mouseButtons() & Qt::LeftButton)
                return;
            m_dpiTimer.stop();
            refreshFixedSize();
        });
        auto check = [this] {
            if (QGuiApplication::mouseButtons() & Qt::LeftButton)
                m_dpiTimer.start();
        };
        QObject::connect(qGuiApp, &QGuiApplication::screenAdded, this, check);
        QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, this, check);
        if (!this->windowHandle())
            this->winId();
        if (QWindow* window = this->windowHandle())
            QObject::connect(window, &QWindow::screenChanged, this, check);
    }

    QSize designSize() const { return QSize(m_designWidth, m_designHeight); }
    bool isDpiRefreshPending() const { return m_dpiTimer.isActive(); }

    // Loads the dark shadow image and paints a 30-pixel shadow border from then on. The window sets
    // Qt::WA_TranslucentBackground and insets its content with its own layout margins. Nothing changes
    // when the image cannot be loaded.
    void setDarkShadow()
    {
        initAppResources();
        const QPixmap image(QStringLiteral(":/res/newui/shadow_dark.png"));
        if (image.isNull())
            return;
        m_shadowImage = image;
        m_shadowWidth = 30;
        splitShadowImage();
    }
    // Cuts the shadow image into the border's eight pieces (corners of the shadow width, 10-pixel edge
    // strips). Without an image nothing changes.
    void splitShadowImage()
    {
        if (m_shadow.split(m_shadowImage, m_shadowWidth))
            this->update();
    }
    // Stops painting the shadow border (for a window that takes the native frame instead).
    void removeShadow()
    {
        m_shadow = ShadowBorder();
        m_shadowImage = QPixmap();
        this->update();
    }
    const ShadowBorder& shadowBorder() const { return m_shadow; }
    bool hasShadow() const { return m_shadow.isValid(); }

    // Rounds the corners of `kind` (1 all, 2 top, 3 bottom, 4 left, 5 right; 0 none) with `radius` in
    // logical pixels. The outline is rebuilt at the next resize.
    void setCornerRadius(int radius, int kind)
    {
        m_cornerKind = kind;
        m_cornerRadius = radius;
    }

    // Sets or refreshes the rounded outline. A widget mask is in logical pixels and Qt scales it to
    // the device, so the outline is taken at ratio 1.
    void updateWindowRegion()
    {
        if (m_cornerKind == 0 || !this->isWindow())
            return;
        WindowRegion::Outline o;
        if (WindowRegion::outline(m_cornerKind, this->size(), m_cornerRadius, 1.0, &o))
            this->setMask(WindowRegion::mask(o));
    }

    // Makes `cover` this window's companion and `owner` the widget it was opened for: the window turns
    // translucent, the cover follows it (15 pixels in on every side), hides and closes with it, and the
    // owner is raised when the window hides. With `centre` and an owner, the window is centred on it.
    void attachCover(QWidget* cover, QWidget* owner, bool centre)
    {
        this->setAttribute(Qt::WA_TranslucentBackground);
        m_cover = cover;
        m_owner = owner;
        followCover();
        if (!centre || !owner)
            return;
        freezeSize(true);
        const QRect o = owner->geometry();
        this->move(o.left() + (o.width() - this->width()) / 2, o.top() + (o.height() - this->height()) / 2);
        freezeSize(false);
        followCover();
    }
    QWidget* cover() const { return m_cover; }
    QWidget* coverOwner() const { return m_owner; }

    // Holds the window at its current size (true) or gives back the limits it had before (false).
    // Nothing happens to a full-screen or maximised window, or when the state does not change.
    void freezeSize(bool freeze)
    {
        if (this->isFullScreen() || this->isMaximized() || freeze == m_sizeFrozen)
            return;
        m_sizeFrozen = freeze;
        if (freeze) {
            m_frozenMin = this->minimumSize();
            m_frozenMax = this->maximumSize();
            this->setMinimumSize(this->size());
            this->setMaximumSize(this->size());
        } else {
            this->setMaximumSize(m_frozenMax);
            this->setMinimumSize(m_frozenMin);
        }
    }
    bool isSizeFrozen() const { return m_sizeFrozen; }

    QRect innerRect() const
    {
        const int s = m_shadow.width();
        return QRect(s, s, this->width() - 2 * s, this->height() - 2 * s);
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        T::showEvent(event);
        followCover();
        if (m_designWidth == 0 || m_designHeight == 0)
            return;
        QTimer::singleShot(0, this, [this] {
            if (!this->windowHandle())
                this->winId();
            QWindow* window = this->windowHandle();
            if (!window)
                return;
            QScreen* screen = QGuiApplication::screenAt(this->geometry().center());
            if (screen != window->screen())
                window->setScreen(screen ? screen : QGuiApplication::primaryScreen());
            if (this->size() != QSize(m_designWidth, m_designHeight)) {
                this->resize(m_designWidth, m_designHeight);
                updateWindowRegion();
            }
        });
    }

    void moveEvent(QMoveEvent* event) override
    {
        T::moveEvent(event);
        followCover();
        if (QWindow* window = this->windowHandle()) {
            QScreen* screen = QGuiApplication::screenAt(this->geometry().center());
            if (screen && screen != window->screen())
                window->setScreen(screen);
        }
    }

    void resizeEvent(QResizeEvent* event) override
    {
        T::resizeEvent(event);
        updateWindowRegion();
        followCover();
    }

    void hideEvent(QHideEvent* event) override
    {
        T::hideEvent(event);
        if (m_cover)
            m_cover->hide();
        if (m_owner)
            m_owner->raise();
    }

    void closeEvent(QCloseEvent* event) override
    {
        T::closeEvent(event);
        if (!event->isAccepted() || !m_cover)
            return;
        m_cover->close();
        // A window that deletes itself takes its cover along; the cover is its parent, so it goes later.
        if (this->testAttribute(Qt::WA_DeleteOnClose))
            m_cover->deleteLater();
    }

    // Keeps the cover 15 pixels inside the window's geometry.
    void followCover()
    {
        if (!m_cover)
            return;
        const QRect g = this->geometry();
        m_cover->setGeometry(g.x() + 15, g.y() + 15, qMax(0, g.width() - 30), qMax(0, g.height() - 30));
    }

    void paintEvent(QPaintEvent* event) override
    {
        T::paintEvent(event);
        if (!m_shadow.isValid())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        m_shadow.paint(painter, this->size(), this->palette().brush(QPalette::Window));
    }

#ifdef Q_OS_WIN
    // On X11 the window manager owns the frame: fixed-size windows get no resize cursors and the
    // title bar's menu is its own, so only Windows messages need the rule.
    bool nativeEvent(const QByteArray& eventType, void* message, long* result) override
    {
        if (eventType == "windows_generic_MSG") {
            const MSG* msg = static_cast<const MSG*>(message);
            switch (NativeMessageRule::decide(msg->message, msg->wParam, msg->lParam, m_designWidth)) {
            case NativeMessageRule::ArrowCursor:
                this->setCursor(Qt::ArrowCursor);
                *result = 1;
                return true;
            case NativeMessageRule::Swallow:
                return true;
            case NativeMessageRule::PassOn:
                break;
            }
        }
        return T::nativeEvent(eventType, message, result);
    }
#endif

private:
    QTimer m_dpiTimer;
    int m_designWidth = 0;
    int m_designHeight = 0;
    int m_cornerKind = 0;
    int m_cornerRadius = 20;
    QPixmap m_shadowImage;
    int m_shadowWidth = 30;
    ShadowBorder m_shadow;
    QPointer<QWidget> m_cover;
    QPointer<QWidget> m_owner;
    bool m_sizeFrozen = false;
    QSize m_frozenMin;
    QSize m_frozenMax;
};
