#pragma once

#include <QStringView>

// One occurrence of a searched text, as a find row shows it: "2 of 7".
struct TextMatch
{
    qsizetype position = -1; // where it starts; -1 when the text holds none
    int number = 0; // 1 for the first occurrence in the text
    int total = 0;
};

// The first occurrence of `needle` at or after `from` (backward: the last one before `from`), going round
// the end of the text when there is none; letter case is ignored, and occurrences may overlap.
TextMatch findInText(QStringView text, QStringView needle, qsizetype from, bool backward);
