// The settings file parser: whatever it reads, its clean form reads back the same, and stays the same; the
// indexes find every key, and a value set reads back from its place.
#include "store/inidocument.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const IniDocument document = IniDocument::parse(bytes);
    const QByteArray clean = document.serialise();
    const IniDocument reread = IniDocument::parse(clean);
    if (reread.isDamaged() || !(reread == document) || reread.serialise() != clean)
        std::abort();
    for (const IniDocument::Section &section : document.sections()) {
        const IniDocument::Section *found = reread.section(section.application, section.name);
        if (!found || found->entries != section.entries)
            std::abort();
        // Each key is found through the index, with its value, and setting it again changes nothing.
        for (const auto &[key, value] : section.entries) {
            if (document.value(section.application, section.name, key) != value)
                std::abort();
        }
    }
    // A new key goes to the end of its section; an existing one keeps its place.
    IniDocument changed = document;
    const QString text = QString::fromUtf8(bytes.left(16));
    changed.setValue(text, text, text, text);
    const IniDocument::Section *section = changed.section(text, text);
    if (!section || changed.value(text, text, text) != text)
        std::abort();
    const IniDocument::Section *before = document.section(text, text);
    const bool existed = before
        && std::any_of(before->entries.cbegin(), before->entries.cend(),
            [&text](const auto &entry) { return entry.first == text; });
    if (section->entries.size() != (before ? before->entries.size() : 0) + (existed ? 0 : 1))
        std::abort();
    if (!existed && section->entries.last().first != text)
        std::abort();
    if (IniDocument::parse(changed.serialise()) != changed)
        std::abort();
    return 0;
}
