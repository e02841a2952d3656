// Insertion-ordered dictionary: the mapper writes it as a JSON object in the order entries were added.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <list>
#include <unordered_map>
#include <utility>

namespace bf {

// K is std::string, an integer or an enum. Entries live in a list so references stay valid while
// others are added or removed; a hash index finds them.
template <class K, class V>
class OrderedDict {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<const K, V>;
    using iterator = typename std::list<value_type>::iterator;
    using const_iterator = typename std::list<value_type>::const_iterator;

    OrderedDict() = default;
    OrderedDict(std::initializer_list<std::pair<K, V>> entries) {
        for (auto& e : entries) Set(e.first, e.second);
    }
    OrderedDict(const OrderedDict& other) : m_Entries(other.m_Entries) { Reindex(); }
    OrderedDict(OrderedDict&&) noexcept = default;
    OrderedDict& operator=(const OrderedDict& other) {
        if (this != &other) {
            m_Entries = other.m_Entries;
            Reindex();
        }
        return *this;
    }
    OrderedDict& operator=(OrderedDict&&) noexcept = default;

    // Adds a default value at the end when the key is new.
    V& operator[](const K& key) {
        if (V* found = Find(key)) return *found;
        return Append(key, V{});
    }

    // Replaces the value in place (keeping its position) or appends.
    V& Set(const K& key, V value) {
        if (V* found = Find(key)) {
            *found = std::move(value);
            return *found;
        }
        return Append(key, std::move(value));
    }

    V* Find(const K& key) {
        auto it = m_Index.find(key);
        return it == m_Index.end() ? nullptr : &it->second->second;
    }
    const V* Find(const K& key) const {
        auto it = m_Index.find(key);
        return it == m_Index.end() ? nullptr : &it->second->second;
    }
    bool Contains(const K& key) const { return m_Index.count(key) != 0; }

    bool Remove(const K& key) {
        auto it = m_Index.find(key);
        if (it == m_Index.end()) return false;
        m_Entries.erase(it->second);
        m_Index.erase(it);
        return true;
    }

    void Clear() {
        m_Entries.clear();
        m_Index.clear();
    }
    std::size_t Size() const { return m_Entries.size(); }
    bool Empty() const { return m_Entries.empty(); }

    iterator begin() { return m_Entries.begin(); }
    iterator end() { return m_Entries.end(); }
    const_iterator begin() const { return m_Entries.begin(); }
    const_iterator end() const { return m_Entries.end(); }

    // Order matters: two dictionaries with the same entries in another order write different text.
    bool operator==(const OrderedDict& other) const { return m_Entries == other.m_Entries; }

private:
    V& Append(const K& key, V value) {
        m_Entries.emplace_back(key, std::move(value));
        auto last = std::prev(m_Entries.end());
        m_Index.emplace(key, last);
        return last->second;
    }

    void Reindex() {
        m_Index.clear();
        for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it) m_Index.emplace(it->first, it);
    }

    std::list<value_type> m_Entries;
    std::unordered_map<K, iterator> m_Index;
};

}  // namespace bf
