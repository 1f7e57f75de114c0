#pragma once

#include <QCollator>
#include <QStringView>
#include <vector>

// The favourites' text comparison: case-insensitive, by the rules of the user's locale.
QCollator favoritesCollator();

// Sorts the texts ascending in exactly the order of this selection sort over their positions 0 … n - 1:
//   for i = 0 to n - 2: find the first position c in [i, n - 1] holding a smallest value (an equal value
//   never replaces the candidate), move items[i] to c, put the smallest value at i.
// Not stable: equal items can change places. Runs in O(n log n). The views are sorted, not the texts, which
// saves copying them.
void sortStrings(std::vector<QStringView> &items, const QCollator &collator);
