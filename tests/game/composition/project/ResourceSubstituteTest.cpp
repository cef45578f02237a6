// The substitution registry on its own: entries per contract, and what the binding helpers bind
// with and without an entry.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/di/Container.h"
#include "game/composition/project/ResourceSubstitute.h"

namespace game::composition::project::testing {
namespace {

class IService {
public:
    virtual ~IService() = default;
    virtual int Which() const = 0;
};
class Real final : public IService {
public:
    using Interfaces = engine::di::Implements<IService>;
    int Which() const override { return 1; }
};
class Stand final : public IService {
public:
    using Interfaces = engine::di::Implements<IService>;
    explicit Stand(int which = 2) : _which(which) {}
    int Which() const override { return _which; }

private:
    int _which;
};

class ResourceSubstituteTest : public ::testing::Test {
protected:
    // The registry is static, so entries must be cleared or they would reach the next test.
    ~ResourceSubstituteTest() override { ResourceSubstitute::Clear(); }
    engine::di::Container container;
};

// Each helper gets its own container, so the three bindings of one contract do not meet.
TEST_F(ResourceSubstituteTest, WithoutEntriesEveryHelperBindsThePlainBinding) {
    ResourceSubstitute::BindSubstituteInterfacesTo<IService, Real>(container).AsSingle();
    EXPECT_EQ(container.Resolve<IService>()->Which(), 1);

    engine::di::Container second;
    ResourceSubstitute::BindFromSubstitute<IService, Real>(second);
    EXPECT_EQ(second.Resolve<IService>()->Which(), 1);

    engine::di::Container third;
    auto given = std::make_shared<Stand>(5);
    ResourceSubstitute::BindFromSubstitute<IService>(third, given);
    EXPECT_EQ(third.Resolve<IService>().get(), given.get());
}

TEST_F(ResourceSubstituteTest, EntriesWinOverThePlainBinding) {
    ResourceSubstitute::AddSubstitute<IService, Stand>();
    ResourceSubstitute::BindSubstituteInterfacesTo<IService, Real>(container).AsSingle();
    EXPECT_EQ(container.Resolve<IService>()->Which(), 2);

    auto instance = std::make_shared<Stand>(9);
    // The class entry from above is still registered, yet the instance is what BindFromSubstitute
    // binds.
    ResourceSubstitute::AddSubstitute<IService>(instance);
    engine::di::Container second;
    ResourceSubstitute::BindFromSubstitute<IService, Real>(second);
    EXPECT_EQ(second.Resolve<IService>().get(), instance.get());
    engine::di::Container third;
    ResourceSubstitute::BindFromSubstitute<IService>(third, std::make_shared<Stand>(5));
    // Gives 9 from the entry, not 5 from the instance offered as the plain binding.
    EXPECT_EQ(third.Resolve<IService>()->Which(), 9);
}

TEST_F(ResourceSubstituteTest, AddingTwiceFailsReplacingDoesNotAndRemovingEmptiesBothTables) {
    ResourceSubstitute::AddSubstitute<IService, Stand>();
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    EXPECT_THROW((ResourceSubstitute::AddSubstitute<IService, Real>()), std::logic_error);
    // Accepted although a class entry exists: classes and instances are kept in separate tables,
    // and only a second entry of the same kind throws.
    ResourceSubstitute::AddSubstitute<IService>(std::make_shared<Stand>(3));
    EXPECT_THROW(ResourceSubstitute::AddSubstitute<IService>(std::make_shared<Stand>(4)),
                 std::logic_error);
    EXPECT_THROW(ResourceSubstitute::AddSubstitute<IService>(nullptr), std::invalid_argument);

    ResourceSubstitute::ReplaceSubstitute<IService>(std::make_shared<Stand>(4));
    EXPECT_EQ(ResourceSubstitute::InstanceOf<IService>()->Which(), 4);
    ResourceSubstitute::ReplaceSubstitute<IService, Real>();
    ResourceSubstitute::BindSubstituteInterfacesTo<IService, Stand>(container).AsSingle();
    // The 1 comes from the replacing class Real; the plain Stand would answer 2 and the instance
    // 4.
    EXPECT_EQ(container.Resolve<IService>()->Which(), 1);

    // One call empties both tables and returns true; the repeated call below finds nothing and
    // returns false.
    EXPECT_TRUE(ResourceSubstitute::RemoveSubstitute<IService>());
    EXPECT_FALSE(ResourceSubstitute::HasSubstitute<IService>());
    EXPECT_EQ(ResourceSubstitute::InstanceOf<IService>(), nullptr);
    EXPECT_FALSE(ResourceSubstitute::RemoveSubstitute<IService>());
}

}  // namespace
}  // namespace game::composition::project::testing
