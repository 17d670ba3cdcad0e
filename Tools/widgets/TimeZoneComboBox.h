#pragma once

#include "Tools/widgets/ComboBox.h"

class ToolTipComboDelegate;

// Chooser over the fixed meeting time zones, "56" (GMT+08:00) by default. The stored zone code is the
// booking form's to keep in step with the selection.
class TimeZoneComboBox : public ComboBox
{
    Q_OBJECT
    Q_PROPERTY(QString shownText READ shownText)
public:
    explicit TimeZoneComboBox(QWidget* parent = nullptr);

    void resetToDefault();
    // Selects the zone with that code, or the default one for an empty or unknown code. The stored code
    // is left alone.
    void selectZone(const QString& code);
    QString zoneId() const { return m_zoneId; }
    void setZoneId(const QString& code) { m_zoneId = code; }
    int defaultIndex() const { return m_defaultIndex; }
    // The frame and arrow colour: blue while hovered or open, grey otherwise.
    QColor frameColor() const;
    // The current zone as the closed box draws it: elided at the right to its edit field, the full zone
    // then being the box's tool tip.
    QString shownText() const;
    // The list opens as wide as its longest zone, within the screen.
    void showPopup() override;

    static const QString kDefaultZone;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect editField() const;
    void updateToolTip();

    int m_defaultIndex = -1;
    QString m_zoneId;
    bool m_hovered = false;
};
