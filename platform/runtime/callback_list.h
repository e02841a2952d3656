// Lists of subscribers: subscribe appends, unsubscribe removes the matching subscriber, invoke
// calls every subscriber in subscription order and yields the answer of the last one.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace bf {

template <class Signature>
class CallbackList;

template <class R, class... Args>
class CallbackList<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    // A subscriber is an object plus one of its operations; `tag` tells operations of one object
    // apart when the callable is a lambda.
    void Subscribe(const void* object, Function fn, std::string tag = {}) {
        m_Subscribers.push_back({object, std::move(tag), std::move(fn)});
    }

    template <class T>
    void Subscribe(T* object, R (T::*method)(Args...)) {
        Subscribe(object, [object, method](Args... args) -> R { return (object->*method)(std::forward<Args>(args)...); },
                  MethodTag(method));
    }

    // Removes the most recent matching subscription, as a delegate's `-=` does.
    void Unsubscribe(const void* object, const std::string& tag = {}) {
        for (auto it = m_Subscribers.rbegin(); it != m_Subscribers.rend(); ++it) {
            if (it->object == object && it->tag == tag) {
                m_Subscribers.erase(std::next(it).base());
                return;
            }
        }
    }

    template <class T>
    void Unsubscribe(T* object, R (T::*method)(Args...)) {
        Unsubscribe(object, MethodTag(method));
    }

    void UnsubscribeAll(const void* object) {
        std::erase_if(m_Subscribers, [object](const Subscriber& s) { return s.object == object; });
    }

    void Clear() { m_Subscribers.clear(); }
    bool Empty() const { return m_Subscribers.empty(); }
    size_t Count() const { return m_Subscribers.size(); }
    explicit operator bool() const { return !Empty(); }

    // Calls a snapshot of the list, so subscribers may subscribe or unsubscribe while it runs.
    R Invoke(Args... args) const {
        auto snapshot = m_Subscribers;
        if constexpr (std::is_void_v<R>) {
            for (auto& s : snapshot) s.fn(args...);
        } else {
            R last{};
            for (auto& s : snapshot) last = s.fn(args...);
            return last;
        }
    }

    // Whether any subscriber answers true, asking them in order until one does: a list of
    // conditions, each of which is enough.
    bool AnyTrue(Args... args) const requires std::is_same_v<R, bool> {
        auto snapshot = m_Subscribers;
        for (auto& s : snapshot)
            if (s.fn(args...)) return true;
        return false;
    }

private:
    struct Subscriber {
        const void* object;
        std::string tag;
        Function fn;
    };

    template <class M>
    static std::string MethodTag(M method) {
        std::string bytes(sizeof(M), '\0');
        std::memcpy(bytes.data(), &method, sizeof(M));
        return bytes;
    }

    std::vector<Subscriber> m_Subscribers;
};

}  // namespace bf
