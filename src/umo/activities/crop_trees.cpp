#include "umo/activities/crop_trees.h"

#include "core/random/random_generator.h"
#include "model/tree/tree.h"
#include "umo/lists/fm_tree_list.h"
#include "umo/logging.h"
#include "umo/script/wenk_script.h"
#include "umo/stands/fm_stand.h"

#include <algorithm>

namespace UMO {

namespace {

/// The probability of accepting a crop tree close to another one. Each claims 3 x 3 of the 2500 cells of a hectare, so
/// from 278 trees on they must overlap.
double crowdingTolerance(int cropTreesPerHa)
{
    constexpr double cellsPerCropTree = 9.0;
    return cellsPerCropTree * cropTreesPerHa / (squareMetresPerHectare / lightCellArea) - 1.0;
}

/// The space that the crop trees of a stand claim, on 2 m cells. Cells outside the stand start at -1, the others at 0.
class ClaimedSpace
{
public:
    explicit ClaimedSpace(FloatGrid mask) : m_claims(std::move(mask)) {}

    /// The claims on the 3 x 3 cells around a tree.
    float neighbourhoodSum(const Tree& tree)
    {
        float sum = 0.f;
        forCellsAround(tree, [&sum](float claim, bool) { sum += claim; });
        return sum;
    }

    void stampCropTree(const Tree& tree)
    {
        forCellsAround(tree, [](float& claim, bool holdsStem) { claim += holdsStem ? 3.f : 1.f; });
    }

private:
    template <class Visit>
    void forCellsAround(const Tree& tree, Visit visit)
    {
        const QPoint stem = m_claims.indexAt(tree.position());
        for (int y = stem.y() - 1; y <= stem.y() + 1; ++y)
            for (int x = stem.x() - 1; x <= stem.x() + 1; ++x)
                if (m_claims.isIndexValid(x, y))
                    visit(m_claims.valueAtIndex(x, y), QPoint(x, y) == stem);
    }

    FloatGrid m_claims;
};

/// One selection among the trees of a list that is sorted by descending height.
class CropTreeSelection
{
public:
    CropTreeSelection(FMTreeList& trees, int cropTreesPerHa, double area);

    void markFreeDominants();
    void markFurtherCropTrees();
    void markCompetitors();

    bool isComplete() const { return m_marked >= m_planned; }
    void log(const FMStand& stand, int treeCount) const;

private:
    float crowdingOf(const Tree& tree)
    {
        ++m_tests;
        return m_space.neighbourhoodSum(tree);
    }
    bool accepts(float crowding, int pass) const;
    void makeCropTree(Tree& tree);

    ClaimedSpace m_space;
    const double m_tolerance;
    const int m_planned;
    std::vector<Tree*> m_candidates; ///< the tallest trees
    int m_marked = 0;
    int m_competitors = 0;
    int m_tests = 0;
};

CropTreeSelection::CropTreeSelection(FMTreeList& trees, int cropTreesPerHa, double area)
    : m_space(trees.maskGrid()), m_tolerance(crowdingTolerance(cropTreesPerHa)),
      m_planned(int(std::min(cropTreesPerHa * area, double(trees.count()))))
{
    const int candidates = std::min(int(std::max(0.5 * trees.count(), 1.5 * m_planned)), trees.count());
    for (int i = 0; i < candidates; ++i)
        m_candidates.push_back(trees.treeAt(i));
}

/// The very tallest, a third of the planned number, are taken wherever they stand free.
void CropTreeSelection::markFreeDominants()
{
    for (int i = 0; i < m_planned / 3; ++i)
        if (crowdingOf(*m_candidates[i]) == 0.f)
            makeCropTree(*m_candidates[i]);
}

void CropTreeSelection::markFurtherCropTrees()
{
    constexpr int passes = 4;
    for (int pass = 0; pass < passes; ++pass) {
        for (Tree* tree : m_candidates) {
            if (isComplete())
                return;
            if (!tree->hasFlag(MarkCropTree) && accepts(crowdingOf(*tree), pass))
                makeCropTree(*tree);
        }
    }
}

/// Each pass puts up with more crowding than the one before.
bool CropTreeSelection::accepts(float crowding, int pass) const
{
    const auto tolerated = [this] { return drandomBelowOne() < m_tolerance; };
    return crowding == 0.f || (crowding <= 2.f && tolerated()) || (pass == 1 && crowding <= 4.f && tolerated()) ||
           (pass == 2 && tolerated()) || pass == 3;
}

void CropTreeSelection::makeCropTree(Tree& tree)
{
    m_space.stampCropTree(tree);
    tree.setFlag(MarkCropTree);
    ++m_marked;
}

void CropTreeSelection::markCompetitors()
{
    for (const float bearableCrowding : {12.f, 8.f, 4.f}) {
        for (Tree* tree : m_candidates) {
            if ((tree->flags & (MarkCropTree | MarkCropCompetitor)) == 0 && crowdingOf(*tree) > bearableCrowding) {
                tree->setFlag(MarkCropCompetitor);
                ++m_competitors;
            }
        }
    }
}

void CropTreeSelection::log(const FMStand& stand, int treeCount) const
{
    qCDebug(umoLog) << stand.context() << "Thinning::markCropTrees: marked" << m_marked << "(plan:" << m_planned
                    << ") from total" << treeCount << ". Tests performed:" << m_tests
                    << "marked as competitors:" << m_competitors;
}

} // namespace

bool markCropTrees(FMStand* stand, int cropTreesPerHa)
{
    FMTreeList& trees = WenkScript::treeList();
    trees.bindStand(stand);
    trees.loadAll();
    clearTreeMarks(trees);
    trees.prepareGrids();
    trees.sort("-height");

    CropTreeSelection selection(trees, cropTreesPerHa, stand->area());
    selection.markFreeDominants();
    selection.markFurtherCropTrees();
    selection.markCompetitors();
    if (WenkScript::verbose())
        selection.log(*stand, trees.count());
    return selection.isComplete();
}

} // namespace UMO
