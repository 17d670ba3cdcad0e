#pragma once

#include "Tools/util/QRCodeGenerator.h"
#include "Tools/widgets/FrameClock.h"

#include <QColor>
#include <QElapsedTimer>
#include <QMovie>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QTimerEvent>

#include <memory>

// Turns a Qt widget class T into one that paints a picture chosen by its state: normal, hover, pressed,
// checked or disabled image, the running frame of a ".gif", or a QR code of a text, with an optional
// centred logo and a thin rounded border. Setters return the widget so that they can be chained; they do
// not repaint (except setQrContent), so call them before the widget is shown.
template <class T>
class QBkgBase : public T
{
public:
    explicit QBkgBase(QWidget* parent = nullptr) : T(parent) {}

    QBkgBase* setImage(const QString& path)
    {
        m_imagePath = path;
        if (path.endsWith(QLatin1String(".gif"))) {
            m_movieMode = true;
            m_movie = std::make_unique<QMovie>(path);
            m_movie->setCacheMode(QMovie::CacheAll);
            // Only the picture changes, and it is drawn in the frame timer's own wake-up: update() would
            // post a second pass through the event loop for every frame.
            QObject::connect(m_movie.get(), &QMovie::frameChanged, this, [this] {
                if (!m_onFrameClock)
                    this->repaint(imageRect());
            });
        } else {
            m_normal = QPixmap(path);
        }
        return this;
    }
    // The picture of the normal state (null in the animation mode) and the file it came from.
    const QPixmap& image() const { return m_normal; }
    const QString& imagePath() const { return m_imagePath; }
    QBkgBase* setHoverImage(const QString& path) { m_hover = QPixmap(path); return this; }
    QBkgBase* setPressedImage(const QString& path) { m_pressed = QPixmap(path); return this; }
    QBkgBase* setCheckedImage(const QString& path) { m_checked = QPixmap(path); return this; }
    QBkgBase* setDisabledImage(const QString& path) { m_disabled = QPixmap(path); return this; }

    QBkgBase* setImageSize(int width, int height) { m_imageWidth = width; m_imageHeight = height; return this; }
    QBkgBase* setImageWidth(int width) { m_imageWidth = width; return this; }
    QBkgBase* setImageHeight(int height) { m_imageHeight = height; return this; }
    // Top offset, then bottom margin, and horizontal centring on.
    QBkgBase* setVerticalMargins(int bottom, int top)
    {
        m_top = top;
        m_bottom = bottom;
        m_hCenter = true;
        return this;
    }
    QBkgBase* setTopMargin(int top) { m_top = top; return this; }
    QBkgBase* setBottomMargin(int bottom) { m_bottom = bottom; return this; }
    QBkgBase* setCentered() { m_vCenter = true; m_hCenter = true; return this; }
    QBkgBase* setHCenter(bool on) { m_hCenter = on; return this; }
    QBkgBase* setVCenter(bool on) { m_vCenter = on; return this; }
    QBkgBase* setImageLeft(int x) { m_left = x; return this; }
    QBkgBase* setImageLeftVCentered(int x) { m_left = x; m_vCenter = true; return this; }

    void setBorder(int inset, const QColor& colour, int radius)
    {
        m_borderInset = inset;
        m_borderColour = colour;
        m_borderRadius = radius;
    }
    void setDrawBorder(bool on) { m_drawBorder = on; }

    // Paints a QR code of `text` instead of the state images; an empty text returns to them. The logo is
    // loaded now and drawn at logoSize × logoSize in the middle of the widget.
    QBkgBase* setQrContent(const QString& text, const QString& logoPath, int logoSize)
    {
        m_qrText = text;
        m_logo = QPixmap(logoPath);
        m_logoSize = logoSize;
        this->update();
        return this;
    }
    QBkgBase* setQRCode(const QString& text, const QString& logoPath, int logoSize)
    {
        return setQrContent(text, logoPath, logoSize);
    }
    QString qrContent() const { return m_qrText; }
    // How often a code has been encoded: once per text and drawn size, not per repaint.
    int qrEncodings() const { return m_qrEncodings; }

    // On: the animation steps on the program's FrameClock, in the wake-ups of the other animations, one
    // frame a tick at most and none before its delay has passed (frames shorter than the clock's pace
    // last a tick). Off (the default): the movie's own timer, at the picture's own pace. Set before
    // startMovie().
    void setMovieOnFrameClock(bool on) { m_onFrameClock = on; }
    void startMovie()
    {
        if (!m_movieMode || !m_movie)
            return;
        if (!m_onFrameClock) {
            m_movie->start();
            return;
        }
        if (m_movie->frameCount() <= 1 || FrameClock::instance()->isMember(this))
            return;
        if (m_movie->currentFrameNumber() < 0)
            m_movie->jumpToFrame(0);
        m_frameShown.start();
        FrameClock::instance()->join(this);
    }
    void stopMovie()
    {
        if (!m_movieMode || !m_movie)
            return;
        if (m_onFrameClock)
            FrameClock::instance()->leave(this);
        else
            m_movie->stop();
    }
    bool isMoviePlaying() const
    {
        if (!m_movieMode || !m_movie)
            return false;
        return m_onFrameClock ? FrameClock::instance()->isMember(this) : m_movie->state() == QMovie::Running;
    }

    int mouseState() const { return m_mouseState; }

    // The rectangle the picture is drawn into.
    QRect imageRect() const
    {
        const int wr = this->width();
        const int hr = this->height();
        const int w = m_imageWidth ? m_imageWidth : wr;
        const int h = m_imageHeight ? m_imageHeight : hr;
        int x = m_left;
        int y = m_top;
        if (m_hCenter)
            x = m_left + (wr - m_left - m_right - w) / 2;
        if (m_vCenter)
            y = m_top + (hr - m_top - m_bottom - h) / 2;
        return QRect(x, y, w, h);
    }

protected:
    // Only push buttons have a checked state.
    virtual bool isCheckedState() const { return false; }

    void timerEvent(QTimerEvent* event) override
    {
        if (!m_onFrameClock || !m_movie || event->timerId() != FrameClock::instance()->id()
            || !FrameClock::instance()->isMember(this)) {
            T::timerEvent(event);
            return;
        }
        if (m_frameShown.elapsed() < m_movie->nextFrameDelay())
            return;
        // The last frame is followed by the first: the picture loops.
        m_movie->jumpToFrame((m_movie->currentFrameNumber() + 1) % m_movie->frameCount());
        m_frameShown.start();
        this->repaint(imageRect());
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        T::mousePressEvent(event);
        m_mouseState = 2;
        this->update();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        T::mouseReleaseEvent(event);
        m_mouseState = 1;
        this->update();
    }
    void enterEvent(QEvent* event) override
    {
        T::enterEvent(event);
        m_mouseState = 1;
        this->update();
    }
    void leaveEvent(QEvent* event) override
    {
        T::leaveEvent(event);
        m_mouseState = 0;
        this->update();
    }

    void paintEvent(QPaintEvent* event) override
    {
        T::paintEvent(event);
        const QRect target = imageRect();
        QPixmap picture;
        if (!m_qrText.isEmpty()) {
            // Rendered in device pixels at the size it is drawn, so that every module stays whole pixels.
            const qreal ratio = this->devicePixelRatioF();
            const QSize pixels = target.size() * ratio;
            if (m_qrCachedText != m_qrText || m_qrCachedSize != pixels) {
                m_qrCachedText = m_qrText;
                m_qrCachedSize = pixels;
                ++m_qrEncodings;
                QImage code = QRCodeGenerator::render(m_qrText, pixels);
                code.setDevicePixelRatio(ratio);
                m_qrPicture = code.isNull() ? QPixmap() : QPixmap::fromImage(code);
            }
            if (m_qrPicture.isNull())
                return;
            picture = m_qrPicture;
        } else {
            picture = statePicture();
        }
        QPainter painter(this);
        if (!picture.isNull()) {
            painter.setRenderHints(m_renderHints);
            painter.drawPixmap(target, picture);
            if (!m_logo.isNull())
                painter.drawPixmap((this->width() - m_logoSize) / 2, (this->height() - m_logoSize) / 2, m_logoSize,
                                   m_logoSize, m_logo);
        }
        if (m_drawBorder) {
            painter.setRenderHints(m_renderHints | QPainter::Antialiasing);
            painter.setPen(QPen(m_borderColour, 1, Qt::SolidLine));
            painter.setBrush(Qt::NoBrush);
            const int i = m_borderInset;
            painter.drawRoundedRect(this->rect().adjusted(i, i, -i, -i), m_borderRadius, m_borderRadius, Qt::AbsoluteSize);
        }
    }

private:
    QPixmap statePicture() const
    {
        QPixmap chosen;
        if (m_movieMode && m_movie && m_movie->isValid())
            chosen = m_movie->currentPixmap();
        else if (!this->isEnabled())
            chosen = m_disabled;
        else if (isCheckedState())
            chosen = m_checked;
        else if (m_mouseState == 1)
            chosen = m_hover;
        else if (m_mouseState == 2)
            chosen = m_pressed;
        else
            chosen = m_normal;
        return chosen.isNull() ? m_normal : chosen;
    }

    std::unique_ptr<QMovie> m_movie;
    bool m_onFrameClock = false;
    // Since when the current frame is shown (on the clock).
    QElapsedTimer m_frameShown;
    QString m_qrText;
    // The last encoded code, with the text and pixel size it was made for.
    QPixmap m_qrPicture;
    QString m_qrCachedText;
    QSize m_qrCachedSize;
    int m_qrEncodings = 0;
    QPixmap m_logo;
    int m_logoSize = 32;
    int m_mouseState = 0;
    bool m_movieMode = false;
    QPixmap m_normal;
    QString m_imagePath;
    QPixmap m_hover;
    QPixmap m_pressed;
    QPixmap m_checked;
    QPixmap m_disabled;
    QColor m_borderColour = Qt::black;
    int m_borderRadius = 0;
    int m_borderInset = 1;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    int m_left = 0;
    int m_right = 0;
    int m_top = 0;
    int m_bottom = 0;
    bool m_hCenter = false;
    bool m_vCenter = false;
    bool m_drawBorder = false;
    QPainter::RenderHints m_renderHints = QPainter::SmoothPixmapTransform;
};
