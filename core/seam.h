// Where one subsystem plugs into the game: a typed interface whose own virtual defaults keep the
// game whole without the subsystem. The game-play screen wires every seam when it is built; a
// seam left on its default says so (a log line, and the runner's "links" dump).
#pragma once

#include <memory>
#include <string>
#include <utility>

namespace bf {

class SeamBase {
public:
    SeamBase(std::string name, std::string onDefault) : m_Name(std::move(name)), m_OnDefault(std::move(onDefault)) {}
    virtual ~SeamBase() = default;

    const std::string& Name() const { return m_Name; }
    // What the game does while nothing is wired ("every action allowed").
    const std::string& DefaultBehaviour() const { return m_OnDefault; }
    virtual bool Wired() const = 0;
    // Back to the default.
    virtual void Unwire() = 0;

private:
    std::string m_Name;
    std::string m_OnDefault;
};

template <class Interface>
class Seam : public SeamBase {
public:
    using SeamBase::SeamBase;

    Interface* operator->() const { return &Get(); }
    Interface& Get() const { return m_Owned ? *m_Owned : m_Borrowed ? *m_Borrowed : m_Default; }

    // The seam owns what it is given.
    void Wire(std::unique_ptr<Interface> implementation) {
        m_Owned = std::move(implementation);
        m_Borrowed = nullptr;
    }
    // An implementation that outlives the wire (the screen that wires itself); unwire before it goes.
    void Wire(Interface& implementation) {
        m_Owned.reset();
        m_Borrowed = &implementation;
    }
    void Unwire() override {
        m_Owned.reset();
        m_Borrowed = nullptr;
    }
    bool Wired() const override { return m_Owned || m_Borrowed; }

private:
    std::unique_ptr<Interface> m_Owned;
    Interface* m_Borrowed = nullptr;
    mutable Interface m_Default;
};

}  // namespace bf
