#pragma once
// A service a lower folder uses and a higher one provides. The higher folder installs a function that answers
// with the live implementation, or null when there is none (its manager is not in the scene); users ask
// `Current()` each time and do nothing on null, as they would for a missing manager.
namespace ik {

/// Base of an interface provided from above: `class Economy : public Provided<Economy>`.
template <class Interface>
class Provided {
public:
    using Provider = Interface* (*)();

    /// The implementation in play, or null.
    static Interface* Current() { return _provider ? _provider() : nullptr; }
    /// Installs the function that answers `Current` (null removes it).
    static void Provide(Provider provider) { _provider = provider; }

protected:
    Provided() = default;
    ~Provided() = default;

private:
    inline static Provider _provider = nullptr;
};

}  // namespace ik
