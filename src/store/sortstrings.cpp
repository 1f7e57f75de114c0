#include "store/sortstrings.h"

#include "core/apperror.h"

#include <QLocale>
#include <algorithm>
#include <climits>
#include <numeric>
#include <vector>

namespace {

// Collation ranks of the items: equal items share a rank, a smaller rank sorts first.
std::vector<int> collationRanks(const QStringList &items, int lo, int count, const QCollator &collator)
{
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    // A merge sort stays inside the array even should a collation ever be inconsistent.
    std::stable_sort(order.begin(), order.end(),
        [&](int a, int b) { return collator.compare(items.at(lo + a), items.at(lo + b)) < 0; });
    std::vector<int> ranks(count);
    int rank = 0;
    for (int k = 0; k < count; ++k) {
        if (k > 0 && collator.compare(items.at(lo + order[k - 1]), items.at(lo + order[k])) != 0)
            ++rank;
        ranks[order[k]] = rank;
    }
    return ranks;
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
    QCollator collator {QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

void sortStrings(QStringList &items, int lo, int hi)
{
    sortStrings(items, lo, hi, favoritesCollator());
}

void sortStrings(QStringList &items, int lo, int hi, const QCollator &collator)
{
    if (hi <= lo)
        return;
    if (lo < 0 || hi >= items.size())
        throw AppError(ErrorNumber::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));

    const int count = hi - lo + 1;
    std::vector<int> ranks = collationRanks(items, lo, count, collator);
    FirstMinimumTree tree(ranks);
    // Each step takes the first smallest of the positions not yet placed, exactly as the scan would.
    for (int i = 0; i < count - 1; ++i) {
        const int candidate = tree.firstMinimumPosition();
        tree.remove(i);
        if (candidate != i) {
            items.swapItemsAt(lo + i, lo + candidate);
            std::swap(ranks[i], ranks[candidate]);
            tree.setRank(candidate, ranks[candidate]);
        }
    }
}
