/*
 * Reads an INI file into an ordered list of sections and entries, lets callers look up and change
 * them, and writes the list back with its comments. Loading files each line under the latest
 * header and attaches the comments above it; what cannot be read is kept as raw text, so that
 * saving does not lose it. The first section has no name and holds the entries above the first
 * header. Lookups skip raw sections and lines. Setters change only memory and refuse names, line
 * breaks and comment blocks that would upset the file's structure; save() or saveAs() must follow.
 * Failures return a code, usually with a text for lastError().
 */
#include "IniParser.h"

#include <QFile>

#include "PrivateFiles.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// The comment block is written with its own line breaks; make sure the next line starts on a line of its own.
void appendBlock(QByteArray* out, const QByteArray& block)
{
    if (block.isEmpty())
        return;
    *out += block;
    if (!out->endsWith('\n'))
        *out += '\n';
}

// A lone carriage return counts too: at the end of a line it would be trimmed away on the next
// load.
bool hasLineBreak(const QByteArray& text)
{
    return text.contains('\n') || text.contains('\r');
}

} // namespace

IniParser::IniParser() : commentDelimiter("#") {}

// Returns the code it was given, so that callers can record the text and leave in one statement.
// It is const because lookups report failures as well.
int IniParser::fail(int code, const QByteArray& text) const
{
    lastErrorText = text;
    return code;
}

// Sections and path are replaced before the file is opened. After OpenFailed the parser is
// therefore empty, and save() would write to the new path.
int IniParser::load(const QString& newPath)
{
    sections.clear();
    path = newPath;
    QFile file(newPath);
    if (!file.open(QIODevice::ReadOnly))
        return OpenFailed;
    const QByteArray content = file.readAll();
    file.close();
    return loadText(content);
}

int IniParser::loadText(const QByteArray& content)
{
    sections.clear();
    // The unnamed section is there from the start, so parseLine() can append to sections.back()
    // before any header has been seen.
    sections.emplace_back();

    // "a=1\n" splits into "a=1" and an empty piece, which is removed below; otherwise it would
    // count as a blank line. Empty content leaves no lines at all.
    QList<QByteArray> lines = content.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the break that ends the last line starts no line of its own

    // Reading goes on after an error, so one bad line does not cost the rest of the file. Only the
    // first error is returned, and its text is kept aside because later failures overwrite
    // lastErrorText.
    int firstCode = Ok;
    QByteArray firstError;
    QByteArray pending;
    bool inBadSection = false;
    for (const QByteArray& line : lines) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty()) {
            // Blank lines travel with the comments, which preserves the spacing: in "a=1", "", "#
            // note", "b=2" the entry b gets the block "\n# note\n".
            pending += '\n';
        } else if (trimmed.startsWith(commentDelimiter)) {
            pending += trimmed + '\n';
        } else {
            const int code = parseLine(trimmed, &pending, &inBadSection);
            if (code != Ok && firstCode == Ok) {
                firstCode = code;
                firstError = lastErrorText;
            }
        }
    }
    // A comment block after the last entry belongs to nothing and is dropped.
    if (firstCode != Ok)
        lastErrorText = firstError;
    return firstCode;
}

// Takes a trimmed line that is neither blank nor a comment, and appends one section or one entry
// for it even on failure. The pending comment block moves to whatever was appended and is then
// emptied.
int IniParser::parseLine(const QByteArray& trimmed, QByteArray* pending, bool* inBadSection)
{
    // The first delimiter anywhere in the line starts the right comment: "port=80 # main" gives
    // the content "port=80" and the comment "main", written back as "port=80 #main".
    const int cut = trimmed.indexOf(commentDelimiter);
    const QByteArray content = (cut < 0 ? trimmed : trimmed.left(cut)).trimmed();
    const QByteArray right = cut < 0 ? QByteArray() : trimmed.mid(cut + commentDelimiter.size()).trimmed();

    if (content.startsWith('[')) {
        const int close = content.indexOf(']');
        // "[]" has its bracket at index 1 and is reported as empty. "[ ]" has it at 2, is trimmed
        // to an empty name and so matches the unnamed section: SectionExists.
        const QByteArray name = close > 0 ? content.mid(1, close - 1).trimmed() : QByteArray();
        int code = Ok;
        if (close < 0)
            code = fail(NoClosingBracket, "no matched ] found");
        else if (close == 1)
            code = fail(EmptySectionName, "section name is empty");
        else if (findSection(name))
            code = fail(SectionExists, "section " + name + "already exist");

        IniSection section;
        section.comment = *pending;
        if (code == Ok) {
            section.name = name;
            section.rightComment = right;
        } else {
            // Kept as it stands together with the lines below it: reading those into the section above
            // would file them under the wrong name.
            section.unparsedHeader = trimmed;
        }
        sections.push_back(std::move(section));
        // Set by each header, good or bad, so a readable header ends the stretch of raw lines.
        pending->clear();
        *inBadSection = code != Ok;
        return code;
    }

    IniItem item;
    item.comment = *pending;
    pending->clear();
    int code = Ok;
    const int eq = content.indexOf('=');
    // Lines under an unread header are kept raw and return Ok, since the header has already
    // reported the error.
    if (*inBadSection) {
        item.unparsedLine = trimmed;
    } else if (eq < 0) {
        code = fail(ParseLineFailed, "parse line failed:" + content);
        item.unparsedLine = trimmed;
    } else {
        // Only the first equals sign separates, so "url=a=b" has the key "url" and the value
        // "a=b". An empty value is accepted.
        item.key = content.left(eq).trimmed();
        item.value = content.mid(eq + 1).trimmed();
        item.rightComment = right;
    }
    sections.back().items.push_back(std::move(item));
    return code;
}

// Writes to the path of the latest load(); neither loadText() nor saveAs() changes it.
int IniParser::save()
{
    return saveAs(path);
}

// The reverse of loadText(). Every line ends in '\n', so a file with CRLF breaks is written back
// with plain ones; blanks around names and the equals sign are not kept either.
QByteArray IniParser::text() const
{
    QByteArray out;
    for (const IniSection& section : sections) {
        appendBlock(&out, section.comment);
        if (!section.unparsedHeader.isEmpty()) {
            // A section without a name gets no header line, which is why it has to stay first in
            // the list.
            out += section.unparsedHeader + '\n';
        } else if (!section.name.isEmpty()) {
            out += '[' + section.name + ']';
            if (!section.rightComment.isEmpty())
                out += ' ' + commentDelimiter + section.rightComment;
            out += '\n';
        }
        for (const IniItem& item : section.items) {
            appendBlock(&out, item.comment);
            if (!item.unparsedLine.isEmpty()) {
                out += item.unparsedLine;
            } else {
                out += item.key + '=' + item.value;
                if (!item.rightComment.isEmpty())
                    out += ' ' + commentDelimiter + item.rightComment;
            }
            out += '\n';
        }
    }
    return out;
}

// The whole text is built in memory before the target is touched.
int IniParser::saveAs(const QString& target)
{
    QByteArray error;
    if (writeText(target, text(), &error) != Ok)
        return fail(WriteFailed, error);
    return Ok;
}

// On failure *error is filled without a null check, so the caller must pass a valid pointer.
int IniParser::writeText(const QString& target, const QByteArray& content, QByteArray* error)
{
    // The settings file holds the stored login: the user's alone, and the old file is replaced only by a
    // complete new one.
    QString reason;
    if (!PrivateFiles::writeFile(target, content, &reason)) {
        *error = "cannot write " + target.toUtf8() + ": " + reason.toUtf8();
        return WriteFailed;
    }
    return Ok;
}

IniSection* IniParser::findSection(const QByteArray& name)
{
    for (IniSection& section : sections) {
        // A raw section has an empty name; without the first test a search for the unnamed section
        // could find it.
        if (section.unparsedHeader.isEmpty() && section.name == name)
            return &section;
    }
    return nullptr;
}

const IniSection* IniParser::findSection(const QByteArray& name) const
{
    // The cast lets both overloads share one search, which itself changes nothing.
    return const_cast<IniParser*>(this)->findSection(name);
}

// Returns the first match when a key is repeated, and records no error. The pointer is only good
// until the entries or sections are next changed.
const IniItem* IniParser::item(const QByteArray& sectionName, const QByteArray& key) const
{
    const IniSection* section = findSection(sectionName);
    if (!section)
        return nullptr;
    for (const IniItem& entry : section->items) {
        if (entry.unparsedLine.isEmpty() && entry.key == key)
            return &entry;
    }
    return nullptr;
}

// The lookup for callers that report errors. The section is searched a second time only on a miss,
// to tell a missing section from a missing key. `code` must not be null.
const IniItem* IniParser::findItem(const QByteArray& sectionName, const QByteArray& key, int* code) const
{
    const IniItem* found = item(sectionName, key);
    if (found)
        *code = Ok;
    else if (!findSection(sectionName))
        *code = fail(SectionNotFound, "not find the section " + sectionName);
    else
        *code = fail(KeyNotFound, "not find the key " + key);
    return found;
}

int IniParser::value(const QByteArray& section, const QByteArray& key, QByteArray* value) const
{
    return valueAndComment(section, key, value, nullptr);
}

// Either output may be null, and both are left untouched when the lookup fails; the ...Or methods
// fill in their default afterwards.
int IniParser::valueAndComment(const QByteArray& section, const QByteArray& key, QByteArray* value,
                               QByteArray* comment) const
{
    int code = Ok;
    if (const IniItem* found = findItem(section, key, &code)) {
        if (value)
            *value = found->value;
        if (comment)
            *comment = found->comment;
    }
    return code;
}

int IniParser::intValue(const QByteArray& section, const QByteArray& key, int* value) const
{
    QByteArray text;
    const int code = this->value(section, key, &text);
    if (code == Ok && value) {
        // Reads leading digits and clamps to the range of int: "12px" gives 12, "99999999999"
        // gives 2147483647. Text without a number gives 0 and still returns Ok, so intValueOr()
        // uses its default only when the entry is absent.
        const long long n = std::strtoll(text.constData(), nullptr, 10);
        *value = int(qBound<long long>(INT_MIN, n, INT_MAX));
    }
    return code;
}

int IniParser::doubleValue(const QByteArray& section, const QByteArray& key, double* value) const
{
    QByteArray text;
    const int code = this->value(section, key, &text);
    if (code == Ok && value) {
        // Independent of the process locale, unlike strtod.
        const char* begin = text.constData();
        // from_chars does not accept a leading plus sign, so it is stepped over.
        if (*begin == '+')
            ++begin;
        // Stays 0 when no number can be read. Parsing stops at the first character that does not
        // fit: "1,5" gives 1.
        double n = 0;
        std::from_chars(begin, text.constData() + text.size(), n);
        *value = n;
    }
    return code;
}

int IniParser::boolValue(const QByteArray& section, const QByteArray& key, bool* value) const
{
    QByteArray text;
    const int code = this->value(section, key, &text);
    if (code == Ok && value) {
        // Case is ignored. Any other text, such as "yes", leaves *value as the caller had it while
        // the code is still Ok, so the variable should be initialised beforehand.
        text = text.toLower();
        if (text == "true" || text == "1")
            *value = true;
        else if (text == "false" || text == "0")
            *value = false;
    }
    return code;
}

// The code of the failed lookup is returned even though the default was stored, so a caller can
// still tell the two cases apart.
int IniParser::valueOr(const QByteArray& section, const QByteArray& key, QByteArray* value,
                       const QByteArray& defaultValue) const
{
    const int code = this->value(section, key, value);
    if (code != Ok && value)
        *value = defaultValue;
    return code;
}

int IniParser::intValueOr(const QByteArray& section, const QByteArray& key, int* value, int defaultValue) const
{
    const int code = intValue(section, key, value);
    if (code != Ok && value)
        *value = defaultValue;
    return code;
}

int IniParser::doubleValueOr(const QByteArray& section, const QByteArray& key, double* value,
                             double defaultValue) const
{
    const int code = doubleValue(section, key, value);
    if (code != Ok && value)
        *value = defaultValue;
    return code;
}

int IniParser::boolValueOr(const QByteArray& section, const QByteArray& key, bool* value, bool defaultValue) const
{
    const int code = boolValue(section, key, value);
    if (code != Ok && value)
        *value = defaultValue;
    return code;
}

int IniParser::values(const QByteArray& section, const QByteArray& key, QList<QByteArray>* values) const
{
    return valuesAndComments(section, key, values, nullptr);
}

// Collects every entry with this key in file order, where item() stops at the first. Results are
// appended, so lists that already hold something keep it; matching indexes belong together if both
// lists start out equally long.
int IniParser::valuesAndComments(const QByteArray& sectionName, const QByteArray& key, QList<QByteArray>* values,
                                 QList<QByteArray>* comments) const
{
    const IniSection* section = findSection(sectionName);
    if (!section)
        return fail(SectionNotFound, "not find the section " + sectionName);
    bool found = false;
    for (const IniItem& item : section->items) {
        if (!item.unparsedLine.isEmpty() || item.key != key)
            continue;
        found = true;
        if (values)
            values->append(item.value);
        if (comments)
            comments->append(item.comment);
    }
    return found ? int(Ok) : fail(KeyNotFound, "not find the key " + key);
}

int IniParser::setValue(const QByteArray& section, const QByteArray& key, const QByteArray& value)
{
    return setValueWithComment(section, key, value, QByteArray());
}

// Creates the section and the entry as needed, or changes the first entry with this key. The value
// and the comment above it are replaced together, so an empty comment, as setValue() passes,
// clears the old one; the right comment stays.
int IniParser::setValueWithComment(const QByteArray& sectionName, const QByteArray& key, const QByteArray& value,
                                   const QByteArray& comment)
{
    // The delimiter is put before the first line only: "note" becomes "#note", while further lines
    // must bring their own or the block is refused.
    const QByteArray block = comment.isEmpty() ? QByteArray() : commentDelimiter + comment;
    // All checks come before the first change, so a refused call leaves the data as it was. Each
    // check has recorded its own error text.
    if (!writableName(sectionName, true) || !writableName(key, false) || !writableLine(value, "value")
        || !writableCommentBlock(block)) {
        return UnwritableText;
    }

    IniSection* section = findSection(sectionName);
    if (!section) {
        IniSection created;
        created.name = sectionName;
        try {
            // The unnamed section goes to the front: further down, its entries would be read back
            // as part of the section above.
            if (sectionName.isEmpty())
                section = &*sections.insert(sections.begin(), std::move(created));
            else
                section = &sections.emplace_back(std::move(created));
        } catch (const std::bad_alloc&) {
            return fail(NoMemory, "no enough memory!");
        }
    }
    for (IniItem& item : section->items) {
        if (item.unparsedLine.isEmpty() && item.key == key) {
            item.value = value;
            item.comment = block;
            return Ok;
        }
    }
    IniItem item;
    item.key = key;
    item.value = value;
    item.comment = block;
    section->items.push_back(std::move(item));
    return Ok;
}

int IniParser::setIntValue(const QByteArray& section, const QByteArray& key, int value)
{
    return setValue(section, key, QByteArray::number(value));
}

int IniParser::setDoubleValue(const QByteArray& section, const QByteArray& key, double value)
{
    // Fixed notation with six decimals, so 0.1234567 is stored as "0.123457". The decimal point
    // does not depend on the locale, which matches doubleValue().
    return setValue(section, key, QByteArray::number(value, 'f', 6));
}

int IniParser::setBoolValue(const QByteArray& section, const QByteArray& key, bool value)
{
    return setValue(section, key, value ? QByteArrayLiteral("true") : QByteArrayLiteral("false"));
}

int IniParser::comment(const QByteArray& section, const QByteArray& key, QByteArray* comment) const
{
    return commentText(section, key, CommentTarget, comment);
}

int IniParser::rightComment(const QByteArray& section, const QByteArray& key, QByteArray* comment) const
{
    return commentText(section, key, RightCommentTarget, comment);
}

int IniParser::commentText(const QByteArray& sectionName, const QByteArray& key, Target target, QByteArray* out) const
{
    // An empty key selects the section's own comment instead of an entry's; setCommentText()
    // follows the same rule.
    if (key.isEmpty()) {
        const IniSection* section = findSection(sectionName);
        if (!section)
            return fail(SectionNotFound, "not find the section " + sectionName);
        if (out)
            *out = target == CommentTarget ? section->comment : section->rightComment;
        return Ok;
    }
    int code = Ok;
    if (const IniItem* found = findItem(sectionName, key, &code)) {
        if (out)
            *out = target == CommentTarget ? found->comment : found->rightComment;
    }
    return code;
}

int IniParser::setComment(const QByteArray& section, const QByteArray& key, const QByteArray& comment)
{
    return setCommentText(section, key, CommentTarget, comment);
}

int IniParser::setRightComment(const QByteArray& section, const QByteArray& key, const QByteArray& comment)
{
    return setCommentText(section, key, RightCommentTarget, comment);
}

int IniParser::setCommentText(const QByteArray& sectionName, const QByteArray& key, Target target,
                              const QByteArray& text)
{
    // A comment above a line may span several lines, a right comment may not. The text is stored
    // as given, so unlike in setValueWithComment() a block must already carry its delimiters, and
    // a right comment comes without one.
    if (target == CommentTarget ? !writableCommentBlock(text) : !writableLine(text, "right comment"))
        return UnwritableText;
    IniSection* section = findSection(sectionName);
    if (!section)
        return fail(SectionNotFound, "Not find the section " + sectionName);
    QByteArray* slot = nullptr;
    if (key.isEmpty()) {
        slot = target == CommentTarget ? &section->comment : &section->rightComment;
    } else {
        for (IniItem& item : section->items) {
            if (item.unparsedLine.isEmpty() && item.key == key) {
                slot = target == CommentTarget ? &item.comment : &item.rightComment;
                break;
            }
        }
        if (!slot)
            return fail(KeyNotFound, "not find the key " + key);
    }
    *slot = text;
    return Ok;
}

// Removes the first match only, so a repeated key is then answered by its next entry. The entry's
// comments go with it; an absent section or key is ignored.
void IniParser::removeKey(const QByteArray& sectionName, const QByteArray& key)
{
    IniSection* section = findSection(sectionName);
    if (!section)
        return;
    for (auto it = section->items.begin(); it != section->items.end(); ++it) {
        if (it->unparsedLine.isEmpty() && it->key == key) {
            // Erasing invalidates the iterator, so the loop must be left at once.
            section->items.erase(it);
            return;
        }
    }
}

void IniParser::removeSection(const QByteArray& name)
{
    for (auto it = sections.begin(); it != sections.end(); ++it) {
        if (it->unparsedHeader.isEmpty() && it->name == name) {
            sections.erase(it);
            return;
        }
    }
}

bool IniParser::hasKey(const QByteArray& section, const QByteArray& key) const
{
    // Uses item() and not findItem(), so that asking about an absent key does not replace the text
    // in lastErrorText.
    return item(section, key) != nullptr;
}

bool IniParser::hasSection(const QByteArray& name) const
{
    return findSection(name) != nullptr;
}

// Appends to the list and returns its final size, including names it held before. The unnamed
// section counts: after loading a file with just "[a]" the list gains "" and "a".
int IniParser::sectionNames(QList<QByteArray>* names) const
{
    if (!names)
        return 0;
    for (const IniSection& section : sections) {
        if (section.unparsedHeader.isEmpty())
            names->append(section.name);
    }
    return names->size();
}

int IniParser::sectionCount() const
{
    int count = 0;
    for (const IniSection& section : sections)
        count += section.unparsedHeader.isEmpty() ? 1 : 0;
    return count;
}

// Call it before loading, since stored comment blocks keep the delimiter they were read with. An
// empty delimiter is ignored: every line starts with an empty string and would be taken for a
// comment.
void IniParser::setCommentDelimiter(const QByteArray& delimiter)
{
    if (!delimiter.isEmpty())
        commentDelimiter = delimiter;
}

// A later success does not clear this text, so it is meaningful only right after a call that
// reported a failure.
QByteArray IniParser::lastError() const
{
    return lastErrorText;
}

// Strips the whole leading run but nothing further in: "xxabx" with 'x' gives "abx". Text made up
// of that character alone becomes empty.
QByteArray IniParser::trimLeadingChar(const QByteArray& text, char c)
{
    int i = 0;
    while (i < text.size() && text.at(i) == c)
        ++i;
    return text.mid(i);
}

QByteArray IniParser::trimTrailingChar(const QByteArray& text, char c)
{
    int n = text.size();
    while (n > 0 && text.at(n - 1) == c)
        --n;
    return text.left(n);
}

bool IniParser::writableName(const QByteArray& name, bool isSection)
{
    // Names are written bare, so they must read back unchanged: no outer blanks, nothing that ends the
    // name early or turns the line into a comment, a header or another entry.
    bool ok = !hasLineBreak(name) && name == name.trimmed() && !name.contains(commentDelimiter);
    if (isSection)
        ok = ok && !name.contains(']');
    else
        ok = ok && !name.contains('=') && !name.startsWith('[');
    if (!ok)
        lastErrorText = isSection ? "cannot write section name " + name : "cannot write key " + name;
    return ok;
}

bool IniParser::writableLine(const QByteArray& text, const char* what)
{
    if (!hasLineBreak(text))
        return true;
    lastErrorText = QByteArray("cannot write ") + what + " with a line break";
    return false;
}

bool IniParser::writableCommentBlock(const QByteArray& block)
{
    // Every line of a comment block must read back as a comment (or a blank line).
    bool ok = !block.contains('\r');
    // Splitting an empty block gives one empty line, which passes, so clearing a comment is
    // allowed.
    for (const QByteArray& line : block.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        ok = ok && (trimmed.isEmpty() || trimmed.startsWith(commentDelimiter));
    }
    if (!ok)
        lastErrorText = "cannot write comment: every line must be empty or begin with " + commentDelimiter;
    return ok;
}

// A dump for reading, not for loading: unread lines are marked, and the unnamed section appears as
// "[]", which text() would leave out.
void IniParser::print() const
{
    std::printf("############ print start ############\n");
    std::printf("path: %s\ndelimiter: %s\n", path.toLocal8Bit().constData(), commentDelimiter.constData());
    for (const IniSection& section : sections) {
        std::printf("%s", section.comment.constData());
        if (!section.unparsedHeader.isEmpty())
            std::printf("(unread) %s\n", section.unparsedHeader.constData());
        else
            std::printf("[%s] %s\n", section.name.constData(), section.rightComment.constData());
        for (const IniItem& item : section.items) {
            std::printf("%s", item.comment.constData());
            if (!item.unparsedLine.isEmpty())
                std::printf("(unread) %s\n", item.unparsedLine.constData());
            else
                std::printf("%s = %s %s\n", item.key.constData(), item.value.constData(),
                            item.rightComment.constData());
        }
    }
    std::printf("############ print end ############\n");
    // Flushed so that the dump appears at once even when stdout is buffered.
    std::fflush(stdout);
}
