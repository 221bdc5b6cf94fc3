// The payload of every named event: six untyped slots, sender and p0..p4, null when unused.
//
// A slot holds a boxed value: nothing, bool, int, float, double, an enumeration value, a string,
// an engine object (any component or node), or any other value shared by pointer. Copying a
// slot never allocates; making a string or shared slot allocates once.
//
// Every listener of an event receives its own copy of the payload, so a copy must cost next to
// nothing: a slot is three words, and only a string or shared slot touches a reference count.
#pragma once

#include "engine/Object.h"

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace Korvel
{

// Reading a slot as a type it does not hold (the invalid cast of an unboxing).
class InvalidCastError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class ParamValue
{
public:
    enum class Kind : uint8_t
    {
        Null,
        Bool,
        Int,
        Float,
        Double,
        Enum,
        Object,
        String, // String and Shared stay last (see HoldsBox)
        Shared,
    };

    ParamValue() = default;
    ParamValue(std::nullptr_t) {}
    ParamValue(bool v) : m_Kind(Kind::Bool) { m_Data.b = v; }
    ParamValue(int v) : m_Kind(Kind::Int) { m_Data.i = v; }
    ParamValue(float v) : m_Kind(Kind::Float) { m_Data.f = v; }
    ParamValue(double v) : m_Kind(Kind::Double) { m_Data.d = v; }
    ParamValue(const char* s) : ParamValue(std::string(s)) {}
    ParamValue(std::string s) : m_Kind(Kind::String) { m_Data.box = new Holder<std::string>(std::move(s)); }
    ParamValue(Engine::Object* object) : m_Kind(object ? Kind::Object : Kind::Null)
    {
        m_Data.object = object;
    }
    template <typename E, std::enable_if_t<std::is_enum_v<E>, int> = 0> ParamValue(E e) : m_Kind(Kind::Enum)
    {
        m_Data.enumValue = static_cast<int64_t>(e);
        m_Type = &typeid(E);
    }
    // Any engine object (components, nodes) travels as itself.
    template <typename T, std::enable_if_t<std::is_base_of_v<Engine::Object, T>, int> = 0>
    ParamValue(T* object) : ParamValue(static_cast<Engine::Object*>(object))
    {
    }

    // Any other value, shared (a list of cells, a record). Copies of the slot share it.
    template <typename T> static ParamValue Box(T value)
    {
        ParamValue p;
        // The kind is set last: a slot whose allocation threw must still read as null.
        p.m_Data.box = new Holder<T>(std::move(value));
        p.m_Type = &typeid(T);
        p.m_Kind = Kind::Shared;
        return p;
    }

    ParamValue(const ParamValue& other) noexcept
        : m_Kind(other.m_Kind), m_Data(other.m_Data), m_Type(other.m_Type)
    {
        AddRef();
    }
    ParamValue(ParamValue&& other) noexcept : m_Kind(other.m_Kind), m_Data(other.m_Data), m_Type(other.m_Type)
    {
        other.m_Kind = Kind::Null;
    }
    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment): the reference is taken first, see below
    ParamValue& operator=(const ParamValue& other) noexcept
    {
        other.AddRef(); // first, so assigning a slot to itself keeps its value
        Release();
        m_Kind = other.m_Kind;
        m_Data = other.m_Data;
        m_Type = other.m_Type;
        return *this;
    }
    ParamValue& operator=(ParamValue&& other) noexcept
    {
        if (this != &other)
        {
            Release();
            m_Kind = other.m_Kind;
            m_Data = other.m_Data;
            m_Type = other.m_Type;
            other.m_Kind = Kind::Null;
        }
        return *this;
    }
    ~ParamValue() { Release(); }

    Kind GetKind() const { return m_Kind; }
    bool IsNull() const { return m_Kind == Kind::Null; }
    bool operator==(std::nullptr_t) const { return IsNull(); }

    // Unboxing: the slot must hold exactly this kind (an InvalidCastError otherwise).
    template <typename T> T As() const
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            Expect(Kind::Bool);
            return m_Data.b;
        }
        else if constexpr (std::is_same_v<T, int>)
        {
            Expect(Kind::Int);
            return m_Data.i;
        }
        else if constexpr (std::is_same_v<T, float>)
        {
            Expect(Kind::Float);
            return m_Data.f;
        }
        else if constexpr (std::is_same_v<T, double>)
        {
            Expect(Kind::Double);
            return m_Data.d;
        }
        else if constexpr (std::is_same_v<T, std::string>)
        {
            Expect(Kind::String);
            return *static_cast<const std::string*>(m_Data.box->value);
        }
        else if constexpr (std::is_enum_v<T>)
        {
            Expect(Kind::Enum);
            if (*m_Type != typeid(T))
            {
                throw InvalidCastError("event slot holds another enumeration");
            }
            return static_cast<T>(m_Data.enumValue);
        }
        else if constexpr (std::is_pointer_v<T> &&
                           std::is_base_of_v<Engine::Object, std::remove_pointer_t<T>>)
        {
            // An object reference reads as null when the slot is null or holds another type.
            if (m_Kind == Kind::Null)
            {
                return nullptr;
            }
            Expect(Kind::Object);
            return dynamic_cast<T>(m_Data.object);
        }
        else
        {
            Expect(Kind::Shared);
            if (*m_Type != typeid(T))
            {
                throw InvalidCastError("event slot holds another type");
            }
            return *static_cast<const T*>(m_Data.box->value);
        }
    }

    // The shared value by reference, without a copy (null when the slot holds something else).
    template <typename T> const T* Peek() const
    {
        if (m_Kind != Kind::Shared || *m_Type != typeid(T))
        {
            return nullptr;
        }
        return static_cast<const T*>(m_Data.box->value);
    }

    template <typename T> bool Is() const
    {
        if constexpr (std::is_same_v<T, bool>)
            return m_Kind == Kind::Bool;
        else if constexpr (std::is_same_v<T, int>)
            return m_Kind == Kind::Int;
        else if constexpr (std::is_same_v<T, float>)
            return m_Kind == Kind::Float;
        else if constexpr (std::is_same_v<T, double>)
            return m_Kind == Kind::Double;
        else if constexpr (std::is_same_v<T, std::string>)
            return m_Kind == Kind::String;
        else if constexpr (std::is_enum_v<T>)
            return m_Kind == Kind::Enum && *m_Type == typeid(T);
        else if constexpr (std::is_pointer_v<T> &&
                           std::is_base_of_v<Engine::Object, std::remove_pointer_t<T>>)
            return m_Kind == Kind::Object && dynamic_cast<T>(m_Data.object) != nullptr;
        else
            return m_Kind == Kind::Shared && *m_Type == typeid(T);
    }

private:
    // A string or shared value, counted by the slots that hold it.
    struct SharedBox
    {
        explicit SharedBox(const void* held) : value(held) {}
        virtual ~SharedBox() = default;
        SharedBox(const SharedBox&) = delete;
        SharedBox& operator=(const SharedBox&) = delete;
        const void* value;
        std::atomic<uint32_t> refs{1};
    };
    template <typename T> struct Holder final : SharedBox
    {
        explicit Holder(T v) : SharedBox(nullptr), held(std::move(v)) { value = &held; }
        const T held;
    };

    // String and Shared are the last kinds, so one comparison tells a counted slot.
    bool HoldsBox() const { return m_Kind >= Kind::String; }
    void AddRef() const
    {
        if (HoldsBox())
        {
            m_Data.box->refs.fetch_add(1, std::memory_order_relaxed);
        }
    }
    // Leaves the slot's fields as they were: the caller overwrites them or is the destructor.
    void Release() const
    {
        if (HoldsBox() && m_Data.box->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            delete m_Data.box;
        }
    }

    void Expect(Kind kind) const
    {
        if (m_Kind != kind)
        {
            throw InvalidCastError(m_Kind == Kind::Null ? "event slot is null"
                                                        : "event slot holds another type");
        }
    }

    Kind m_Kind = Kind::Null;
    union Data
    {
        bool b;
        int i;
        float f;
        double d;
        int64_t enumValue;
        Engine::Object* object;
        SharedBox* box; // String and Shared
    } m_Data{};
    const std::type_info* m_Type = nullptr; // Enum and Shared
};

struct EventParam
{
    ParamValue sender;
    ParamValue p0;
    ParamValue p1;
    ParamValue p2;
    ParamValue p3;
    ParamValue p4;

    EventParam() = default;
    explicit EventParam(ParamValue s) : sender(std::move(s)) {}
    EventParam(ParamValue s, ParamValue a0) : sender(std::move(s)), p0(std::move(a0)) {}
    EventParam(ParamValue s, ParamValue a0, ParamValue a1)
        : sender(std::move(s)), p0(std::move(a0)), p1(std::move(a1))
    {
    }
    EventParam(ParamValue s, ParamValue a0, ParamValue a1, ParamValue a2)
        : sender(std::move(s)), p0(std::move(a0)), p1(std::move(a1)), p2(std::move(a2))
    {
    }
    EventParam(ParamValue s, ParamValue a0, ParamValue a1, ParamValue a2, ParamValue a3)
        : sender(std::move(s)), p0(std::move(a0)), p1(std::move(a1)), p2(std::move(a2)), p3(std::move(a3))
    {
    }
    EventParam(ParamValue s, ParamValue a0, ParamValue a1, ParamValue a2, ParamValue a3, ParamValue a4)
        : sender(std::move(s)), p0(std::move(a0)), p1(std::move(a1)), p2(std::move(a2)), p3(std::move(a3)),
          p4(std::move(a4))
    {
    }
};

} // namespace Korvel
