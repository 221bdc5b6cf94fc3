// BaseBehaviour with static shortcuts to the controllers and shared objects used most: those
// every data holder has too (IDataExt: Services, GameRecord, GamePlay, PlayerData, UI, Config)
// and the ones below. Each shortcut is a plain forward with no caching of its own. They are
// templates with the target type as default argument, so this header needs only declarations
// of those types and a caller includes the header of the one it uses. Shortcuts whose natural
// name is also a type name (Game, LevelController, HintController, ColorConfig, ShopConfig) end
// in Record or Of, since a member function cannot share its name with a type used in the same
// class.
#pragma once

#include "frame/BaseBehaviour.h"
#include "frame/Controllers.h"
#include "frame/IDataExt.h"
#include "frame/Pool.h"

namespace Korvel
{

class LevelController;
class HintController;
class GameConfig;
class ColorConfig;

class BaseBehaviour_ : public BaseBehaviour, public IDataExt
{
public:
    template <typename T = LevelController> static T* LevelControllerOf() { return Controllers::Get<T>(); }
    template <typename T = HintController> static T* HintControllerOf() { return Controllers::Get<T>(); }
    template <typename T = ColorConfig> static T* ColorConfigOf() { return Pool::Get<T>(); }
    // The shopConfig field of Config.
    template <typename T = GameConfig> static auto ShopConfigOf() { return Pool::Get<T>()->shopConfig; }

    // Own node's active flag.
    void SetActive(bool isActive) { GetNode().SetActive(isActive); }
    static void SetActive(Engine::Node* node, bool isActive)
    {
        if (node)
        {
            node->SetActive(isActive);
        }
    }
    static void SetActive(Engine::Component* component, bool isActive)
    {
        if (component && component->node())
        {
            component->GetNode().SetActive(isActive);
        }
    }
};

} // namespace Korvel
