#pragma once

#include "platform/os/CoverWatch.h"

#include <QLabel>
#include <QImage>
#include <QPixmap>


// A one-line label whose plain text scrolls to the left and re-enters from the right (the home page's
// notice line). Rich text and pixmaps are shown still by QLabel. It steps on the program's FrameClock,
// with the other animations in the same wake-ups, and only while the label is visible and its window is
// not wholly covered by other windows.
class ScrollLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ScrollLabel(QWidget* parent = nullptr);
    ~ScrollLabel() override;

    // The text last given to setText, line breaks included.
    QString text() const { return m_rawText; }
    // Re-measures and starts or stops scrolling.
    void updateScrolling();

    // The id of the ticks it steps on (the program's FrameClock), -1 while it rests.
    int timerId() const;
    int offset() const { return m_offset; }
    int step() const { return m_step; }
    int interval() const { return m_interval; }
    int textWidth() const { return m_textWidth; }
    int separatorWidth() const { return m_separatorWidth; }
    bool isScrolling() const { return m_scrolling; }

public slots:
    // Line breaks are dropped; false when that leaves the shown text unchanged.
    bool setText(const QString& text);
    void setPixmap(const QPixmap& pixmap);
    void setspeed(int step = 10, int interval = 300);

signals:
    void onClicked();

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The separator and text drawn once into a picture that each tick only moves: shaping the text on
    // every tick cost most of a repaint.
    const QPixmap& scrollImage();
    // Reads once what lies behind the label into m_background, which the label then draws itself.
    void readBackground();
    void forgetBackground();
    // What a step from `before` to the current offset changes: where the text was and where it is now,
    // in the rows its glyphs touch; the whole label when the text is drawn without its picture.
    QRect movedArea(int before);
    void startScrollTimer();
    void stopScrollTimer();

    bool m_ticking = false;
    int m_textWidth = 0;
    int m_interval = 80;
    int m_step = 10;
    int m_offset = 0;
    QString m_separator;
    int m_separatorWidth = 0;
    QString m_shownText;
    bool m_scrolling = false;
    QString m_rawText;
    // The scrolling rests while the label's window is covered.
    CoverWatch m_cover{this, [this](bool covered) {
        if (covered)
            stopScrollTimer();
        else
            startScrollTimer();
    }};
    QImage m_background;
    bool m_backgroundRead = false;
    // m_background is the same in every column: a step may move the drawn pixels.
    bool m_backgroundPlain = false;
    bool m_drawingBehind = false;
    QPixmap m_image;
    // What m_image was drawn from.
    QString m_imageText;
    QFont m_imageFont;
    QColor m_imageColour;
    int m_imageHeight = 0;
    qreal m_imageRatio = 0;
    // The rows of m_image that its glyphs touch (in the label's coordinates); empty without a picture.
    int m_inkTop = 0;
    int m_inkHeight = 0;
};
