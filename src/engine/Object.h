// Base of every engine object (nodes and components): a unique instance id and a weak handle
// that reads as null once the object is destroyed.
#pragma once

#include <memory>

namespace Korvel::Engine
{

class Object;

// The shared part of a weak handle: the object clears it when it goes away.
struct ObjectAnchor
{
    Object* object = nullptr;
};

class Object
{
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique per process and never reused: negative numbers, counting down from -1.
    int GetInstanceID() const { return m_InstanceId; }
    // False once destruction has been requested (Destroy) or has happened.
    bool IsAlive() const { return m_Anchor->object != nullptr && !m_DestroyRequested; }
    const std::shared_ptr<ObjectAnchor>& Anchor() const { return m_Anchor; }
    bool IsDestroyRequested() const { return m_DestroyRequested; }

protected:
    void MarkDestroyRequested() { m_DestroyRequested = true; }

private:
    int m_InstanceId;
    bool m_DestroyRequested = false;
    std::shared_ptr<ObjectAnchor> m_Anchor;
};

// A non-owning handle that answers null after its object is destroyed.
template <typename T> class Ref
{
public:
    Ref() = default;
    Ref(T* object) : m_Anchor(object ? object->Anchor() : nullptr) {}

    T* Get() const
    {
        if (!m_Anchor || !m_Anchor->object || !m_Anchor->object->IsAlive())
        {
            return nullptr;
        }
        return static_cast<T*>(m_Anchor->object);
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { m_Anchor.reset(); }

private:
    std::shared_ptr<ObjectAnchor> m_Anchor;
};

} // namespace Korvel::Engine
