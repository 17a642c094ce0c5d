#pragma once

// Calls a virtual function by its slot number, to check that an interface header keeps the slot
// order the other deliverables rely on: CallSlot<decltype(&iFoo::Bar)>(object, 5, args...) calls
// slot 5 of the object's table with Bar's signature. g++ (and mingw-w64) keep a pointer to a
// virtual member as 1 + the slot's byte offset in the table, with no this-adjustment.
#include <cstddef>
#include <cstring>
#include <numeric>
#include <utility>
#include <vector>

namespace tq
{
template <typename Method, typename Object, typename... Args>
decltype(auto) CallSlot(Object* object, int slot, Args&&... args)
{
    struct Raw
    {
        std::ptrdiff_t ptr;
        std::ptrdiff_t adj;
    } raw{1 + slot * static_cast<std::ptrdiff_t>(sizeof(void*)), 0};
    static_assert(sizeof(Method) == sizeof(Raw), "a pointer to member of this compiler's form");
    Method method;
    std::memcpy(&method, &raw, sizeof raw);
    return (object->*method)(std::forward<Args>(args)...);
}

// 0, 1, ... count - 1: the log of calls made in slot order.
inline std::vector<int> SlotsUpTo(int count)
{
    std::vector<int> slots(count);
    std::iota(slots.begin(), slots.end(), 0);
    return slots;
}
}
