#pragma once

#include <QByteArray>

// Serial numbers of the machine's disk drives, as one text: what Windows' WMI gives for
// "diskdrive get serialnumber", read on Linux from lsblk.
class DiskSerials
{
public:
    // Runs lsblk (argument list, no shell) and parses its whole output; empty when it cannot be run.
    static QByteArray query();

    // The serials of the whole-disk devices in lsblk's JSON output ("lsblk -J -d -o NAME,TYPE,SERIAL"),
    // in its order, run together with blanks and line ends removed. Empty for output that is not that JSON.
    static QByteArray parseLsblkJson(const QByteArray& output);
};
