#pragma once

#include <QRect>
#include <QWidget>

#include <memory>

namespace Ui {
class HoleWidget;
}
class PromptWidget;

// The new-user guide's overlay: dims the whole window except a rounded hole around the control it
// explains, and shows the speech bubble right under the hole. Which control and which step are the
// driver's business; the overlay reports the confirmed step through wantGo.
class HoleWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int HoleRadius = 15;
    static constexpr int DimAlpha = 51;

    explicit HoleWidget(QWidget* parent = nullptr);
    ~HoleWidget() override;

    // Stores the hole (overlay coordinates) and places the bubble under it; the driver repaints.
    void setHoleRect(const QRect& hole);
    QRect holeRect() const { return m_hole; }
    void setPromptTitle(const QString& title);
    void setPromptContent(const QString& content);
    void setPromptTitleVisible(bool visible);
    void setStep(int step) { m_step = step; }
    int step() const { return m_step; }
    PromptWidget* promptWidget() const { return m_prompt; }

    // Where the bubble's top-left goes for a hole and a bubble size.
    static QPoint promptPosition(const QRect& hole, QSize prompt, int gap);

signals:
    void wantGo(int step);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<Ui::HoleWidget> ui;
    PromptWidget* m_prompt = nullptr;
    QRect m_hole;
    int m_gap = 4;
    int m_step = 0;
};
