#pragma once

#include <QPointer>
#include <QPushButton>
#include <QSize>

class QBkgLabel;
class QHBoxLayout;
class QLabel;
class QSpacerItem;

// Push button that lays out an icon and a text inside itself (optionally a second text and icon at the
// right end), elides the text to the button's width and then shows the full text as a tool tip.
class ButtonWithIcon : public QPushButton
{
public:
    explicit ButtonWithIcon(QWidget* parent = nullptr);

    void setContentStyled(const QString& iconPath, const QString& text, int leftMargin, int spacing,
                          const QSize& iconSize, const QString& textStyleSheet, bool elide);
    void setContentMuted(const QString& iconPath, const QString& text);
    void setContentPlain(const QString& iconPath, const QString& text);
    void setContentWide(const QString& iconPath, const QString& text);
    void setContentNarrow(const QString& iconPath, const QString& text);
    void setContentSmallWhite(const QString& iconPath, const QString& text);
    void setContentUnelided(const QString& iconPath, const QString& text);
    // The address book's navigation entry: enabled with hover and checked fills, or a grey disabled box.
    void setActive(const QString& iconPath, const QString& text, bool active);
    // Icon and text (when both are given), then a second text and, from the first call only, a second icon.
    void setContent(const QString& iconPath, const QString& text, const QString& secondIconPath,
                    const QString& secondText);

    void setLayoutMargin(int margin);
    void setLayoutContentsMargins(int left, int top, int right, int bottom);
    void setLayoutSpacing(int spacing);
    QBkgLabel* setIconPath(const QString& path);
    void setLabelText(const QString& text);
    void setIconFixedSize(int width, int height);
    void setLabelStyleSheet(const QString& styleSheet);
    // A widget shown beside the cursor while the disabled button is hovered.
    ButtonWithIcon* setDisabledTip(QWidget* tip);

    QLabel* textLabel() const { return m_textLabel; }
    QBkgLabel* iconLabel() const { return m_iconLabel; }
    QLabel* secondTextLabel() const { return m_secondTextLabel; }
    QBkgLabel* secondIconLabel() const { return m_secondIconLabel; }
    int layoutItemCount() const;

    static QString textStyle(const QString& colour, int fontPx, int weight, int linePx);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_tip;
    QHBoxLayout* m_layout = nullptr;
    QBkgLabel* m_iconLabel = nullptr;
    QLabel* m_textLabel = nullptr;
    QBkgLabel* m_secondIconLabel = nullptr;
    QLabel* m_secondTextLabel = nullptr;
    QSpacerItem* m_spacer = nullptr;
};
