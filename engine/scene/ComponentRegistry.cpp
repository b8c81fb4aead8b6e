/*
 * Keeps the registered component types, found by name or by C++ type, and applies a type's field
 * list to objects passed as untyped pointers: reading them from JSON, writing, hashing and
 * copying. The registry owns each type, and both lookup maps point into that storage. Reading
 * checks a value's range before storing it and runs the type's rules once the fields are in.
 * Operations declared by name are looked up in the same type description.
 */
#include "engine/scene/ComponentRegistry.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace ik {

bool ComponentType::Invoke(Component& c, std::string_view operation) const {
    const auto* op = FindOperation(operation);
    // The operation takes an untyped pointer to the concrete class, so toTyped must convert first;
    // the address of the Component part may differ from it.
    if (!op) return false;
    (*op)(toTyped(&c));
    return true;
}

// Built on first use, so a registration that runs during static initialisation finds it ready.
ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

ComponentType& ComponentRegistry::Add(std::unique_ptr<ComponentType> type) {
    ComponentType& ref = *type;
    if (_byName.count(ref.name)) Log::Warning("component type name '{}' registered twice", ref.name);
    // emplace leaves an existing entry alone: after a repeated name, lookup by name still gives
    // the first type, while the second is found by its C++ type. The pointers stay good when
    // _types grows, since each type has its own heap allocation.
    _byName.emplace(ref.name, &ref);
    _byType.emplace(ref.type, &ref);
    _types.push_back(std::move(type));
    return ref;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    auto it = _byName.find(std::string(name));
    return it == _byName.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
    auto it = _byType.find(type);
    return it == _byType.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> ComponentRegistry::All() const {
    std::vector<const ComponentType*> all;
    for (const auto& t : _types) all.push_back(t.get());
    std::sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return all;
}

// An unregistered class yields the compiler's own type name, fit for messages but not for a
// lookup.
std::string ComponentTypeName(const std::type_info& type) {
    const ComponentType* t = ComponentRegistry::Instance().Find(std::type_index(type));
    return t ? t->name : std::string(type.name());
}

int InvokeOperation(GameObject& object, std::string_view operation) {
    // An operation may add or destroy components, so the list is taken beforehand and each
    // reference is tested again just before its call. Components added meanwhile are not called.
    std::vector<Ref<Component>> components;
    for (const auto& c : object.components()) components.emplace_back(c.get());
    int called = 0;
    for (const auto& ref : components) {
        Component* c = ref.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (const ComponentType* type = c->type(); type && type->Invoke(*c, operation)) ++called;
    }
    return called;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const auto& f : fields) {
        if (f.name == fieldName) return &f;
    }
    return nullptr;
}

const std::function<void(void*)>* TypeInfo::FindOperation(std::string_view operation) const {
    auto it = operations.find(operation);
    return it == operations.end() ? nullptr : &it->second;
}

// Walks the keys of the JSON rather than the fields, so a field that is absent keeps its present
// value. An error does not end the loop, so one load reports the problems of several fields.
void TypeInfo::ReadFields(void* object, const Json& j, LoadContext& ctx,
                          std::initializer_list<std::string_view> skip) const {
    if (!j.is_object()) return ctx.Expected("an object of fields", j);
    std::string savedField = ctx.field;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::find(skip.begin(), skip.end(), it.key()) != skip.end()) continue;
        // Nested records build a dotted path: inside "stats", the key "speed" is reported as
        // "stats.speed".
        ctx.field = savedField.empty() ? it.key() : savedField + "." + it.key();
        const FieldInfo* f = FindField(it.key());
        if (!f) {
            std::string known;
            for (const auto& field : fields) known += (known.empty() ? "" : ", ") + field.name;
            ctx.Fail(known.empty() ? std::string("unknown field (this type has no fields)")
                                   : "unknown field; expected one of: " + known);
            continue;
        }
        // A value out of range is not stored; the field keeps what it had.
        if (f->range && !f->range->Check(it.value(), ctx)) continue;
        f->read(object, it.value(), ctx);
    }
    // Rules look at the whole object, so they wait until the fields are read. They also run when
    // some field failed, and then see its earlier value.
    for (const FieldRule& rule : rules) {
        std::string wrong = rule.check(object);
        if (wrong.empty()) continue;
        ctx.field = savedField.empty() ? rule.field : savedField + "." + rule.field;
        ctx.Fail(wrong);
    }
    ctx.field = savedField;
}

// An infinite bound counts as no bound: 0.5 and 2.5 give "a number from 0.5 to 2.5", 0.5 and
// infinity "a number of at least 0.5".
std::string FieldRange::Describe() const {
    auto number = [](double v) { return fmt::format("{}", v); };
    const bool low = min > -std::numeric_limits<double>::infinity();
    const bool high = max < std::numeric_limits<double>::infinity();
    if (low && high) return "a number from " + number(min) + " to " + number(max);
    if (low) return "a number of at least " + number(min);
    if (high) return "a number of at most " + number(max);
    return "a number";
}

bool FieldRange::Check(const Json& value, LoadContext& ctx) const {
    if (value.is_number()) {
        if (Contains(value.get<double>())) return true;
        ctx.Expected(Describe(), value);
        return false;
    }
    if (!value.is_array()) return true;  // not a number: the field's own reader says what it expected
    // Arrays are checked element by element, nested ones too. With a maximum of 5, [1, 9] in the
    // field "size" fails with the error placed at "size[1]"; an empty array passes.
    const std::string field = ctx.field;
    bool ok = true;
    for (std::size_t i = 0; i < value.size(); ++i) {
        ctx.field = field + "[" + std::to_string(i) + "]";
        // Check stands before ok so that it still runs after a failure and later bad elements are
        // reported too.
        ok = Check(value[i], ctx) && ok;
    }
    ctx.field = field;
    return ok;
}

Json TypeInfo::WriteFields(const void* object) const {
    // Starting from an object makes a type without fields write {} instead of null.
    Json out = Json::object();
    for (const auto& f : fields) out[f.name] = f.write(object);
    return out;
}

void TypeInfo::HashFields(const void* object, StateHash& hash) const {
    // The count and the names are hashed along with the values, so equal values under different
    // field names feed the hash differently. The order of the fields matters as well.
    hash.AddCount(fields.size());
    for (const auto& f : fields) {
        hash.AddText(f.name);
        f.hash(object, hash);
    }
}

// Both pointers must be to objects of the type described here; void* lets nothing check that.
void TypeInfo::CopyFields(void* destination, const void* source, const CloneMap& map) const {
    for (const auto& f : fields) f.copy(destination, source, map);
}

}  // namespace ik
