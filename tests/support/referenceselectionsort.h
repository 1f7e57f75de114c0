#pragma once

#include <QCollator>
#include <QStringList>

// The favourites' selection sort step by step, as the reference the fast sort must match: the first smallest
// value of items[i..hi] wins, and items[i] moves to its place. Quadratic; for tests, fuzzing and benchmarks.
inline void referenceSelectionSort(QStringList &items, int lo, int hi, const QCollator &collator)
{
    for (int i = lo; i <= hi - 1; ++i) {
        int candidate = i;
        QString candidateValue = items.at(i);
        for (int j = i + 1; j <= hi; ++j) {
            if (collator.compare(items.at(j), candidateValue) < 0) {
                candidate = j;
                candidateValue = items.at(j);
            }
        }
        items[candidate] = items.at(i);
        items[i] = candidateValue;
    }
}
