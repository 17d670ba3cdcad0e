// Window helpers of Utils: placing, shadows, fading, guarding buttons, toasts and covers.
#include "Tools/util/Utils.h"

#include "Tools/session/SessionContext.h"
#include "Tools/util/AppResources.h"
#include "Tools/widgets/TipsDlg.h"
#include "Tools/widgets/WebCover.h"
#include "Tools/widgets/WindowPlacement.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScreen>
#include <QStyle>
#include <QTimer>

namespace {
const QColor kShadowColour(198, 213, 238, 127);

// Makes a new effect for each call because Qt lets a graphics effect serve only one widget at a
// time. The owner becomes its parent, so the effect cannot outlive it.
QGraphicsDropShadowEffect* makeShadow(QWidget* owner, int blurRadius, int xOffset, int yOffset, const QColor& colour)
{
    auto* effect = new QGraphicsDropShadowEffect(owner);
    effect->setOffset(xOffset, yOffset);
    effect->setColor(colour);
    effect->setBlurRadius(blurRadius);
    return effect;
}

}

void Utils::centerWidget(QWidget* reference, QWidget* widget, int, int, bool useScreen)
{
    WindowPlacement::centre(widget, reference, useScreen);
}

// Returns false when nothing was moved, either because the widget is null or because Qt currently
// has no screen.
bool Utils::centerOnPrimaryScreen(QWidget* widget)
{
    if (!QGuiApplication::primaryScreen() || !widget)
        return false;
    WindowPlacement::centre(widget, nullptr, true);
    return true;
}

// Resizes through the callback if one is given, otherwise by fixing the size, then moves the
// window so that its centre stays put. For example, a window at left 100 shrinking from 401 to 300
// wide moves by 101 / 2 = 50 to 150; growing back moves it by -101 / 2 = -50 to 100 again.
void Utils::resizeAroundCenter(QWidget* widget, const QSize& size, const std::function<void(const QSize&)>& resize)
{
    if (!widget)
        return;
    // The window's own area, not its frame: a hidden window's frame margins may be stale, and a move
    // by the frame's corner then shifts the window by them (the login and home windows crept up at every
    // log-out). Each side takes half of the change, truncated alike both ways, so that going back to the
    // old size returns to exactly the old place.
    const QRect before = widget->geometry();
    if (resize)
        resize(size);
    else
        widget->setFixedSize(size);
    // Read back instead of using the requested size, since the callback or the widget's size
    // limits may have settled on another one.
    const QSize now = widget->size();
    const QPoint topLeft(before.left() + (before.width() - now.width()) / 2,
                         before.top() + (before.height() - now.height()) / 2);
    widget->setGeometry(QRect(topLeft, now));
}

void Utils::moveWidget(QWidget* widget, int x, int y)
{
    if (widget)
        widget->move(x, y);
}

void Utils::moveWidgetTo(QWidget* widget, const QPoint& point) { moveWidget(widget, point.x(), point.y()); }

// A minimized window keeps its maximized flag, so testing that flag brings a window that was
// maximized before it was minimized back to maximized, not to its normal size.
void Utils::restoreWindow(QWidget* window)
{
    if (!window)
        return;
    if (window->windowState() & Qt::WindowMaximized)
        window->showMaximized();
    else
        window->showNormal();
}

// Hides instead of closing, so no close event is sent and windows with WA_DeleteOnClose survive to
// be shown again.
void Utils::hideTopLevelWindows()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->isWindow())
            widget->hide();
    }
}

// Changing window flags makes Qt hide a visible widget, so call this before showing it, or show it
// again afterwards.
void Utils::setFramelessShadow(QWidget* widget, int blurRadius, int xOffset, int yOffset, const QColor& colour)
{
    if (!widget)
        return;
    widget->setWindowFlags(widget->windowFlags() | Qt::FramelessWindowHint);
    setDropShadow(widget, blurRadius, xOffset, yOffset, colour);
}

// A widget holds one graphics effect: setting this one deletes the previous effect, including an
// opacity effect set by fadeOut.
void Utils::setDropShadow(QWidget* widget, int blurRadius, int xOffset, int yOffset, const QColor& colour)
{
    if (widget)
        widget->setGraphicsEffect(makeShadow(widget, blurRadius, xOffset, yOffset, colour));
}

void Utils::setStandardShadow(QWidget* widget, int blurRadius)
{
    setFramelessShadow(widget, blurRadius, 0, 0, kShadowColour);
}

// The Dialog flag makes the widget a window of its own even when it has a parent, which the
// translucent margin around the shadow panel relies on.
void Utils::applyDefaultShadow(QWidget* widget)
{
    if (!widget)
        return;
    widget->setWindowFlags(widget->windowFlags() | Qt::Dialog);
    wrapInShadowFrame(widget, 16, 0, 0, kShadowColour);
}

// Puts the shadow on an inner panel instead of the widget itself. The widget turns into a larger,
// see-through frame whose margin leaves the shadow room to be drawn, and its direct children are
// moved into the panel's grid.
void Utils::wrapInShadowFrame(QWidget* widget, int blurRadius, int xOffset, int yOffset, const QColor& colour)
{
    if (!widget)
        return;
    widget->setWindowFlags(widget->windowFlags() | Qt::FramelessWindowHint);
    widget->setAttribute(Qt::WA_TranslucentBackground, true);

    // Only the widget's own children move onto the panel, not the panel itself.
    const QList<QWidget*> children = widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);

    auto* panel = new QWidget(widget);
    panel->setObjectName(QStringLiteral("widgetShadow"));
    panel->setStyleSheet(QStringLiteral("#widgetShadow{border-radius:5px;border:none;}"));
    panel->setGraphicsEffect(makeShadow(panel, blurRadius, xOffset, yOffset, colour));
    auto* grid = new QGridLayout(panel);

    // The panel must take the widget's size before the widget grows. A 300 x 200 widget gets a 300
    // x 200 panel, becomes 320 x 220, and the panel at (10, 10) then has 10 px free on each side.
    panel->resize(widget->size());
    widget->resize(widget->width() + 20, widget->height() + 20);
    panel->move(10, 10);
    // Adding a child to the grid also reparents it to the panel, in the order findChildren
    // returned them; their former positions give way to the grid's.
    for (QWidget* child : children)
        grid->addWidget(child);
}

// Fades over 400 ms and then closes the widget, so a widget with WA_DeleteOnClose is also deleted
// at the end. The opacity effect replaces any shadow set directly on the widget.
void Utils::fadeOut(QWidget* widget)
{
    if (!widget)
        return;
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(1.0);
    widget->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", widget);
    animation->setDuration(400);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    animation->setEasingCurve(QEasingCurve::InQuad);
    // The widget is both the connection's context and the animation's parent, so if it is
    // destroyed during the fade, the lambda does not run on a dead pointer. The animation is
    // started without a deletion policy and therefore has to be deleted here.
    QObject::connect(animation, &QPropertyAnimation::finished, widget, [widget, animation] {
        widget->close();
        animation->deleteLater();
    });
    animation->start();
}

void Utils::preventDoubleClick(QObject* context, QWidget* widget) { disableFor(context, widget, 500); }

// Re-enabling depends on the context object: if it is destroyed before the time is up, the timer's
// callback does not run and the widget stays disabled.
void Utils::disableFor(QObject* context, QWidget* widget, int milliseconds)
{
    if (!widget)
        return;
    widget->setEnabled(false);
    // Disabling a focused widget lets Qt pass the focus to the next one in the tab order; giving
    // it to the parent keeps a repeated key press from landing on a neighbouring button.
    if (QWidget* parent = widget->parentWidget())
        parent->setFocus();
    // The context may outlive the widget, so the callback holds a guarded pointer that turns null
    // when the widget is deleted.
    QPointer<QWidget> guarded(widget);
    QTimer::singleShot(milliseconds, context, [guarded] {
        if (guarded)
            guarded->setEnabled(true);
    });
}

void Utils::showToast(const QString& text, QWidget* widget)
{
    // The toast deletes itself when it has faded out.
    (new TipsDlg(text, widget))->show();
}

// Loading is stopped before the cover is first shown. Nothing here keeps the cover, so the
// returned pointer is the caller's handle for removing it.
WebCover* Utils::showWebCover(QWidget* parent, int width, int height, bool stopped)
{
    auto* cover = new WebCover(parent);
    if (stopped)
        cover->stopLoading();
    cover->setGeometry(0, 0, width, height);
    cover->show();
    return cover;
}

void Utils::setNetworkLoadingVisible(bool visible)
{
    emit SessionContext::current()->networkLoadingVisiable(QVariant(1), visible);
}

void Utils::initialize() { initAppResources(); }

QRect Utils::outerFrameRect(const QWidget* window)
{
    if (!window)
        return QRect();
    const QRect frame = window->frameGeometry();
    // Before the window manager has framed the window, add the style's frame and title bar.
    if (window->geometry().width() >= frame.width() && window->style()) {
        const int f = window->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, window);
        const int t = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
        return QRect(frame.left() - f, frame.top() - f, frame.width() + 2 * f, frame.height() + t + 2 * f);
    }
    return frame;
}

// Decides from the window flags alone, so it also answers for windows not yet shown. Null and
// child widgets count as having no title bar.
bool Utils::hasTitleBar(const QWidget* widget)
{
    if (!widget || !widget->isWindow())
        return false;
    const Qt::WindowFlags flags = widget->windowFlags();
    if (flags & Qt::FramelessWindowHint)
        return false;
    // CustomizeWindowHint switches off the default decorations, so the title bar then has to be
    // requested with WindowTitleHint; without it, a framed window gets one by default.
    return !((flags & Qt::CustomizeWindowHint) && !(flags & Qt::WindowTitleHint));
}

// Scales a length designed for a 1920 px width. With a virtual geometry 2560 px wide, 100 becomes
// 256000 / 1920 = 133, the fraction being dropped; without a screen the length is returned
// unchanged.
int Utils::scaleToScreenWidth(int length)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return length;
    // The product is formed in 64 bits, before the division, so that it neither overflows nor
    // loses precision early.
    return static_cast<int>(static_cast<qint64>(length) * screen->virtualGeometry().width() / 1920);
}
