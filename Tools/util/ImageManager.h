#pragma once

#include <QObject>

// Kept for the pages that expect one; it holds nothing.
class ImageManager : public QObject
{
    Q_OBJECT
public:
    explicit ImageManager(QObject* parent = nullptr);
};
