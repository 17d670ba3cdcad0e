#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class WebCover;
}

// A white cover with a blue spinning gif, laid over a web view while its page loads. The owner places,
// shows and removes it.
class WebCover : public QWidget
{
    Q_OBJECT
public:
    explicit WebCover(QWidget* parent = nullptr);
    ~WebCover() override;

    // Hides and stops the gif; the white cover stays.
    void stopLoading();
    bool isAnimating() const;

protected:
    // The gif steps only while the cover is on screen.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::unique_ptr<Ui::WebCover> ui;
};
