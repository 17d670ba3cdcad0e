#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class AiToolTip;
}

// The hint bubble beside the AI entry while the pointer rests on it.
class AiToolTip : public QWidget
{
    Q_OBJECT
public:
    explicit AiToolTip(QWidget* parent = nullptr);
    ~AiToolTip() override;

private:
    std::unique_ptr<Ui::AiToolTip> ui;
};
