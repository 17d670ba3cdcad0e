#include "Tools/util/Utils.h"

#include <QTextDocument>

QString Utils::plainToolTip(const QString& text)
{
    // Tool tips guess the format; names and texts from the service or other users are never markup.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpacePre) : text;
}
