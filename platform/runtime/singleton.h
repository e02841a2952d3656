// The live-instance pattern: the first instance wins and publishes itself in `instance`,
// a later duplicate removes its own object. Persistent singletons survive full screen loads.
#pragma once

#include <string>
#include <utility>

#include "platform/runtime/runtime.h"

namespace bf {

template <class T, bool Persistent = true>
class Singleton : public Component {
public:
    static inline T* instance = nullptr;

    // The live instance, or a new one on an object of its own called `name`.
    static T* FindOrCreate(std::string name) {
        return instance ? instance : CreateGameObject(std::move(name))->template AddComponent<T>();
    }

protected:
    // Call first thing in Awake; false for a duplicate, which is then on its way out.
    bool ClaimInstance() {
        if (instance && instance != this) {
            Destroy(gameObject);
            return false;
        }
        instance = static_cast<T*>(this);
        if constexpr (Persistent) DontDestroyOnLoad(gameObject);
        return true;
    }

    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};

}  // namespace bf
