#pragma once

#include <QMovie>
#include <QWidget>

// A white strip with a small gif and "正在加载更多数据..." at the end of lazily loaded lists. The gif
// plays only while the strip is shown.
class LoadingWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LoadingWidget(QWidget* parent = nullptr);

    bool isAnimating() const { return m_movie.state() == QMovie::Running; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QMovie m_movie;
};
