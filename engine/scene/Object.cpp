#include "engine/scene/Object.h"

namespace ik {
namespace {

using Slot = detail::ObjectSlot;

struct Registry {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty: index 0 is none
    std::vector<std::uint32_t> freeList;
    std::size_t live = 0;
};

// Never destroyed: objects held by other statics (the asset cache) may outlive every ordinary static.
Registry& TheRegistry() {
    static Registry* registry = new Registry;
    return *registry;
}

}  // namespace

EngineObject::EngineObject() {
    Registry& r = TheRegistry();
    std::uint32_t index;
    if (!r.freeList.empty()) {
        index = r.freeList.back();
        r.freeList.pop_back();
    } else {
        index = static_cast<std::uint32_t>(r.slots.size());
        r.slots.push_back({});
        detail::g_objectSlots = r.slots.data();
        detail::g_objectSlotCount = r.slots.size();
    }
    r.slots[index].object = this;
    _id = {index, r.slots[index].version};
    ++r.live;
}

EngineObject::~EngineObject() {
    Registry& r = TheRegistry();
    Slot& slot = r.slots[_id.index];
    slot.object = nullptr;
    ++slot.version;  // every reference holding the old version now reads as none
    r.freeList.push_back(_id.index);
    --r.live;
}

std::size_t LiveEngineObjectCount() { return TheRegistry().live; }

}  // namespace ik
