// Accessors every data holder has (PlayerSecret, ServiceData) and every BaseBehaviour_ through
// it: the services controller and the shared records and groups of the registries. Each is a
// plain forward with no caching. They are templates with the target type as default argument,
// so a caller includes the header of the one it uses. The session record's accessor is
// GameRecord(), since a member cannot share its name with the type Game.
#pragma once

#include "frame/Controllers.h"
#include "frame/Pool.h"

namespace Korvel
{

class ServicesController;
class Game;
class GamePlayGroup;
class PlayerSecret;
class UIGroup;
class GameConfig;

class IDataExt
{
public:
    template <typename T = ServicesController> static T* Services() { return Controllers::Get<T>(); }
    template <typename T = Game> static T* GameRecord() { return Pool::Get<T>(); }
    template <typename T = GamePlayGroup> static T* GamePlay() { return Pool::Get<T>(); }
    template <typename T = PlayerSecret> static T* PlayerData() { return Pool::Get<T>(); }
    template <typename T = UIGroup> static T* UI() { return Pool::Get<T>(); }
    template <typename T = GameConfig> static T* Config() { return Pool::Get<T>(); }
};

} // namespace Korvel
