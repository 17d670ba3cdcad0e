/*
 * Sets up a wrapping, selectable rich-text label and passes each activated link to
 * Utils::openUrl().
 */
#include "Logon/ClickableLabel.h"

#include "Tools/util/Utils.h"

ClickableLabel::ClickableLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // If the label opened external links itself, it would not emit linkActivated for them and
    // onLinkActivated() would not run.
    setOpenExternalLinks(false);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setStyleSheet(QStringLiteral("font-weight: 400;font-size: 12px;color: #1D2341;line-height: 20px;text-align: justify;"
                                 "font-style: normal;outline: none;padding-top: 2px;"));
    connect(this, &QLabel::linkActivated, this, &ClickableLabel::onLinkActivated);
}

void ClickableLabel::onLinkActivated(const QString& link) { Utils::openUrl(link); }
