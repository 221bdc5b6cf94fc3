/*
 * Checks the registries and caches through which game code finds shared objects: controllers by
 * type, pooled records, results cached by behaviours, components keyed by integer, and the module
 * root. Most tests build a scene by hand, keep raw pointers to its components and move the scene
 * into the fixture's app before they use a registry. Nodes are then destroyed to show that a
 * lookup reads null instead of a dead object. Much of the state is reached through static calls,
 * so a test relies on starting clean and has to undo what it changes outside the fixture.
 */
#include "common/FrameFixture.h"

#include "engine/SettingsStore.h"
#include "frame/ComponentMap.h"
#include "frame/Game.h"
#include "frame/Pool.h"
#include "frame/StateObjectControl.h"
#include "modules/CheatCode.h"

namespace Korvel::Testing
{

using Engine::LogType;
using Engine::Node;
using Engine::Scene;

using RegistryTest = FrameTest;

namespace
{
// A default-constructible type that is no engine component. The nonzero 7 tells a default-made
// record from a zeroed one and from the 9, 11 and 42 written by the tests.
struct Record
{
    int value = 7;
};
// Probe and Other are empty because only their types matter: each gives the lookups a distinct
// key.
class Probe : public BaseBehaviour_
{
};
class Other : public BaseBehaviour_
{
};
} // namespace

TEST_F(RegistryTest, ControllersReplaceAndReadNullForMissingOrDead)
{
    EXPECT_EQ(Controllers::Get<Recorder>(), nullptr);
    auto scene = std::make_unique<Scene>("Main");
    Node* root = scene->CreateRoot("Root");
    auto* first = root->CreateChild("one")->AddComponent<Recorder>();
    auto* second = root->CreateChild("two")->AddComponent<Recorder>();
    // Only the unique_ptr moves; the Scene stays where it is, so root, first and second remain
    // valid.
    m_App->LoadScene(std::move(scene));

    Controllers::Add<Recorder>(first);
    Controllers::Add<Recorder>(second);
    EXPECT_EQ(Controllers::Get<Recorder>(), second);
    Node::Destroy(&second->GetNode());
    // There is no fallback to the controller that was replaced: first is still alive, yet the
    // lookup reads null.
    EXPECT_EQ(Controllers::Get<Recorder>(), nullptr);

    Controllers::Add<Recorder>(nullptr);
    EXPECT_TRUE(Logged(LogType::Error, "add null controller"));
    // Contains is true although Get read null above, so it tells whether the type has an entry and
    // not whether a live object is behind it.
    EXPECT_TRUE(Controllers::Contains<Recorder>());
}

TEST_F(RegistryTest, PoolMakesDefaultsKeepsThemAndRejectsNull)
{
    Record* made = Pool::Get<Record>();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->value, 7);
    // Writing 9 marks this very record. If the rejected null below emptied the slot, the next Get
    // would make a fresh record and read 7.
    made->value = 9;
    EXPECT_EQ(Pool::Get<Record>(), made);

    // The cast selects the raw-pointer overload; a bare nullptr could also convert to the
    // shared_ptr that Set accepts further down.
    Pool::Set<Record>(static_cast<Record*>(nullptr));
    EXPECT_TRUE(Logged(LogType::Error, "Cannot set null object to Pool"));
    EXPECT_EQ(Pool::Get<Record>()->value, 9);

    auto replacement = std::make_shared<Record>();
    replacement->value = 11;
    Pool::Set(replacement);
    EXPECT_EQ(Pool::Get<Record>()->value, 11);

    // The game settings record exists on first use with its defaults.
    Game* game = Pool::Get<Game>();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->isHaveMixColorLevel);
    EXPECT_EQ(Pool::Get<Game>(), game);
}

TEST_F(RegistryTest, PoolGetCreateNeverStores)
{
    auto a = Pool::GetCreate<Record>();
    auto b = Pool::GetCreate<Record>();
    // Both pointers are still held here, so the second record cannot have reused the first one's
    // address.
    EXPECT_NE(a.get(), b.get());
    // Has must not create a record itself, and the pool has to be empty of records left by an
    // earlier test in the same process.
    EXPECT_FALSE(Pool::Has<Record>());

    Pool::SetCreate<Record>(
        []
        {
            auto r = std::make_shared<Record>();
            r->value = 42;
            return r;
        });
    EXPECT_EQ(Pool::GetCreate<Record>()->value, 42);
    Pool::ClearAllCreate();
    // Clearing the makers brings back default construction: 42 came from the registered maker, 7
    // comes from Record's own initialiser.
    EXPECT_EQ(Pool::GetCreate<Record>()->value, 7);
}

TEST_F(RegistryTest, PoolEngineObjectsReadNullOnceDestroyed)
{
    auto scene = std::make_unique<Scene>("Main");
    auto* probe = scene->CreateRoot("Probe")->AddComponent<Probe>();
    m_App->LoadScene(std::move(scene));
    // This overload takes the key as a type_info pointer at run time; it has to land in the slot
    // that Get<Probe> reads.
    Pool::Set(&typeid(Probe), probe);
    EXPECT_EQ(Pool::Get<Probe>(), probe);
    Node::Destroy(&probe->GetNode());
    // Unlike a plain record, a destroyed component is not replaced by a default-made one.
    EXPECT_EQ(Pool::Get<Probe>(), nullptr);
}

TEST_F(RegistryTest, BaseBehaviourCachesKeepTheirFirstAnswer)
{
    auto scene = std::make_unique<Scene>("Main");
    Node* root = scene->CreateRoot("Root");
    auto* probe = root->AddComponent<Probe>();
    m_App->LoadScene(std::move(scene));

    // This miss is the point of the test: it stores null as the answer, so the Other added next to
    // the probe afterwards is not seen.
    EXPECT_EQ(probe->SingleGet<Other>(), nullptr);
    root->AddComponent<Other>();
    EXPECT_EQ(probe->SingleGet<Other>(), nullptr); // a cached null stays null

    EXPECT_EQ(BaseBehaviour::SingleFind<Probe>(), probe);
    probe->SingleClear<Probe>();
    // Clearing through the behaviour leaves the static lookup with the same answer; the probe is
    // still alive in the loaded scene.
    EXPECT_EQ(BaseBehaviour::SingleFind<Probe>(), probe);
}

TEST_F(RegistryTest, NamedObjectsShareTheTypeNameKeyAndRejectOtherTypes)
{
    auto scene = std::make_unique<Scene>("Main");
    auto* probe = scene->CreateRoot("Root")->AddComponent<Probe>();
    m_App->LoadScene(std::move(scene));

    int made = 0;
    auto make = [&]
    {
        ++made;
        return Record{3};
    };
    // The two overloads take maker and name in opposite orders yet reach one entry, so the maker
    // runs once and both references are to the same object.
    Record& first = probe->SingleCreateIfNotExist<Record>(make, "");
    Record& again = probe->SingleCreateIfNotExist<Record>(std::string(), make);
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(made, 1);
    EXPECT_NE(probe->GetSingleCreate<Record>(Engine::TypeFullName<Record>()), nullptr);

    probe->SetSingleCreateIfNotExist<int>(5, "ListScreen");
    // Entries are type-erased in std::any. The name already holds an int, so asking for a Record
    // throws instead of replacing it.
    EXPECT_THROW(probe->SingleCreateIfNotExist<Record>(make, "ListScreen"), std::bad_any_cast);

    probe->SingleClear<Record>();
    EXPECT_EQ(probe->GetSingleCreate<Record>(), nullptr);
    EXPECT_NE(probe->GetSingleCreate<int>("ListScreen"), nullptr); // custom names stay
}

TEST(ComponentMapTest, RecyclesTheLastFreedAndCachesIdentifiers)
{
    ComponentMap<Record> map;
    Record* a = map.AddNew(1);
    Record* b = map.AddNew(2);
    const std::vector<int>& ids = map.GetArrayObjID();
    EXPECT_EQ(ids, (std::vector<int>{1, 2}));
    EXPECT_EQ(&map.GetArrayObjID(), &ids); // unchanged: the same cached array
    // Identifier 1 is taken, and adding the very component it already holds is still a duplicate.
    EXPECT_THROW(map.Add(1, a), std::invalid_argument);
    EXPECT_THROW(map.Get(3), std::out_of_range);

    map.RemoveAll();
    EXPECT_FALSE(map.IsContain(1));
    Record* reused = map.AddNew(7);
    // RemoveAll frees both components in an order this test leaves open, so either may come back.
    EXPECT_TRUE(reused == a || reused == b);
    map.Remove(7);
    EXPECT_EQ(map.AddNew(8), reused); // last in, first out
    map.Remove(99);                   // unknown: nothing happens
    EXPECT_EQ(map.GetListObjID(), (std::vector<int>{8}));

    // Of several freed components, the last freed is handed out first.
    Record* c = map.AddNew(9);
    // At this point 8 holds reused and 9 holds c. Freeing 8, then 9, leaves c on top, so 10 gets c
    // and 11 gets reused.
    map.Remove(8);
    map.Remove(9);
    EXPECT_EQ(map.AddNew(10), c);
    EXPECT_EQ(map.AddNew(11), reused);
}

TEST_F(RegistryTest, SecondModuleRootIsDestroyedAndTheFirstKeepsItsModules)
{
    Engine::MemorySettingsStore store;
    // Settings keeps a pointer to this local store, so it must be detached before the test
    // returns.
    Engine::Settings::SetStore(&store);
    // Set before the scene loads, because the module controller turns the log filter to Log as it
    // starts, which is checked below.
    store.SetInt(KorvelModules_::ModuleController::LOG_ENABLED_KEY, 1);

    auto scene = std::make_unique<Scene>("Main");
    Node* rootA = scene->CreateRoot("Modules");
    rootA->AddComponent<KorvelModules_::ModuleController>();
    Node* cheatNode = rootA->CreateChild("Cheat");
    auto* cheat = cheatNode->AddComponent<KorvelModules_::CheatCode>();
    // An inactive module must still be registered with its root.
    cheatNode->SetActive(false);
    Node* rootB = scene->CreateRoot("Modules2");
    rootB->AddComponent<KorvelModules_::ModuleController>();
    rootB->CreateChild("Cheat")->AddComponent<KorvelModules_::CheatCode>();
    m_App->LoadScene(std::move(scene));

    EXPECT_EQ(KorvelModules_::ModuleController::instance(),
              rootA->GetComponent<KorvelModules_::ModuleController>());
    EXPECT_EQ(KorvelModules_::ModuleController::cheatCode.Get(), cheat);
    EXPECT_FALSE(rootB->IsAlive());
    EXPECT_TRUE(rootA->IsDontDestroyOnLoad());
    EXPECT_EQ(Engine::Debug::GetFilter(), LogType::Log);

    // Destroyed with their scene, the modules read as gone: nothing dangles into the next one.
    Node::DestroyImmediate(cheatNode);
    EXPECT_EQ(KorvelModules_::ModuleController::cheatCode.Get(), nullptr);
    m_App.reset();
    EXPECT_EQ(KorvelModules_::ModuleController::instance(), nullptr);

    // The filter and the settings store outlive the app, so they are put back by hand for the
    // tests that follow.
    Engine::Debug::SetFilter(LogType::Warning);
    Engine::Settings::SetStore(nullptr);
}

TEST_F(RegistryTest, StateObjectControlFlipsThePair)
{
    auto scene = std::make_unique<Scene>("Main");
    Node* root = scene->CreateRoot("Root");
    auto* toggle = root->AddComponent<StateObjectControl>();
    toggle->activeObj = root->CreateChild("On");
    toggle->deactiveObj = root->CreateChild("Off");
    m_App->LoadScene(std::move(scene));
    toggle->Active(false);
    // ActiveSelf reads each node's own flag, so the result does not depend on the state of the
    // parent.
    EXPECT_FALSE(toggle->activeObj->ActiveSelf());
    EXPECT_TRUE(toggle->deactiveObj->ActiveSelf());
    toggle->Active(true);
    EXPECT_TRUE(toggle->activeObj->ActiveSelf());
    EXPECT_FALSE(toggle->deactiveObj->ActiveSelf());
}

} // namespace Korvel::Testing
