// The touch filter of the canvas ray-caster and the manager that sets it.
#include <gtest/gtest.h>

#include "ui/selection/CustomGraphicRaycaster.h"
#include "ui/selection/UiFilterManager.h"

namespace ui::selection {
namespace {

struct Hit {
    int ObjectId;
};

std::vector<int> Surviving(const CustomGraphicRaycaster& raycaster, std::vector<int> ids) {
    std::vector<Hit> hits;
    for (int id : ids)
        hits.push_back({id});
    raycaster.ApplyFilter(hits, [](const Hit& hit) { return hit.ObjectId; });
    std::vector<int> out;
    for (const auto& hit : hits)
        out.push_back(hit.ObjectId);
    return out;
}

TEST(TouchFilter, FiltersAccumulateUntilDroppedAndBlockAllWins) {
    CustomGraphicRaycaster raycaster;
    UiFilterManager manager(raycaster);
    const std::vector<int> all = {1, 2, 3, 4};
    EXPECT_EQ(Surviving(raycaster, all), all);  // no filter: every hit stays

    manager.SetFilter({1, 2});
    manager.SetFilter({3});
    EXPECT_EQ(Surviving(raycaster, all), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(raycaster.Filter(), (std::vector<int>{1, 2, 3}));

    raycaster.SetBlockAll(true);
    EXPECT_TRUE(Surviving(raycaster, all).empty());
    EXPECT_FALSE(raycaster.Accepts(1));
    raycaster.SetBlockAll(false);

    manager.DropFilter();
    EXPECT_EQ(Surviving(raycaster, all), all);
    raycaster.SetBlockAll(true);
    EXPECT_TRUE(Surviving(raycaster, all).empty());  // blocking needs no filter
}

}  // namespace
}  // namespace ui::selection
