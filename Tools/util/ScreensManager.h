#pragma once

#include <QMap>
#include <QObject>
#include <QString>

class QWidget;

// Fits a widget's fixed size to a screen, relative to the screen (size and pixel density) it was last
// fitted to; the first fit is relative to 1920 x 1080 at 96 dpi.
class ScreensManager : public QObject
{
    Q_OBJECT
public:
    struct Screen
    {
        int width = 0;
        int height = 0;
        int dpi = 0;
        QString name;
    };

    static ScreensManager* instance();

    void fitToScreen(QWidget* widget, int screenIndex);
    void fitToScreen(QWidget* widget, int screenIndex, int width, int height);

private:
    explicit ScreensManager(QObject* parent = nullptr);

    QMap<const QWidget*, Screen> screens;
};
