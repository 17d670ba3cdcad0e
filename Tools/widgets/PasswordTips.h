#pragma once

#include "Tools/widgets/MWidgetBase.h"

#include <QMargins>

#include <memory>

namespace Ui {
class PasswordTips;
}
class QLabel;

// A dark explanatory bubble, a top-level window: the password rules by default, or one of the meeting
// settings' explanations. It hides itself when the mouse leaves it.
class PasswordTips : public MWidgetBase
{
    Q_OBJECT
public:
    explicit PasswordTips(QWidget* parent = nullptr);
    ~PasswordTips() override;

    // The bubble's arrow: down under the text, or up above it.
    void setArrowDown(bool down);
    void setTips(const QString& text, QSize size, const QString& imagePath, const QString& labelStyle);
    void setTips(const QString& text, QSize size, const QString& imagePath, const QString& labelStyle,
                 const QMargins& imageMargins);

    void showPersonalNumberHelp();
    void showHostKeyHelp();
    void showNoPreviewHelp();
    void showRegistrationHelp();
    void showJoinZoneHelp();
    void showSeriesSettingHelp();
    void showSubjectRulesHelp();

    QLabel* label() const;
    QString imagePath() const { return m_imagePath; }

protected:
    void leaveEvent(QEvent* event) override;

private:
    void fill(const QString& text, QSize english, QSize other, const QString& imagePath, const QMargins& margins,
              bool useEnglishSize);

    std::unique_ptr<Ui::PasswordTips> ui;
    QString m_imagePath;
};
