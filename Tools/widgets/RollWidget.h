#pragma once

#include "Tools/widgets/MWidgetBase.h"

#include <memory>

namespace Ui {
class RollWidget;
}
class QLabel;
class QPushButton;
class QScrollArea;

// The side panel that the booking window and the ended-meeting detail page are built on: a title bar
// with a badge and a close button, the page in a scroll area, and a bottom bar with one button.
class RollWidget : public MWidgetBase
{
    Q_OBJECT
public:
    explicit RollWidget(QWidget* parent = nullptr);
    ~RollWidget() override;

    void setContentWidget(QWidget* page, bool showTitle, bool movable);
    void setTitle(const QString& text, int fontSize, int fontWeight, const QString& color);
    void setButtonText(const QString& text);
    void setTopMargin(int top);
    void setBottomBarMargins(int top, int bottom);
    void setTitleVisible(bool visible);
    void setBottomVisible(bool visible);
    void setScrollEnabled(bool enabled);
    void setShadow(bool shadow);

    QPushButton* button() const;
    QLabel* iconLabel() const;
    QLabel* titleLabel() const;
    QWidget* contentWidget() const;
    QScrollArea* scrollArea() const;

signals:
    void signalBtnClicked();
    void widgetClose();

public slots:
    void on_pushButton_close_clicked();
    void on_pushButton_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<Ui::RollWidget> ui;
    bool m_movable = false;
    QPoint m_pressPos;
    bool m_pressedOnTitle = false;
};
