#pragma once

#include "IniItem.h"

#include <QByteArray>
#include <vector>

// A "[name]" header of an INI file with its items, in file order. The unnamed section holds the items
// above the first header and has no header line.
struct IniSection
{
    QByteArray name;
    // Comment block above the header: whole lines with their delimiter and line breaks.
    QByteArray comment;
    // Comment at the end of the header line, without the delimiter.
    QByteArray rightComment;
    std::vector<IniItem> items;
    // Set only for a header line that could not be read (no "]", empty or repeated name). The header and
    // every line up to the next good header are kept as they stood and written back unchanged; no lookup
    // ever matches such a section, so its lines cannot be mistaken for settings of another section.
    QByteArray unparsedHeader;
};
