#include "store/sortstrings.h"

#include "core/apperror.h"

#include <QLocale>
#include <algorithm>
#include <climits>
#include <numeric>
#include <optional>
#include <vector>

namespace {

using Comparison = int; // < 0, 0, > 0 as QCollator::compare answers

// Ranks from an order of the positions that sorts the items: equal neighbours share a rank. `compareAdjacent`
// answers the comparison of two neighbours in that order.
template<typename CompareAdjacent>
std::vector<int> ranksFromOrder(const std::vector<int> &order, CompareAdjacent compareAdjacent)
{
    std::vector<int> ranks(order.size());
    int rank = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && compareAdjacent(order[k - 1], order[k]) != 0)
            ++rank;
        ranks[order[k]] = rank;
    }
    return ranks;
}

// Collation ranks of the items: equal items share a rank, a smaller rank sorts first.
//
// A favourites file is mostly in order already (each addition leaves it sorted), so the items are first
// compared with their neighbours, which finds the longest ordered run in n comparisons. When that run holds
// at least half of the items, only the others are sorted, and each finds its place in the run by binary
// search. Otherwise all the items are sorted.
template<typename List>
std::vector<int> collationRanks(const List &items, int lo, int count, const QCollator &collator)
{
    const auto compare = [&](int a, int b) {
        return collator.compare(QStringView(items.at(lo + a)), QStringView(items.at(lo + b)));
    };
    const auto less = [&](int a, int b) { return compare(a, b) < 0; };

    std::vector<Comparison> withNext(count > 0 ? count - 1 : 0);
    for (int k = 0; k + 1 < count; ++k)
        withNext[k] = compare(k, k + 1);
    int runStart = 0;
    int runLength = 0;
    for (int start = 0; start < count;) {
        int end = start + 1;
        while (end < count && withNext[end - 1] <= 0)
            ++end;
        if (end - start > runLength) {
            runStart = start;
            runLength = end - start;
        }
        start = end;
    }

    std::vector<int> order(count);
    if (runLength < count / 2) {
        std::iota(order.begin(), order.end(), 0);
        // A merge sort stays inside the array even should a collation ever be inconsistent.
        std::stable_sort(order.begin(), order.end(), less);
        return ranksFromOrder(order, compare);
    }

    std::vector<int> others;
    others.reserve(count - runLength);
    for (int k = 0; k < count; ++k)
        if (k < runStart || k >= runStart + runLength)
            others.push_back(k);
    std::stable_sort(others.begin(), others.end(), less);
    std::vector<int> run(runLength);
    std::iota(run.begin(), run.end(), runStart);
    order.clear();
    auto rest = run.cbegin();
    for (const int other : others) {
        const auto place = std::upper_bound(rest, run.cend(), other, less);
        order.insert(order.end(), rest, place);
        order.push_back(other);
        rest = place;
    }
    order.insert(order.end(), rest, run.cend());
    // Neighbours that stand next to each other in the run were compared already.
    return ranksFromOrder(order, [&](int a, int b) {
        const bool inRun = a >= runStart && b == a + 1 && b < runStart + runLength;
        return inRun ? withNext[a] : compare(a, b);
    });
}

// Segment tree over positions answering "which is the first position holding the smallest rank".
class FirstMinimumTree
{
public:
    explicit FirstMinimumTree(const std::vector<int> &ranks)
    {
        while (m_leaves < ranks.size())
            m_leaves *= 2;
        m_nodes.assign(2 * m_leaves, Empty);
        for (size_t position = 0; position < ranks.size(); ++position)
            m_nodes[m_leaves + position] = {ranks[position], static_cast<int>(position)};
        for (size_t node = m_leaves - 1; node >= 1; --node)
            m_nodes[node] = std::min(m_nodes[2 * node], m_nodes[2 * node + 1]);
    }

    int firstMinimumPosition() const { return m_nodes[1].position; }

    void setRank(int position, int rank) { update(position, {rank, position}); }
    void remove(int position) { update(position, Empty); }

private:
    struct Node
    {
        int rank;
        int position;
        friend auto operator<=>(const Node &, const Node &) = default;
    };
    static constexpr Node Empty {INT_MAX, INT_MAX};

    void update(int position, Node node)
    {
        size_t index = m_leaves + position;
        m_nodes[index] = node;
        for (index /= 2; index >= 1; index /= 2)
            m_nodes[index] = std::min(m_nodes[2 * index], m_nodes[2 * index + 1]);
    }

    size_t m_leaves = 1;
    std::vector<Node> m_nodes;
};

} // namespace

QCollator favoritesCollator()
{
    // Making a collator costs more than sorting a short list, so each thread keeps the one of its locale.
    thread_local std::optional<QCollator> kept;
    const QLocale locale;
    if (!kept || kept->locale() != locale) {
        kept.emplace(locale);
        kept->setCaseSensitivity(Qt::CaseInsensitive);
    }
    return *kept;
}

void sortStrings(QStringList &items, int lo, int hi)
{
    sortStrings(items, lo, hi, favoritesCollator());
}

namespace {

void swapItems(QStringList &items, int a, int b)
{
    items.swapItemsAt(a, b);
}

void swapItems(std::vector<QStringView> &items, int a, int b)
{
    std::swap(items[a], items[b]);
}

template<typename List> void selectionOrder(List &items, int lo, int hi, const QCollator &collator)
{
    const int count = hi - lo + 1;
    std::vector<int> ranks = collationRanks(items, lo, count, collator);
    FirstMinimumTree tree(ranks);
    // Each step takes the first smallest of the positions not yet placed, exactly as the scan would.
    for (int i = 0; i < count - 1; ++i) {
        const int candidate = tree.firstMinimumPosition();
        tree.remove(i);
        if (candidate != i) {
            swapItems(items, lo + i, lo + candidate);
            std::swap(ranks[i], ranks[candidate]);
            tree.setRank(candidate, ranks[candidate]);
        }
    }
}

} // namespace

void sortStrings(QStringList &items, int lo, int hi, const QCollator &collator)
{
    if (hi <= lo)
        return;
    if (lo < 0 || hi >= items.size())
        throw AppError(ErrorNumber::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    selectionOrder(items, lo, hi, collator);
}

void sortStrings(std::vector<QStringView> &items, const QCollator &collator)
{
    if (items.size() > 1)
        selectionOrder(items, 0, int(std::min<size_t>(items.size(), INT_MAX)) - 1, collator);
}
