// How the shortcuts of IDataExt and BaseBehaviour_ find what they return without this layer
// naming a type of a higher one. Each shortcut has a key here; the layer that owns the target
// type says, beside that type, where the shortcut reads it, by defining ShortcutSource for the
// key, most often as one line:
//
//     template <> struct ShortcutSource<Shortcut::UI> : PoolEntry<UIGroup> {};
//
// ShortcutSource is declared and never defined here, so a shortcut used without the owning
// header in view does not compile (and a caller needs that header anyway to use the result).
#pragma once

#include "frame/Controllers.h"
#include "frame/Pool.h"

#include <cstdint>

namespace Korvel
{

enum class Shortcut : uint8_t
{
    Services,
    GameRecord,
    GamePlay,
    PlayerData,
    UI,
    Config,
    LevelControllerOf,
    HintControllerOf,
    ColorConfigOf,
    ShopConfigOf,
};

// Where the shortcut `S` reads: a static Get() returning it. Defined by the owning layer.
template <Shortcut S> struct ShortcutSource;

// The shared record of type T in Pool (made on first use).
template <typename T> struct PoolEntry
{
    static T* Get() { return Pool::Get<T>(); }
};

// The controller of type T in Controllers (null when none is registered or it was destroyed).
template <typename T> struct ControllerEntry
{
    static T* Get() { return Controllers::Get<T>(); }
};

} // namespace Korvel
