#include "store/sortstrings.h"

#include "store/collationkeys.h"

#include <QLocale>
#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

namespace {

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

void sortStrings(std::vector<QStringView> &items, const QCollator &collator)
{
    if (items.size() < 2)
        return;
    const int count = int(std::min<size_t>(items.size(), INT_MAX));
    std::vector<int> ranks = collationRanks(items, collator);
    ranks.resize(size_t(count));
    FirstMinimumTree tree(ranks);
    // Each step takes the first smallest of the positions not yet placed, exactly as the scan would.
    for (int i = 0; i < count - 1; ++i) {
        const int candidate = tree.firstMinimumPosition();
        tree.remove(i);
        if (candidate != i) {
            std::swap(items[i], items[candidate]);
            std::swap(ranks[i], ranks[candidate]);
            tree.setRank(candidate, ranks[candidate]);
        }
    }
}
