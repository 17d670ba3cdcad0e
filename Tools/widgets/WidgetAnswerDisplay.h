#pragma once

#include "Tools/net/AnswerDisplay.h"

// The request layer's display with the widget kit: the shared box (TipsWidgetSingle), toasts (TipsDlg)
// over DialogHost's window, and the file dialog. Installed when the application starts.
class WidgetAnswerDisplay : public AnswerDisplay
{
public:
    QWidget* hostWindow() override;
    void showBox(const QString& text, const QString& title, const QString& button, QWidget* parent) override;
    void showKeyedBox(const QString& key, const QString& text, const QString& button,
                      std::function<void(int)> done) override;
    void showToast(const QString& text, QWidget* parent) override;
    QString chooseSavePath(const QString& caption, const QString& suggestedPath) override;
};
