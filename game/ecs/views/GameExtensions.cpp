/*
 * Builds the level's entities in two ways. The ball and the player start without a view and only
 * name the prefab they need, while enemies, aid kits, blocks and triggers are made from views
 * already in the scenes, one entity per view, through CreateForViews. CreateEcsEntities runs these
 * six steps; the camera and the timer are not among them and have to be created by separate calls.
 */
#include "game/ecs/views/GameExtensions.h"

#include "game/ecs/core/Components.h"
#include "game/ecs/core/EcsExtensions.h"
#include "game/ecs/views/AidKitView.h"
#include "game/ecs/views/CameraView.h"
#include "game/ecs/views/DestructibleBlockView.h"
#include "game/ecs/views/DistanceTriggerView.h"
#include "game/ecs/views/EnemyView.h"
#include "utils/uid/UidGenerator.h"

namespace game::ecs::views {

using engine::ecs::Entity;
using engine::ecs::World;
using engine::scene::SceneManager;
using namespace game::ecs::core;

namespace {

// One entity per view of type V: uid, the kind's components, the link, then Link().
template <class V, class AddKind>
void CreateForViews(World& world, const SceneManager& scenes, AddKind addKind) {
    for (V* view : scenes.FindObjectsOfType<V>(true)) {
        Entity entity = world.NewEntity();
        entity.Get<UIdComponent>().Value = utils::UidGenerator::Next();
        // The kind's components go on before the view is linked, so a Link override finds them in
        // place: AidKitView::Link, for example, fills in the AidKitComponent added here.
        addKind(entity);
        // Systems such as TriggersDistanceSystem filter on the kind together with LinkComponent,
        // so the entity needs both to be seen by them.
        entity.Get<LinkComponent>().View = view->SelfLink();
        EcsExtensions::LinkView(entity, view);
    }
}

}  // namespace

void GameExtensions::CreateEcsEntities(World& world, const SceneManager& scenes) {
    CreateBall(world);
    CreatePlayer(world);
    CreateEnemies(world, scenes);
    CreateAidKits(world, scenes);
    CreateDestructibleBlockViews(world, scenes);
    CreateDistanceTriggers(world, scenes);
}

Entity GameExtensions::CreateBall(World& world) {
    Entity entity = world.NewEntity();
    entity.Get<UIdComponent>().Value = utils::UidGenerator::Next();
    entity.Get<BallComponent>();
    // The prefab component is added last, when the entity already has its uid and kind. No
    // LinkComponent is set here, so filters that require one pass over the ball until it gets one.
    EcsExtensions::GetAndFire<PrefabComponent>(entity).Value = "Ball";
    return entity;
}

Entity GameExtensions::CreatePlayer(World& world) {
    Entity entity = world.NewEntity();
    entity.Get<UIdComponent>().Value = utils::UidGenerator::Next();
    // Puts the player under WalkableViewSystem once it is linked; that system throws if the linked
    // view is not an IWalkableView.
    entity.Get<WalkableComponent>();
    entity.Get<HpComponent>();
    entity.Get<EventHpUpdateComponent>();
    entity.Get<PlayerComponent>();
    EcsExtensions::GetAndFire<PrefabComponent>(entity).Value = "Player";
    return entity;
}

void GameExtensions::CreateEnemies(World& world, const SceneManager& scenes) {
    CreateForViews<EnemyView>(world, scenes, [](Entity e) {
        // EnemyView implements IWalkableView, as WalkableViewSystem demands of each living entity
        // with this component and a link.
        e.Get<WalkableComponent>();
        e.Get<EnemyComponent>();
    });
}

void GameExtensions::CreateAidKits(World& world, const SceneManager& scenes) {
    CreateForViews<AidKitView>(world, scenes, [](Entity e) {
        e.Get<PickupableComponent>();
        // The healing amount is not known here; it arrives from the view when CreateForViews links
        // it.
        e.Get<AidKitComponent>();
    });
}

void GameExtensions::CreateDestructibleBlockViews(World& world, const SceneManager& scenes) {
    CreateForViews<DestructibleBlockView>(world, scenes,
                                          [](Entity e) { e.Get<DestructibleBlockComponent>(); });
}

void GameExtensions::CreateDistanceTriggers(World& world, const SceneManager& scenes) {
    CreateForViews<DistanceTriggerView>(world, scenes,
                                        [](Entity e) { e.Get<DistanceTriggerComponent>(); });
}

Entity GameExtensions::CreateCamera(World& world, const SceneManager& scenes) {
    Entity entity = world.NewEntity();
    entity.Get<UIdComponent>().Value = utils::UidGenerator::Next();
    entity.Get<CameraComponent>();
    CameraView* view = scenes.FindObjectOfType<CameraView>(true);
    // A scene without a CameraView still yields a camera entity, whose link is then an empty
    // reference. Code that reads the link has to allow for that.
    entity.Get<LinkComponent>().View = view ? view->SelfLink() : engine::core::Ref<ILinkable>();
    EcsExtensions::LinkView(entity, view);
    return entity;
}

Entity GameExtensions::CreateTimer(World& world) {
    Entity entity = world.NewEntity();
    // The timer has no view, so it gets no LinkComponent and takes no part in filters that ask for
    // one.
    entity.Get<TimerComponent>();
    entity.Get<UIdComponent>().Value = utils::UidGenerator::Next();
    return entity;
}

}  // namespace game::ecs::views
