#pragma once

#include <QByteArray>

// One "key=value" line of an INI file with the comments that travel with it.
struct IniItem
{
    QByteArray key;
    QByteArray value;
    // Comment block above the line: whole lines with their delimiter and line breaks.
    QByteArray comment;
    // Comment at the end of the line, without the delimiter.
    QByteArray rightComment;
    // Set only for a line that could not be read: it is written back as it stood (trimmed), and no
    // lookup ever matches it (key and value are empty then).
    QByteArray unparsedLine;
};
