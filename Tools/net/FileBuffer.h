#pragma once

#include <QByteArray>

// The whole content of one file for a multipart upload. The form points at `data` without copying it,
// so the buffer must outlive the transfer.
struct FileBuffer
{
    QByteArray data;     // empty when the file could not be read
    int size = 0;        // bytes
    QByteArray fileName; // UTF-8
};
