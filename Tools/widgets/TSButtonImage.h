#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TSButtonImage;
}

// A centred small image and a button side by side.
class TSButtonImage : public QWidget
{
    Q_OBJECT
public:
    explicit TSButtonImage(QWidget* parent = nullptr);
    ~TSButtonImage() override;

    void setText(const QString& text);
    QString text() const { return m_text; }

private:
    std::unique_ptr<Ui::TSButtonImage> ui;
    QString m_text;
};
