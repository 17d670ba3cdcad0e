#pragma once

#include "IniSection.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

// Reads an INI file into an ordered tree of sections and items, answers lookups and changes on it and
// writes it back whole. Comment blocks travel with the header or item below them; a comment at the end
// of a line travels with that line. Works on byte strings and compares names byte for byte.
//
// A line that cannot be read is kept (trimmed) and written back in its place (a bad header keeps the
// lines under it with it), so a save never loses what a load could not understand; the load still
// returns the first error. Text that would read back as other lines (a line break in a value, say) is
// refused by the setters. Not thread-safe: the owner serialises access. Lookups that return a code record
// their error in lastError(); item(), hasKey(), hasSection(), sectionNames() and sectionCount() change
// nothing, so concurrent readers may call them side by side.
class IniParser
{
public:
    enum Result {
        Ok = 0,
        NoClosingBracket = 2,   // "no matched ] found"
        EmptySectionName = 3,   // "section name is empty"
        SectionExists = 4,      // "section <name>already exist"
        ParseLineFailed = 5,    // "parse line failed:<line>"
        OpenFailed = 6,
        NoMemory = 7,           // "no enough memory!"
        KeyNotFound = 8,        // "not find the key <key>"
        SectionNotFound = 9,    // "not find the section <name>"
        WriteFailed = 10,       // "cannot write <path>: <reason>"; the old file is left as it was
        UnwritableText = 11,    // "cannot write <what>": it would not read back as the same entry
    };

    IniParser();
    IniParser(const IniParser&) = delete;
    IniParser& operator=(const IniParser&) = delete;

    // Replaces the tree with the file's content. 0, or the first error (2 to 5) with every readable
    // line still read, or 6 when the file cannot be opened (the tree is then empty).
    int load(const QString& path);
    // The same on text in memory (path unchanged). 0 or the first error (2 to 5).
    int loadText(const QByteArray& text);
    // Writes the tree to the path of the last load / to `path`, through a temporary file that replaces
    // the old one only when it is complete. 0, or 10 when nothing was written.
    int save();
    int saveAs(const QString& path);
    // Writes `content` to `path` the same way; 0, or 10 with the reason in `error`.
    static int writeText(const QString& path, const QByteArray& content, QByteArray* error);
    // The file text that a save writes.
    QByteArray text() const;

    int value(const QByteArray& section, const QByteArray& key, QByteArray* value) const;
    int valueAndComment(const QByteArray& section, const QByteArray& key, QByteArray* value,
                        QByteArray* comment) const;
    int intValue(const QByteArray& section, const QByteArray& key, int* value) const;
    int doubleValue(const QByteArray& section, const QByteArray& key, double* value) const;
    // "true"/"1" and "false"/"0" in any case; other text leaves `value` unchanged.
    int boolValue(const QByteArray& section, const QByteArray& key, bool* value) const;
    int valueOr(const QByteArray& section, const QByteArray& key, QByteArray* value,
                const QByteArray& defaultValue) const;
    int intValueOr(const QByteArray& section, const QByteArray& key, int* value, int defaultValue) const;
    int doubleValueOr(const QByteArray& section, const QByteArray& key, double* value,
                      double defaultValue) const;
    int boolValueOr(const QByteArray& section, const QByteArray& key, bool* value, bool defaultValue) const;
    int values(const QByteArray& section, const QByteArray& key, QList<QByteArray>* values) const;
    int valuesAndComments(const QByteArray& section, const QByteArray& key, QList<QByteArray>* values,
                          QList<QByteArray>* comments) const;

    // Sets the first item of that key (its right comment stays) or appends one; creates the section
    // when missing (the unnamed one first, any other last). 0, 7 or 11.
    int setValue(const QByteArray& section, const QByteArray& key, const QByteArray& value);
    int setValueWithComment(const QByteArray& section, const QByteArray& key, const QByteArray& value,
                            const QByteArray& comment);
    int setIntValue(const QByteArray& section, const QByteArray& key, int value);
    int setDoubleValue(const QByteArray& section, const QByteArray& key, double value);
    int setBoolValue(const QByteArray& section, const QByteArray& key, bool value);

    // With an empty key: the section's own comment; else the first matching item's. 0, 8, 9 (11 on set).
    int comment(const QByteArray& section, const QByteArray& key, QByteArray* comment) const;
    int rightComment(const QByteArray& section, const QByteArray& key, QByteArray* comment) const;
    int setComment(const QByteArray& section, const QByteArray& key, const QByteArray& comment);
    int setRightComment(const QByteArray& section, const QByteArray& key, const QByteArray& comment);

    // The first item of that key, or null; records no error.
    const IniItem* item(const QByteArray& section, const QByteArray& key) const;

    void removeKey(const QByteArray& section, const QByteArray& key);
    void removeSection(const QByteArray& name);
    bool hasKey(const QByteArray& section, const QByteArray& key) const;
    bool hasSection(const QByteArray& name) const;
    // Appends every section name in file order (the unnamed one included); returns the list's new size.
    int sectionNames(QList<QByteArray>* names) const;
    int sectionCount() const;

    // An empty delimiter is ignored.
    void setCommentDelimiter(const QByteArray& delimiter);
    QByteArray lastError() const;

    static QByteArray trimLeadingChar(const QByteArray& text, char c);
    static QByteArray trimTrailingChar(const QByteArray& text, char c);

    // Dumps the tree to standard output.
    void print() const;

private:
    enum Target { CommentTarget, RightCommentTarget };

    IniSection* findSection(const QByteArray& name);
    const IniSection* findSection(const QByteArray& name) const;
    // The first item of `key`, or null with 8/9 in *code and lastError set.
    const IniItem* findItem(const QByteArray& section, const QByteArray& key, int* code) const;
    int parseLine(const QByteArray& trimmed, QByteArray* pending, bool* inBadSection);
    int commentText(const QByteArray& section, const QByteArray& key, Target target, QByteArray* out) const;
    int setCommentText(const QByteArray& section, const QByteArray& key, Target target, const QByteArray& text);
    // Checks text that the setters write; sets lastError and returns false when it would not read back
    // as the same entry (a line break in a value would otherwise start a new key or section).
    bool writableName(const QByteArray& name, bool isSection);
    bool writableLine(const QByteArray& text, const char* what);
    bool writableCommentBlock(const QByteArray& block);
    int fail(int code, const QByteArray& text) const;

    std::vector<IniSection> sections;
    QString path;
    QByteArray commentDelimiter;
    mutable QByteArray lastErrorText;
};
