#pragma once

#include <QString>

#include <functional>

class QWidget;

// One request for a message box through TipsWidgetSingle.
struct TipsParams
{
    QString text;
    QString title;
    QString firstButtonText;  // left when both texts are given, else the only (right) button
    QString firstButtonStyle;
    QWidget* parent = nullptr;
    QString secondButtonText; // right
    QString secondButtonStyle;
    bool closeOnSignal = true; // close at logout (TipsWidgetSingle::closeSignal)
    bool showCloseButton = false;
    int fixedWidth = -1;
    int minimumWidth = -1;    // -1: 400
    std::function<void(int)> callback; // 0 left, 1 right; never called for the close button or Esc
    QString key = QStringLiteral("_null_");
};
