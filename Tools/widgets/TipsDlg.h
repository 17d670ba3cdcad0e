#pragma once

#include <QDialog>
#include <QPropertyAnimation>
#include <QTimer>

#include <memory>

namespace Ui {
class TipsDlg;
}

// The toast: a dark rounded label that fades in over its parent (or the main window), stays about a
// second, fades out and deletes itself. Clicks pass through it. The creator constructs and shows it.
class TipsDlg : public QDialog
{
    Q_OBJECT
public:
    struct Timing
    {
        int fadeInMs = 200;
        int holdMs = 1000; // counted from construction, the fade-in included
        int fadeOutMs = 1500;
    };

    TipsDlg(const QString& text, QWidget* parent);
    TipsDlg(const QString& text, QWidget* parent, Timing timing);
    ~TipsDlg() override;

    QString text() const;

    // Where the toast goes for a size: centred over `reference`'s global rectangle.
    static QPoint centredPosition(const QRect& reference, QSize size);

public slots:
    void timeUpdate();
    // Esc does not end the toast.
    void reject() override {}

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TipsDlg> ui;
    QTimer m_holdTimer;
    std::unique_ptr<QPropertyAnimation> m_fadeIn;
    std::unique_ptr<QPropertyAnimation> m_fadeOut;
    Timing m_timing;
};
