/*
 * Sorts the three lists in place with stable sorts, so records with equal keys keep the order in
 * which the listing gave them, and sorting a second time changes nothing.
 */
#include "network/pcloud_library.h"

#include <algorithm>

namespace lumora {

void PCloudLibrary::sort()
{
    // QString's operator< compares UTF-16 code units, not the locale.
    std::stable_sort(bibleChapters.begin(), bibleChapters.end(),
                     [](const BibleChapter &a, const BibleChapter &b) { return a.serialNumber() < b.serialNumber(); });
    const auto byName = [](const BibleChapter &a, const BibleChapter &b) { return a.displayName() < b.displayName(); };
    std::stable_sort(worshipSongs.begin(), worshipSongs.end(), byName);
    std::stable_sort(bgmTracks.begin(), bgmTracks.end(), byName);
}

} // namespace lumora
