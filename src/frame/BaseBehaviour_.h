// BaseBehaviour with static shortcuts to the controllers and shared objects used most: those
// every data holder has too (IDataExt: Services, GameRecord, GamePlay, PlayerData, UI, Config)
// and the ones below. Each shortcut is a plain forward with no caching of its own. Which type
// each returns is said beside that type, in the layer that owns it (frame/Shortcut.h), so a
// caller includes the header of the one it uses. Shortcuts whose natural name is also a type
// name (Game, LevelController, HintController, ColorConfig, ShopConfig) end in Record or Of,
// since a member function cannot share its name with a type used in the same class.
#pragma once

#include "frame/BaseBehaviour.h"
#include "frame/IDataExt.h"
#include "frame/Shortcut.h"

namespace Korvel
{

class BaseBehaviour_ : public BaseBehaviour, public IDataExt
{
public:
    template <Shortcut S = Shortcut::LevelControllerOf> static auto LevelControllerOf()
    {
        return ShortcutSource<S>::Get();
    }
    template <Shortcut S = Shortcut::HintControllerOf> static auto HintControllerOf()
    {
        return ShortcutSource<S>::Get();
    }
    template <Shortcut S = Shortcut::ColorConfigOf> static auto ColorConfigOf()
    {
        return ShortcutSource<S>::Get();
    }
    // The shopConfig field of Config.
    template <Shortcut S = Shortcut::ShopConfigOf> static auto ShopConfigOf()
    {
        return ShortcutSource<S>::Get();
    }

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
