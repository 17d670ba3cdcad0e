#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class PromptWidget;
}

// The guide's white speech bubble: an optional title, a text and a confirm button, with an arrow
// centred on its top edge pointing up at the highlighted control.
class PromptWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int ArrowHeight = 10;
    static constexpr int ArrowWidth = int(10 * 1.2);
    static constexpr int CornerRadius = 10;

    explicit PromptWidget(QWidget* parent = nullptr);
    ~PromptWidget() override;

    void setTitle(const QString& title);
    // Rich text allowed (the guide colours a word with a font tag).
    void setContent(const QString& content);
    void setTitleVisible(bool visible);
    void setContentMinimumWidth(int width);
    // Takes its own size: as small as its texts allow, and wider (up to `limit` px when given) so a shown
    // title stays on one line, the text wrapping within that width.
    void fitToTitle(int limit = 0);

    // Left x of the arrow for a bubble of this width.
    static int arrowLeft(int width) { return (width - ArrowWidth) / 2; }

signals:
    void wantClose();

public slots:
    void on_pushButton_clicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<Ui::PromptWidget> ui;
};
