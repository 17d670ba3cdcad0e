#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <memory>

namespace Ui {
class TabBarWidget;
}

// The header of one page of a TabWidget: icon, title, and "float" and close buttons on a dark fill.
class TabBarWidget : public QWidget
{
    Q_OBJECT
public:
    TabBarWidget(const QPixmap& icon, const QString& title, QWidget* parent = nullptr);
    ~TabBarWidget() override;

    void setTitle(const QString& title);
    QString title() const;
    void setColor(const QColor& colour);
    QColor color() const { return m_colour; }
    void setButtonsVisible(bool visible);
    bool buttonsVisible() const;
    // Docked in a TabWidget, or floating in its own window (title centred, releases not reported).
    void setDocked(bool docked);
    bool isFloating() const { return m_floating; }

signals:
    void sigPopup();
    void sigClose();
    void sigRelease();

public slots:
    void on_pushButton_popup_clicked();
    void on_pushButton_close_clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<Ui::TabBarWidget> ui;
    QColor m_colour;
    bool m_floating = false;
};
