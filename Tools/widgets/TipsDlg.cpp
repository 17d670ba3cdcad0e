/*
 * Runs a toast through its life in timed steps: the constructor starts the fade-in and the hold
 * timer together, and timeUpdate then starts the fade-out, whose end closes the dialog. With the
 * default timing the toast is fully opaque from about 200 ms to 1000 ms and gone about 2500 ms
 * after construction. Its position is set in showEvent.
 */
#include "Tools/widgets/TipsDlg.h"
#include "ui_TipsDlg.h"

#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/WindowPlacement.h"

TipsDlg::TipsDlg(const QString& text, QWidget* parent) : TipsDlg(text, parent, Timing()) {}

TipsDlg::TipsDlg(const QString& text, QWidget* parent, Timing timing)
    : QDialog(parent), ui(std::make_unique<Ui::TipsDlg>()), m_timing(timing)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Texts may come from the service: never read them as markup.
    ui->label->setTextFormat(Qt::PlainText);
    ui->label->setText(text);
    ui->label->adjustSize();
    setAttribute(Qt::WA_TranslucentBackground, true);
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setAttribute(Qt::WA_MouseTracking, false);
    setAttribute(Qt::WA_DeleteOnClose, true);

    m_fadeIn = std::make_unique<QPropertyAnimation>(this, "windowOpacity");
    m_fadeIn->setDuration(m_timing.fadeInMs);
    m_fadeIn->setStartValue(0.0);
    m_fadeIn->setEndValue(1.0);
    m_fadeIn->start();

    connect(&m_holdTimer, &QTimer::timeout, this, &TipsDlg::timeUpdate);
    m_holdTimer.start(m_timing.holdMs);
}

TipsDlg::~TipsDlg() = default;

QString TipsDlg::text() const { return ui->label->text(); }

QPoint TipsDlg::centredPosition(const QRect& reference, QSize size)
{
    // A 200 × 40 toast over an 800 × 600 reference at (100, 50) goes to (400, 330).
    return QPoint(reference.left() + reference.width() / 2 - size.width() / 2,
                  reference.top() + reference.height() / 2 - size.height() / 2);
}

void TipsDlg::timeUpdate()
{
    // QTimer repeats by default, so without the stop a 1000 ms timer would restart the 1500 ms
    // fade before it ended.
    m_holdTimer.stop();
    m_fadeOut = std::make_unique<QPropertyAnimation>(this, "windowOpacity");
    m_fadeOut->setDuration(m_timing.fadeOutMs);
    m_fadeOut->setStartValue(1.0);
    m_fadeOut->setEndValue(0.0);
    connect(m_fadeOut.get(), &QPropertyAnimation::finished, this, [this] {
        // Hidden first because QDialog answers a close of a visible dialog by calling reject,
        // which does nothing here, and the toast would stay.
        hide();
        close();
    });
    m_fadeOut->start();
}

void TipsDlg::showEvent(QShowEvent* event)
{
    QWidget* reference = parentWidget();
    if (!reference)
        reference = DialogHost::window();
    if (reference) {
        move(centredPosition(QRect(reference->mapToGlobal(QPoint(0, 0)), reference->size()), size()));
        WindowPlacement::keepInside(this, reference);
    }
    QDialog::showEvent(event);
}
