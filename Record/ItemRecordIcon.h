#pragma once

#include <QString>
#include <QWidget>

// The thumbnail of a recording row: the film picture, or the picture of a recording still being made.
class ItemRecordIcon : public QWidget
{
    Q_OBJECT
public:
    explicit ItemRecordIcon(bool creating, QWidget* parent = nullptr);

    // The resource path of the picture shown.
    QString image() const { return m_image; }

private:
    QString m_image;
};
