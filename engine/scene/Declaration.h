#pragma once
// One declaration per component (or settings record, or plain record) lists its designer-set fields and its
// operations. The same declaration drives loading from scene files, cloning of templates and the debug dump:
//
//   static void Declare(ik::Declaration<Producer>& d) {
//       d.Field("_timeForPerProduct", &Producer::_timeForPerProduct).Min(0.01)
//        .Operation("ProduceFinish", &Producer::ProduceFinish);
//   }
//
// A number field may carry the range it accepts (Range, Min): a file value outside it is a load error that
// names the field, and `ironkeep validate` reports it. A rule over several fields (Check) is tested once the
// fields of a record are read.
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/scene/FieldCodec.h"
#include "engine/scene/LoadContext.h"

namespace ik {

/// The numbers a field accepts, both ends included; on a list or vector field, every number in it.
struct FieldRange {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();

    /// True when `value` lies within the range (never for NaN).
    bool Contains(double value) const { return value >= min && value <= max; }
    /// The range in words: "a number from 0 to 180", "a number of at least 0".
    std::string Describe() const;
    /// True when every number in `value` lies within the range; otherwise records an error at `ctx` (with
    /// the index of the list entry) and returns false.
    bool Check(const Json& value, LoadContext& ctx) const;
};

/// One designer-set field, type-erased over a pointer to the declaring type.
struct FieldInfo {
    std::string name;
    /// The numbers the field accepts, when the declaration limits them.
    std::optional<FieldRange> range;
    std::function<void(void* object, const Json& value, LoadContext& ctx)> read;
    std::function<Json(const void* object)> write;
    std::function<void(const void* object, StateHash& hash)> hash;
    std::function<void(void* destination, const void* source, const CloneMap& map)> copy;
    std::function<void(void* object, const CloneMap& map)> remap;
};

/// A rule over several fields of a record: what is wrong (named at `field`), or empty when it holds.
struct FieldRule {
    std::string field;
    std::function<std::string(const void* object)> check;
};

/// The fields and operations of one declared type.
struct TypeInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    std::vector<FieldRule> rules;
    std::map<std::string, std::function<void(void*)>, std::less<>> operations;

    const FieldInfo* FindField(std::string_view fieldName) const;
    const std::function<void(void*)>* FindOperation(std::string_view operation) const;
    /// Applies every key of a JSON object to the fields; unknown keys and numbers outside a field's range are
    /// errors (the field keeps its value), then checks the rules. `skip` keys are ignored.
    void ReadFields(void* object, const Json& j, LoadContext& ctx,
                    std::initializer_list<std::string_view> skip = {}) const;
    /// Writes every field.
    Json WriteFields(const void* object) const;
    /// Adds every field, name and value, to a state hash.
    void HashFields(const void* object, StateHash& hash) const;
    /// Copies every field from source to destination, remapping references.
    void CopyFields(void* destination, const void* source, const CloneMap& map) const;
};

template <class T>
class Declaration;

template <class T>
concept Declared = requires(Declaration<T>& d) {
    T::Declare(d);
};

/// Builder handed to T::Declare.
template <class T>
class Declaration {
public:
    explicit Declaration(TypeInfo& info) : _info(info) {}

    /// A designer-set field. The member may belong to a base class of T.
    template <class C, class M>
    requires std::is_base_of_v<C, T> Declaration& Field(std::string name, M C::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.read = [member](void* object, const Json& j, LoadContext& ctx) {
            FieldCodec<M>::Read(j, static_cast<T*>(object)->*member, ctx);
        };
        f.write = [member](const void* object) { return FieldCodec<M>::Write(static_cast<const T*>(object)->*member); };
        f.hash = [member](const void* object, StateHash& hash) {
            HashFieldValue<M>(hash, static_cast<const T*>(object)->*member);
        };
        f.copy = [member](void* destination, const void* source, const CloneMap& map) {
            M& to = static_cast<T*>(destination)->*member;
            to = static_cast<const T*>(source)->*member;
            FieldCodec<M>::Remap(to, map);
        };
        f.remap = [member](void* object, const CloneMap& map) {
            FieldCodec<M>::Remap(static_cast<T*>(object)->*member, map);
        };
        _info.fields.push_back(std::move(f));
        return *this;
    }

    /// Limits the field declared last to numbers from `min` to `max`.
    Declaration& Range(double min, double max) {
        _info.fields.back().range = FieldRange{min, max};
        return *this;
    }
    /// Limits the field declared last to numbers of at least `min`.
    Declaration& Min(double min) { return Range(min, std::numeric_limits<double>::infinity()); }

    /// A rule over several fields: `rule` returns what is wrong, or an empty text when the record is sound.
    /// Errors name `field`.
    Declaration& Check(std::string field, std::function<std::string(const T&)> rule) {
        _info.rules.push_back({std::move(field), [rule = std::move(rule)](const void* object) {
                                   return rule(*static_cast<const T*>(object));
                               }});
        return *this;
    }

    /// An operation callable by name (scene events, animation events).
    template <class C>
    requires std::is_base_of_v<C, T> Declaration& Operation(std::string name, void (C::*operation)()) {
        _info.operations[std::move(name)] = [operation](void* object) { (static_cast<T*>(object)->*operation)(); };
        return *this;
    }

    /// Takes over the fields and operations that Base declares.
    template <class Base>
    requires std::is_base_of_v<Base, T> && Declared<Base> Declaration& Inherit() {
        TypeInfo base;
        Declaration<Base> d(base);
        Base::Declare(d);
        for (auto& f : base.fields) {
            FieldInfo wrapped;
            wrapped.name = f.name;
            wrapped.range = f.range;
            wrapped.read = [r = f.read](void* o, const Json& j, LoadContext& ctx) { r(Up<Base>(o), j, ctx); };
            wrapped.write = [w = f.write](const void* o) { return w(Up<Base>(const_cast<void*>(o))); };
            wrapped.hash = [h = f.hash](const void* o, StateHash& hash) { h(Up<Base>(const_cast<void*>(o)), hash); };
            wrapped.copy = [c = f.copy](void* d, const void* s, const CloneMap& map) {
                c(Up<Base>(d), Up<Base>(const_cast<void*>(s)), map);
            };
            wrapped.remap = [r = f.remap](void* o, const CloneMap& map) { r(Up<Base>(o), map); };
            _info.fields.push_back(std::move(wrapped));
        }
        for (auto& rule : base.rules) {
            _info.rules.push_back(
                {rule.field, [check = rule.check](const void* o) { return check(Up<Base>(const_cast<void*>(o))); }});
        }
        for (auto& [name, op] : base.operations) {
            _info.operations[name] = [op = op](void* o) { op(Up<Base>(o)); };
        }
        return *this;
    }

private:
    template <class Base>
    static void* Up(void* o) {
        return static_cast<Base*>(static_cast<T*>(o));
    }
    TypeInfo& _info;
};

/// The declaration of a record type (settings assets and plain records), built once.
template <class T>
requires Declared<T>
const TypeInfo& RecordInfo() {
    static const TypeInfo info = [] {
        TypeInfo i;
        Declaration<T> d(i);
        T::Declare(d);
        return i;
    }();
    return info;
}

/// Records (plain structs with a Declare) are JSON objects of their fields.
template <class T>
struct FieldCodec<T, std::enable_if_t<Declared<T> && !std::is_base_of_v<EngineObject, T>>> {
    static void Read(const Json& j, T& v, LoadContext& ctx) { RecordInfo<T>().ReadFields(&v, j, ctx); }
    static Json Write(const T& v) { return RecordInfo<T>().WriteFields(&v); }
    static void Hash(StateHash& h, const T& v) { RecordInfo<T>().HashFields(&v, h); }
    static void Remap(T& v, const CloneMap& map) {
        for (const auto& f : RecordInfo<T>().fields) f.remap(&v, map);
    }
};

}  // namespace ik
