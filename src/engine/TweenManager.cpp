/*
 * Runs the life cycle of tween objects through a few lists. Create takes an object from m_Free, or
 * makes one in m_All, and puts it in m_Pending; FrameUpdate moves it to m_Active and advances it;
 * Compact later sends killed ones back to m_Free through Recycle. m_All never shrinks while the
 * manager lives, so raw pointers in the other lists stay valid. Compact must run only when no pass
 * and no bracketed work is going on, which its callers check through m_Updating and m_Work.
 */
#include "engine/TweenManager.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/TweenCore.h"

#include <algorithm>

namespace Korvel::Engine
{

TweenManager& TweenManager::Instance()
{
    static TweenManager s_Instance;
    return s_Instance;
}

TweenManager::~TweenManager()
{
    // The App is called only while it is still the current one.
    if (m_App && App::Current() == m_App)
    {
        m_App->RemoveFrameSystem(this);
    }
    m_App = nullptr;
}

void TweenManager::AttachToCurrentApp()
{
    App* app = App::Current();
    if (app && app != m_App)
    {
        if (m_App)
        {
            m_App->RemoveFrameSystem(this);
        }
        m_App = app;
        app->AddFrameSystem(this);
    }
}

TweenCore* TweenManager::Create()
{
    AttachToCurrentApp();
    TweenCore* core = nullptr;
    if (!m_Free.empty())
    {
        core = m_Free.back();
        m_Free.pop_back();
    }
    else
    {
        m_All.push_back(std::make_unique<TweenCore>());
        core = m_All.back().get();
    }
    core->m_InUse = true;
    core->m_CreatedFrame = Time::FrameCount();
    m_Pending.push_back(core);
    return core;
}

void TweenManager::FrameUpdate(float deltaTime, float unscaledDeltaTime)
{
    if (m_Updating)
    {
        return; // a callback reached the frame update again; the running pass covers it
    }
    m_Updating = true;
    // Tweens made before this frame began move now; those made during it (in Update, or in a
    // callback of this pass) wait in m_Pending and first move next frame.
    size_t waiting = 0;
    int64_t frame = Time::FrameCount();
    // Filters the list in place: waiting never gets ahead of the entry being read. In frame 5,
    // entries made in frames 4, 5 and 4 leave the middle one in slot 0 and waiting at 1.
    for (TweenCore* core : m_Pending)
    {
        if (core->m_CreatedFrame < frame)
        {
            m_Active.push_back(core);
        }
        else
        {
            m_Pending[waiting++] = core;
        }
    }
    m_Pending.resize(waiting);
    size_t count = m_Active.size();
    for (size_t i = 0; i < count; ++i)
    {
        TweenCore* core = m_Active[i];
        // Checked right before each advance, since the callback of an earlier tween in this pass
        // may have killed this one or put it in a sequence.
        if (core->IsInUse() && !core->IsKilled() && !core->IsNested())
        {
            core->Advance(deltaTime, unscaledDeltaTime);
        }
    }
    m_Updating = false;
    if (m_Work == 0)
    {
        Compact();
    }
}

void TweenManager::Compact()
{
    size_t kept = 0;
    for (TweenCore* core : m_Active)
    {
        // A nested tween only leaves the list here; it is recycled together with the sequence that
        // holds it.
        if (!core->IsInUse() || core->IsNested())
        {
            continue;
        }
        if (core->IsKilled())
        {
            Recycle(core);
            continue;
        }
        m_Active[kept++] = core;
    }
    m_Active.resize(kept);
    for (TweenCore* core : m_Pending)
    {
        if (!core->IsInUse() || core->IsNested())
        {
            continue;
        }
        if (core->IsKilled())
        {
            Recycle(core);
            continue;
        }
        // Its creation frame no longer matters, because the pass is over and it can first move in
        // the next one.
        m_Active.push_back(core);
    }
    m_Pending.clear();
}

void TweenManager::Recycle(TweenCore* core)
{
    // Guards against putting one object in m_Free twice, which would let Create hand it to two
    // tweens.
    if (!core->IsInUse())
    {
        return;
    }
    std::vector<TweenCore*> nested;
    core->Clear(nested);
    m_Free.push_back(core);
    for (TweenCore* child : nested)
    {
        Recycle(child);
    }
}

std::vector<std::pair<TweenCore*, uint32_t>> TweenManager::TopLevel() const
{
    std::vector<std::pair<TweenCore*, uint32_t>> result;
    auto add = [&](TweenCore* core)
    {
        if (core->IsInUse() && !core->IsKilled() && !core->IsNested())
        {
            result.emplace_back(core, core->Generation());
        }
    };
    for (TweenCore* core : m_Active)
    {
        add(core);
    }
    for (TweenCore* core : m_Pending)
    {
        add(core);
    }
    return result;
}

size_t TweenManager::ActiveCount() const
{
    size_t n = 0;
    for (const auto* list : {&m_Active, &m_Pending})
    {
        for (TweenCore* core : *list)
        {
            if (core->IsInUse() && !core->IsKilled() && !core->IsNested())
            {
                ++n;
            }
        }
    }
    return n;
}

void TweenManager::Clear()
{
    for (const auto& [core, generation] : TopLevel())
    {
        core->KillSilently();
    }
    // Inside a pass or bracketed work the tweens are only marked killed; a later Compact collects
    // them.
    if (!m_Updating && m_Work == 0)
    {
        Compact();
    }
}

void TweenManager::OnAppDestroyed(App& app)
{
    if (&app != m_App)
    {
        return;
    }
    Clear();
    // With no App held, the next Create attaches to whichever App is current then.
    m_App = nullptr;
}

void TweenManager::ResetStatics()
{
    Instance().Clear();
    s_DefaultEase = Ease::OutQuad;
}

} // namespace Korvel::Engine
