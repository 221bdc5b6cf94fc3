// Accessors every data holder has (PlayerSecret, ServiceData) and every BaseBehaviour_ through
// it: the services controller and the shared records and groups of the registries. Each is a
// plain forward with no caching. Which type each returns is said beside that type, in the layer
// that owns it (frame/Shortcut.h), so a caller includes the header of the one it uses. The
// session record's accessor is GameRecord(), since a member cannot share its name with the type
// Game.
#pragma once

#include "frame/Shortcut.h"

namespace Korvel
{

class IDataExt
{
public:
    // The template parameter only defers the look-up of the source to the caller, which has the
    // owning header in view; callers leave it as it is.
    template <Shortcut S = Shortcut::Services> static auto Services() { return ShortcutSource<S>::Get(); }
    template <Shortcut S = Shortcut::GameRecord> static auto GameRecord() { return ShortcutSource<S>::Get(); }
    template <Shortcut S = Shortcut::GamePlay> static auto GamePlay() { return ShortcutSource<S>::Get(); }
    template <Shortcut S = Shortcut::PlayerData> static auto PlayerData() { return ShortcutSource<S>::Get(); }
    template <Shortcut S = Shortcut::UI> static auto UI() { return ShortcutSource<S>::Get(); }
    template <Shortcut S = Shortcut::Config> static auto Config() { return ShortcutSource<S>::Get(); }
};

} // namespace Korvel
