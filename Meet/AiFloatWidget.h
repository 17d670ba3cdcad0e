#pragma once

#include "platform/os/CoverWatch.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class AiFloatWidget;
}

class AiToolTip;
class QBkgPushButton;

// The animated AI-assistant entry floating in the meeting page's bottom-right corner, with its hint
// bubble (a sibling on the same page) while the pointer rests on it. The animation runs only while shown
// and its window is not wholly covered by other windows.
class AiFloatWidget : public QWidget
{
    Q_OBJECT
public:
    explicit AiFloatWidget(QWidget* parent = nullptr);
    ~AiFloatWidget() override;

    // The picture the entry plays, picked by the UI language at construction.
    QString imagePath() const { return m_imagePath; }
    AiToolTip* toolTip() const;
    QBkgPushButton* button() const;

signals:
    void aiBtnClicked();

private slots:
    void on_pushButtonAi_clicked();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showHint();
    // Plays the animation while shown and uncovered.
    void updateAnimation();

    std::unique_ptr<Ui::AiFloatWidget> ui;
    QPointer<AiToolTip> m_tip; // child of this entry's parent
    QString m_imagePath;
    CoverWatch m_cover{this, [this](bool) { updateAnimation(); }};
};
