/*
 * Puts settings into INI-style text in two passes: the first copies the base and replaces the keys
 * it finds, the second inserts the settings that found no place. write() wraps this between
 * reading the base and saving through QSaveFile, which replaces the target only on commit, so a
 * failed write leaves an earlier file as it was.
 */
#include "InstallationFile.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>

namespace {

bool isSectionLine(const QByteArray& trimmed) { return trimmed.startsWith('[') && trimmed.endsWith(']'); }

// The key of a "key=value" line; empty for comments, blank lines and section lines.
QByteArray keyOf(const QByteArray& trimmed)
{
    if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#') || isSectionLine(trimmed))
        return QByteArray();
    // Cuts at the first "=", so a value may contain more of them; "name = a=b" gives "name".
    const int equals = trimmed.indexOf('=');
    return equals < 0 ? QByteArray() : trimmed.left(equals).trimmed();
}

QByteArray line(const InstallationFile::Setting& s) { return s.key + "=\"" + s.value + '"'; }

} // namespace

QByteArray InstallationFile::merged(const QByteArray& base, const QList<Setting>& settings)
{
    QList<QByteArray> lines = base.split('\n');
    // Blank lines at the end go, so that added lines follow the content directly. An empty base
    // leaves no lines at all.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();

    // Replaced in place, in the first section of the name; later copies of a replaced key go.
    QSet<int> placed;
    QList<QByteArray> out;
    QList<QByteArray> seenSections;
    QByteArray section;
    bool firstOfName = true;
    for (const QByteArray& text : qAsConst(lines)) {
        const QByteArray trimmed = text.trimmed();
        if (isSectionLine(trimmed)) {
            section = trimmed.mid(1, trimmed.size() - 2).trimmed();
            firstOfName = !seenSections.contains(section);
            seenSections.append(section);
        }
        const QByteArray key = keyOf(trimmed);
        int match = -1;
        for (int i = 0; i < settings.size() && !key.isEmpty(); ++i) {
            if (settings.at(i).section == section && settings.at(i).key == key)
                match = i;
        }
        // With a setting for k, the section lines "k=1" and "k=3" become one new line: the first
        // is replaced and the second dropped. A copy found only in a repeated section is dropped
        // too, and the second pass then adds the key to the first one.
        if (match < 0) {
            out.append(text);
        } else if (firstOfName && !placed.contains(match)) {
            out.append(line(settings.at(match)));
            placed.insert(match);
        }
    }

    // The others at the end of their section's content, or in a section of their own at the end.
    for (int i = 0; i < settings.size(); ++i) {
        if (placed.contains(i))
            continue;
        const Setting& s = settings.at(i);
        // Becomes the index after the last non-blank line of the section. For "[a]", "x=1", "",
        // "[b]" it is 2, so the blank line stays in front of "[b]".
        int at = -1;
        QByteArray current;
        bool inFirst = false;
        QList<QByteArray> seen;
        for (int n = 0; n < out.size(); ++n) {
            const QByteArray trimmed = out.at(n).trimmed();
            if (isSectionLine(trimmed)) {
                current = trimmed.mid(1, trimmed.size() - 2).trimmed();
                inFirst = current == s.section && !seen.contains(current);
                seen.append(current);
            }
            if (inFirst && !trimmed.isEmpty())
                at = n + 1;
        }
        // The next setting scans the output again and so finds a section added here.
        if (at < 0) {
            if (!out.isEmpty())
                out.append(QByteArray());
            out.append('[' + s.section + ']');
            at = out.size();
        }
        out.insert(at, line(s));
        placed.insert(i);
    }
    return out.join('\n') + '\n';
}

bool InstallationFile::write(const QString& path, const QString& basePath, const QList<Setting>& settings)
{
    QByteArray base;
    if (!basePath.isEmpty()) {
        QFile baseFile(basePath);
        if (!baseFile.open(QIODevice::ReadOnly))
            return false;
        base = baseFile.readAll();
    }
    const QByteArray text = merged(base, settings);
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}
