// Feeds arbitrary bytes to the settings-file reader, reads and writes keys in what it found,
// and checks that writing the file out and reading it back gives the same file.
#include "model/ini_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    IniFile file;
    file.setContent(bytes);

    const QByteArrayList sections = file.sections();
    for (const QByteArray& section : sections) {
        for (const QByteArray& key : file.keys(section)) {
            if (!file.valueExists(section, key))
                std::abort(); // every listed key must be found again
            file.readString(section, key, QByteArray());
            file.readBool(section, key, false);
            file.readInteger(section, key, 0);
        }
    }
    const QByteArray once = file.content();
    IniFile reread;
    reread.setContent(once);
    if (reread.content() != once || reread.sections() != sections)
        std::abort();

    // Writing: in place, into a section, into a new section, with bytes from the input.
    const QByteArray value = bytes.left(64);
    if (!sections.isEmpty()) {
        const QByteArrayList keys = file.keys(sections.first());
        // A key that starts with "[" cannot take a value that ends in "]": the line would read
        // back as a section header. The program's keys never start with "[".
        if (!keys.isEmpty() && !keys.first().startsWith('['))
            file.writeString(sections.first(), keys.first(), value);
        file.writeString(sections.last(), "isVisible", value);
    }
    file.writeString(value, "Key", value); // any section name and value, a program key
    file.writeBool("LX_BASE", "isVisible", true);
    const QByteArray twice = file.content();
    reread.setContent(twice);
    if (reread.content() != twice)
        std::abort();
    return 0;
}
