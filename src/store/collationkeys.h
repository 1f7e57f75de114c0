#pragma once

#include <QCollator>
#include <QStringView>
#include <vector>

// Ranks of texts under a collator: texts that compare equal share a rank, and a smaller rank sorts first, in
// exactly the order of collator.compare(). Each text's collation key is made once (ICU's sort key, or the
// case-folded text where the collator compares without ICU, as in the C locale) and the keys are sorted, so
// a long list costs one key per text and no collation per comparison.
std::vector<int> collationRanks(const std::vector<QStringView> &texts, const QCollator &collator);
