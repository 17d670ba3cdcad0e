#pragma once

#include <QLabel>

// A label that draws its picture as large as fits, keeping the picture's aspect ratio, centred: a logo
// keeps its shape whatever size the form gives the label.
class FittedPicture : public QLabel
{
    Q_OBJECT
public:
    explicit FittedPicture(QWidget* parent = nullptr);

    // Where the picture is drawn in the label's contents; empty without a picture.
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
