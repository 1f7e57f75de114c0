#include "store/collationkeys.h"

#include <QLocale>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <unicode/ucol.h>

namespace {

// All the keys in one buffer: key k is bytes [offsets[k], offsets[k + 1]). Two keys compare as
// std::memcmp over the shorter length, a key that is the start of the other first.
class KeyBuffer
{
public:
    explicit KeyBuffer(size_t count, size_t expectedBytes)
    {
        m_offsets.reserve(count + 1);
        m_offsets.push_back(0);
        m_bytes.reserve(expectedBytes);
    }

    // Room for `size` more bytes of the key being made.
    uint8_t *grow(size_t size)
    {
        const size_t used = m_bytes.size();
        m_bytes.resize(used + size);
        return m_bytes.data() + used;
    }
    void shrinkBy(size_t unused) { m_bytes.resize(m_bytes.size() - unused); }
    void endKey() { m_offsets.push_back(m_bytes.size()); }

    size_t count() const { return m_offsets.size() - 1; }
    const uint8_t *key(size_t k) const { return m_bytes.data() + m_offsets[k]; }
    size_t size(size_t k) const { return m_offsets[k + 1] - m_offsets[k]; }

    int compare(size_t a, size_t b) const
    {
        const size_t sizeA = size(a);
        const size_t sizeB = size(b);
        const int common = std::memcmp(key(a), key(b), std::min(sizeA, sizeB));
        if (common != 0)
            return common;
        return sizeA < sizeB ? -1 : (sizeA > sizeB ? 1 : 0);
    }

    // The first eight bytes as a number, zeros after a shorter key: a smaller number is a smaller key, and
    // only equal numbers need the whole keys compared.
    uint64_t prefix(size_t k) const
    {
        uint64_t value = 0;
        const size_t length = std::min<size_t>(size(k), 8);
        const uint8_t *bytes = key(k);
        for (size_t i = 0; i < 8; ++i)
            value = (value << 8) | (i < length ? bytes[i] : 0);
        return value;
    }

private:
    std::vector<uint8_t> m_bytes;
    std::vector<size_t> m_offsets;
};

struct UCollatorCloser
{
    void operator()(UCollator *collator) const { ucol_close(collator); }
};
using UniqueCollator = std::unique_ptr<UCollator, UCollatorCloser>;

// An ICU collator set up as QCollator sets up its own for `collator`'s locale and options; none where
// QCollator compares without ICU (the C locale, or a locale ICU cannot open).
UniqueCollator icuCollatorLike(const QCollator &collator)
{
    if (collator.locale().language() == QLocale::C)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name = collator.locale().bcp47Name().replace(u'-', u'_').toLatin1();
    UniqueCollator opened(ucol_open(name.constData(), &status));
    if (U_FAILURE(status))
        return nullptr;
    const auto set = [&](UColAttribute attribute, UColAttributeValue value) {
        status = U_ZERO_ERROR;
        ucol_setAttribute(opened.get(), attribute, value, &status);
    };
    set(UCOL_NORMALIZATION_MODE, UCOL_ON);
    set(UCOL_STRENGTH,
        collator.caseSensitivity() == Qt::CaseSensitive ? UCOL_DEFAULT_STRENGTH : UCOL_SECONDARY);
    set(UCOL_NUMERIC_COLLATION, collator.numericMode() ? UCOL_ON : UCOL_OFF);
    set(UCOL_ALTERNATE_HANDLING, collator.ignorePunctuation() ? UCOL_SHIFTED : UCOL_NON_IGNORABLE);
    return opened;
}

// QCollator puts an empty text before every other one without asking ICU, even before a text that ICU
// finds equal to nothing (one of ignorable characters only): a first byte keeps that apart.
void appendIcuKey(KeyBuffer &keys, UCollator *collator, QStringView text)
{
    if (text.isEmpty()) {
        *keys.grow(1) = 0;
        keys.endKey();
        return;
    }
    *keys.grow(1) = 1;
    const auto *source = reinterpret_cast<const UChar *>(text.utf16());
    const auto length = int32_t(text.size());
    int32_t room = length + length / 2 + 16;
    uint8_t *target = keys.grow(size_t(room));
    const int32_t needed = ucol_getSortKey(collator, source, length, target, room);
    if (needed > room) {
        keys.shrinkBy(size_t(room));
        target = keys.grow(size_t(needed));
        ucol_getSortKey(collator, source, length, target, needed);
        room = needed;
    }
    keys.shrinkBy(size_t(room - needed));
    keys.endKey();
}

// Without ICU QCollator compares code unit by code unit, each case-folded (a low surrogate after a high
// one as the whole folded character) unless it is case-sensitive: each unit becomes three bytes of
// its value, so that the bytes compare as the units do.
void appendFoldedKey(KeyBuffer &keys, QStringView text, Qt::CaseSensitivity caseSensitivity)
{
    uint8_t *target = keys.grow(size_t(text.size()) * 3);
    char32_t last = 0;
    for (const QChar unit : text) {
        char32_t value = unit.unicode();
        if (caseSensitivity == Qt::CaseInsensitive) {
            char32_t character = value;
            if (QChar::isLowSurrogate(value) && QChar::isHighSurrogate(last))
                character = QChar::surrogateToUcs4(char16_t(last), char16_t(value));
            last = value;
            value = QChar::toCaseFolded(character);
        }
        *target++ = uint8_t(value >> 16);
        *target++ = uint8_t(value >> 8);
        *target++ = uint8_t(value);
    }
    keys.endKey();
}

} // namespace

std::vector<int> collationRanks(const std::vector<QStringView> &texts, const QCollator &collator)
{
    size_t characters = 0;
    for (const QStringView text : texts)
        characters += size_t(text.size());
    KeyBuffer keys(texts.size(), characters * 3 / 2 + texts.size() * 4);
    if (const UniqueCollator icu = icuCollatorLike(collator)) {
        for (const QStringView text : texts)
            appendIcuKey(keys, icu.get(), text);
    } else {
        for (const QStringView text : texts)
            appendFoldedKey(keys, text, collator.caseSensitivity());
    }

    struct Entry
    {
        uint64_t prefix;
        int index;
    };
    std::vector<Entry> order(texts.size());
    for (size_t k = 0; k < texts.size(); ++k)
        order[k] = {keys.prefix(k), int(k)};
    const auto compare = [&keys](const Entry &a, const Entry &b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix ? -1 : 1;
        return keys.compare(size_t(a.index), size_t(b.index));
    };
    std::sort(order.begin(), order.end(), [&](const Entry &a, const Entry &b) { return compare(a, b) < 0; });

    std::vector<int> ranks(texts.size());
    int rank = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && compare(order[k - 1], order[k]) != 0)
            ++rank;
        ranks[size_t(order[k].index)] = rank;
    }
    return ranks;
}
