#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// Laid over a web page whose render process has ended abnormally: a short error and a retry button.
// The rest of the program goes on; retry() asks the owner to load the page again.
class WebPageFailure : public QWidget
{
    Q_OBJECT
public:
    explicit WebPageFailure(QWidget* parent = nullptr);

    QPushButton* retryButton() const { return m_retry; }

signals:
    void retry();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QLabel* m_text = nullptr;       // child
    QPushButton* m_retry = nullptr; // child
};
