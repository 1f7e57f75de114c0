#pragma once

#include <QCollator>
#include <QStringList>
#include <QStringView>
#include <vector>

// The favourites' text comparison: case-insensitive, by the rules of the user's locale.
QCollator favoritesCollator();

// Sorts items[lo] … items[hi] ascending in exactly the order of this selection sort:
//   for i = lo to hi - 1: find the first position c in [i, hi] holding a smallest value (an equal value never
//   replaces the candidate), move items[i] to c, put the smallest value at i.
// Not stable: equal items can change places. Runs in O(n log n). hi <= lo does nothing; otherwise lo and hi
// must lie inside the list (AppError SubscriptOutOfRange).
void sortStrings(QStringList &items, int lo, int hi);
void sortStrings(QStringList &items, int lo, int hi, const QCollator &collator);
// The same order for the whole of a list of views, which saves copying the texts.
void sortStrings(std::vector<QStringView> &items, const QCollator &collator);
