#pragma once

#include <QString>

// A page's title made into a file name that stays inside the directory it is saved in: path separators and
// control characters become '_', bidirectional marks go, runs of dots shrink to one, leading and trailing
// dots and blanks go, and the result is cut to at most MaxSafeNameBytes bytes of UTF-8 at a character
// boundary. A title that leaves nothing visible (dots, blanks, bidirectional marks only) gives
// FallbackFileName, so the file is never hidden; only the empty title gives the empty name.
inline constexpr int MaxSafeNameBytes = 200;
inline constexpr char FallbackFileName[] = "Page";
QString safeFileName(const QString &title);
