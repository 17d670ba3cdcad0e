// Feeds arbitrary bytes to the INI parser as a file and checks that saving is stable and that what a
// setter accepts reads back as the same entry.
#include "IniParser.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// "Section/key=value" taken from the input's first line, so that the fuzzer steers the setter too.
struct Change
{
    QByteArray section, key, value;
};

Change changeFrom(const QByteArray& data)
{
    const QByteArray line = data.left(data.indexOf('\n') < 0 ? 64 : data.indexOf('\n') + 8);
    const int slash = line.indexOf('/');
    const int eq = line.indexOf('=', slash + 1);
    if (slash < 0 || eq < 0)
        return {QByteArray("S"), line.left(8), line.mid(8)};
    return {line.left(slash), line.mid(slash + 1, eq - slash - 1), line.mid(eq + 1)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));

    IniParser first;
    const int code = first.loadText(input);
    check(code == IniParser::Ok || (code >= IniParser::NoClosingBracket && code <= IniParser::ParseLineFailed));
    const QByteArray saved = first.text();

    // Loading what was saved gives the same tree, the same first error and the same text again.
    IniParser second;
    check(second.loadText(saved) == code);
    check(second.text() == saved);
    QList<QByteArray> names1, names2;
    check(first.sectionNames(&names1) == second.sectionNames(&names2));
    check(names1 == names2);

    // A change is either refused without touching the tree or reads back as the same key with its value
    // cut at the comment delimiter and trimmed, as the file format stores it.
    const Change change = changeFrom(input);
    const int set = second.setValue(change.section, change.key, change.value);
    if (set != IniParser::Ok) {
        check(set == IniParser::UnwritableText);
        check(second.text() == saved);
        return 0;
    }
    const QByteArray changed = second.text();
    IniParser third;
    check(third.loadText(changed) == code);
    QByteArray value;
    check(third.value(change.section, change.key, &value) == IniParser::Ok);
    const int cut = change.value.indexOf('#');
    check(value == (cut < 0 ? change.value : change.value.left(cut)).trimmed());
    third.removeKey(change.section, change.key);
    third.removeSection(change.section);
    return 0;
}
