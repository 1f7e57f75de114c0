// The settings file parser: whatever it reads, its clean form reads back the same, and stays the same.
#include "store/inidocument.h"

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
    }
    return 0;
}
