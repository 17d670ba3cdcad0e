/*
 * Builds a centred row of dot buttons and keeps at most one highlighted. Each dot carries its
 * index in its object name; a press reads it back through sender(), restyles the row and emits the
 * index. Pages count from 1 in setActive, but from 0 in the names and the signal.
 */
#include "Main/NewGuideRollingBlock.h"

#include <QHBoxLayout>
#include <QSpacerItem>

namespace {
const char kDotNamePrefix[] = "block_btn_";
}

NewGuideRollingBlock::NewGuideRollingBlock(int count, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    // This spacer and its twin after the dots share the spare width equally, which keeps the row
    // centred.
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (int i = 0; i < count; ++i) {
        auto* dot = new QPushButton(this);
        dot->setObjectName(QLatin1String(kDotNamePrefix) + QString::number(i));
        dot->setStyleSheet(dotStyle(false));
        dot->setMinimumSize(kNormalWidth, kDotHeight);
        dot->setMaximumSize(kNormalWidth, kDotHeight);
        dot->setCursor(Qt::PointingHandCursor);
        connect(dot, &QPushButton::pressed, this, &NewGuideRollingBlock::btnClickSlot);
        layout->addWidget(dot);
        dots.append(dot);
    }
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    if (!dots.isEmpty())
        setFixedHeight(kDotHeight);
}

QString NewGuideRollingBlock::dotStyle(bool active)
{
    return QStringLiteral("QPushButton{background: rgba(8,148,247,%1);            border-radius: 3px;}")
        .arg(active ? QStringLiteral("1") : QStringLiteral("0.3"));
}

void NewGuideRollingBlock::setActive(int page)
{
    for (int i = 0; i < dots.size(); ++i) {
        // setActive(2) picks i == 1: that dot becomes 36 wide and opaque, the others return to 20.
        const bool active = i == page - 1;
        const int width = active ? kActiveWidth : kNormalWidth;
        dots[i]->setStyleSheet(dotStyle(active));
        dots[i]->setMinimumSize(width, kDotHeight);
        dots[i]->setMaximumSize(width, kDotHeight);
    }
}

void NewGuideRollingBlock::btnClickSlot()
{
    // sender() is null when the slot is called directly rather than by a signal; nothing happens
    // then.
    const QObject* dot = sender();
    if (!dot)
        return;
    QString rest = dot->objectName();
    // "block_btn_3" leaves "3", so page 4 is marked and clickBlock(3) is emitted.
    rest.remove(QLatin1String(kDotNamePrefix), Qt::CaseSensitive);
    bool ok = false;
    const int index = rest.toInt(&ok, 10);
    // Only the block's own dots are connected here; a foreign sender tells nothing about a page.
    if (!ok || index < 0 || index >= dots.size())
        return;
    setActive(index + 1);
    emit clickBlock(index);
}
