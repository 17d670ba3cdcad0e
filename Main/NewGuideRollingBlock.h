#pragma once

#include <QList>
#include <QPushButton>
#include <QWidget>

// The row of page dots under the feature guide's picture: one dot per page, the current one wide and
// opaque. A press on a dot (not its release) marks it and reports its index.
class NewGuideRollingBlock : public QWidget
{
    Q_OBJECT
public:
    explicit NewGuideRollingBlock(int count, QWidget* parent = nullptr);

    // Marks the dot of `page` (counted from 1); 0 or a page beyond the count leaves every dot normal.
    void setActive(int page);

    const QList<QPushButton*>& dotButtons() const { return dots; }

    static const int kNormalWidth = 20;
    static const int kActiveWidth = 36;
    static const int kDotHeight = 6;
    // The dot style; %1 is the opacity.
    static QString dotStyle(bool active);

signals:
    void clickBlock(int index);

public slots:
    void btnClickSlot();

private:
    QList<QPushButton*> dots; // children of the block, in page order
};
